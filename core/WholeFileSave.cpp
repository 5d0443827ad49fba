#include "core/WholeFileSave.h"

#include "core/RegularFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace {

constexpr int MaxNameTries = 100;
constexpr qint64 CopyChunkBytes = 64 * 1024;

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// The file a save of fileName replaces: a link's final target, so the link stays a link.
QString SavedFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return fileName;
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

// A hidden name beside the target that nothing else uses: ".combinations.dat.k3Zq9b".
QString NewFileName(const QString& target)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))]);
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + suffix;
}

// Syncing the file or the folder is pointless where the file system keeps
// nothing to sync (it says so with these); any other failure is one.
bool SyncFailed(int result)
{
    return result != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP;
}

// Moves the new file to a name nothing holds; where the file system cannot
// rename so, a second link and the old name's removal do the same.
bool MoveToFreeName(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// The folder's entry for the new name reaches the disk too; the file is in
// place whatever this says, so its failure fails nothing.
void SyncFolder(const QString& target)
{
    const int fd = ::open(Native(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

WholeFileSave::WholeFileSave(const QString& fileName, Existing existing)
    : target_(SavedFile(fileName)), keepExisting_(existing == Existing::Keep)
{
    const QByteArray target = Native(target_);
    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists && keepExisting_) {
        errno = EEXIST;
        FailWithSystemError();
        return;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        Fail(QStringLiteral("Not a regular file"));
        return;
    }
    if (exists && ::access(target.constData(), W_OK) != 0) {
        FailWithSystemError();
        return;
    }
    for (int tries = 0; fd_ < 0 && tries < MaxNameTries; ++tries) {
        newFile_ = NewFileName(target_);
        // A new file that will take an existing one's place is the owner's
        // alone until it has that file's permissions.
        fd_ = ::open(Native(newFile_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                     exists ? S_IRUSR | S_IWUSR : 0666);
        if (fd_ < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (fd_ < 0) {
        newFile_.clear();
        FailWithSystemError();
        return;
    }
    if (!exists)
        return;
    // The owner and group stay where the program may keep them (run as root
    // on another user's file); elsewhere they are the program's own, as for
    // any file it makes.
    const bool ownerKept =
        (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) || ::fchown(fd_, old.st_uid, old.st_gid) == 0;
    Q_UNUSED(ownerKept)
    if (::fchmod(fd_, old.st_mode & 07777) != 0)
        FailWithSystemError();
}

WholeFileSave::~WholeFileSave()
{
    if (!finished_)
        Drop();
}

bool WholeFileSave::Fail(const QString& reason)
{
    if (error_.isEmpty())
        error_ = reason;
    Drop();
    return false;
}

bool WholeFileSave::FailWithSystemError()
{
    return Fail(qt_error_string(errno));
}

void WholeFileSave::Drop()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!newFile_.isEmpty())
        ::unlink(Native(newFile_).constData());
    newFile_.clear();
}

bool WholeFileSave::Write(const QByteArray& bytes)
{
    if (fd_ < 0)
        return false;
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? FailWithSystemError() : Fail(QStringLiteral("Nothing could be written"));
        data += written;
        left -= written;
    }
    return true;
}

bool WholeFileSave::Finish()
{
    if (finished_ || fd_ < 0)
        return false;
    if (SyncFailed(::fsync(fd_)))
        return FailWithSystemError();
    // Some file systems (network ones) report a failed write only here. The
    // descriptor is gone whatever close says.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return FailWithSystemError();
    const QByteArray from = Native(newFile_);
    const QByteArray to = Native(target_);
    if (!(keepExisting_ ? MoveToFreeName(from, to) : ::rename(from.constData(), to.constData()) == 0))
        return FailWithSystemError();
    newFile_.clear();
    finished_ = true;
    SyncFolder(target_);
    return true;
}

bool SaveWholeFile(const QString& fileName, const QByteArray& bytes, QString& error)
{
    WholeFileSave save(fileName);
    if (save.Write(bytes) && save.Finish())
        return true;
    error = save.Error();
    return false;
}

bool CopyWholeFile(const QString& source, const QString& dest, WholeFileSave::Existing existing, QString& error)
{
    QFile in;
    if (!OpenRegularFileForReading(source, in)) {
        error = QStringLiteral("Cannot read ") + source;
        return false;
    }
    WholeFileSave save(dest, existing);
    bool copied = true;
    while (copied && !in.atEnd()) {
        const QByteArray chunk = in.read(CopyChunkBytes);
        if (in.error() != QFileDevice::NoError) {
            error = QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + in.errorString();
            return false;
        }
        copied = save.Write(chunk);
    }
    if (copied && save.Finish())
        return true;
    error = save.Error();
    return false;
}
