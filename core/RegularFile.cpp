/*
 * Opens a path read-only into a QFile only after the open descriptor proves to be a regular file,
 * and sorts failures into missing and refused.
 */
#include "core/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

RegularFileOpen OpenRegularFile(const QString& fileName, QFile& file)
{
    file.close();
    // Set before any failure, so the QFile names the path even when nothing was opened.
    file.setFileName(fileName);
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? RegularFileOpen::Missing : RegularFileOpen::Refused;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return RegularFileOpen::Refused;
    }
    // Regular files ignore the flag, but reads through QFile expect a blocking descriptor.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle the QFile owns the descriptor once the open succeeds; on failure it is
    // still this function's to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return RegularFileOpen::Refused;
    }
    return RegularFileOpen::Opened;
}

bool OpenRegularFileForReading(const QString& fileName, QFile& file)
{
    return OpenRegularFile(fileName, file) == RegularFileOpen::Opened;
}
