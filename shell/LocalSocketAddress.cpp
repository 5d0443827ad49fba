/*
 * Fills a socket address with the socket file's path when it fits; otherwise opens the file's
 * folder and names the socket through that descriptor's /proc path. The destructor closes the
 * descriptor, so the address is usable only while the object lives.
 */
#include "shell/LocalSocketAddress.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cstring>

LocalSocketAddress::LocalSocketAddress(const QString& socketFile)
{
    address_.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketFile);
    if (Fill(path))
        return;
    const QFileInfo file(socketFile);
    // The private folder itself, never a link put in its place.
    folder_ = ::open(QFile::encodeName(file.path()).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0)
        return;
    // When even this path is too long for the address, valid_ stays false.
    Fill("/proc/self/fd/" + QByteArray::number(folder_) + '/' + QFile::encodeName(file.fileName()));
}

LocalSocketAddress::~LocalSocketAddress()
{
    if (folder_ >= 0)
        ::close(folder_);
}

bool LocalSocketAddress::Fill(const QByteArray& path)
{
    // The path with its terminating zero.
    if (path.isEmpty() || path.size() >= qsizetype(sizeof(address_.sun_path)))
        return false;
    std::memcpy(address_.sun_path, path.constData(), size_t(path.size()));
    valid_ = true;
    return true;
}
