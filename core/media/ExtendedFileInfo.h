#pragma once

#include <QString>
#include <QStringList>

// The station's own information about a media file, kept in a sidecar INI file
// next to it (song.mp3 -> song.mp3.zmr). Information for the operator only.
struct TExtendedFile {
    QString PublicityCampaign;
    QString Commercial;
    QString BeginDateTime; // as the operator typed it; never parsed
    QString EndDateTime;
    QString Category;
    QString Rythm;
    QString Bmp;
    QString Year;
    QString Localization;
    bool Blocked = false;
    QStringList Comments;
};

class TExtendedFileInfo {
public:
    explicit TExtendedFileInfo(const QString& mediaFilePath);

    // The sidecar's path: the media file's full name with ".zmr" appended.
    const QString& FileName() const { return fileName_; }

    // Empties the record, then reads the sidecar into it. True when there is no
    // sidecar or it was read; False (with LastError()) when it exists but cannot
    // be read: no regular file (a pipe is never opened), no text, no access.
    bool Load(TExtendedFile& record);
    // Writes every value (the sidecar is created when missing). False when the
    // file could not be written, is read-only, or exists but cannot be read
    // (it is then left as it is); LastError() then says why.
    bool Save(const TExtendedFile& record);
    const QString& LastError() const { return lastError_; }

private:
    QString fileName_;
    QString lastError_;
};
