#pragma once

#include <QByteArray>
#include <QString>

// The one way the program saves a file it keeps (settings, users, combinations,
// tren blocks, sidecars, peak files, plug-ins' settings, reports): a file is
// replaced whole or not at all. The new content goes into a new file beside
// the old one; only when every write, the flush to the disk and the close have
// succeeded does it take the old file's place, in one step. Any failure on the
// way (a full disk fails a write, or on some file systems only the close) leaves
// the old file exactly as it was, removes the new one and says why.
//
// The new file keeps the old one's permissions (a file kept owner-only stays
// so) and, where the program may set them, its owner and group. A link is
// followed: the file it names is replaced and the link stays. Something of the
// name that is no regular file (a folder, a pipe, a device) is never replaced,
// nor is a file its owner made read-only.
//
// Not QSaveFile: Qt 6.4's QSaveFile::commit() looks only at the errors of the
// writes, not at the flush its close makes. A small write waits in its buffer,
// the flush at the commit fails on a full disk, and the empty new file is
// renamed over the good one, with commit() returning true.
//
// Thread: any; one object is used by one thread.
class WholeFileSave {
public:
    enum class Existing {
        Replace, // an existing file is replaced
        Keep,    // a file of the name already there stays, and the save fails
    };

    // Starts the save: makes the new file beside fileName. A failure here shows
    // at the first Write or at Finish.
    explicit WholeFileSave(const QString& fileName, Existing existing = Existing::Replace);
    // A save not finished is dropped: the new file goes, the old one stays.
    ~WholeFileSave();
    WholeFileSave(const WholeFileSave&) = delete;
    WholeFileSave& operator=(const WholeFileSave&) = delete;

    // Appends bytes to the new file. False once anything failed.
    bool Write(const QByteArray& bytes);
    // Flushes the new file to the disk, closes it and puts it in the old one's
    // place. False, with the reason in Error(), when anything failed: the old
    // file is then untouched.
    bool Finish();
    // Why the save failed, in the system's words ("No space left on device").
    const QString& Error() const { return error_; }

private:
    bool Fail(const QString& reason);
    bool FailWithSystemError();
    void Drop();

    QString target_;
    QString newFile_;
    int fd_ = -1;
    bool keepExisting_ = false;
    bool finished_ = false;
    QString error_;
};

// Saves bytes as the whole of fileName. False, with the reason in error, when
// it could not be saved; the old file is then untouched.
bool SaveWholeFile(const QString& fileName, const QByteArray& bytes, QString& error);

// Copies the regular file source to dest through a whole-file save. False, with
// the reason in error, when source cannot be read or dest not saved.
bool CopyWholeFile(const QString& source, const QString& dest, WholeFileSave::Existing existing, QString& error);
