/*
 * Reads a whole regular file into memory with plain system calls: the descriptor is opened without
 * waiting, checked with fstat to be a regular file no larger than the limit, then read to the end,
 * and a Descriptor closes it on every return path.
 */
#include "core/RegularFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace

RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& error)
{
    bytes.clear();
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        // errno is kept in a local before any other call, so the Missing test below sees the
        // open's own error.
        const int code = errno;
        error = SystemError(code);
        return code == ENOENT ? RegularFileRead::Missing : RegularFileRead::Unreadable;
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = QStringLiteral("Not a regular file");
        return RegularFileRead::Unreadable;
    }
    if (st.st_size > maxBytes) {
        error = QStringLiteral("File too large");
        return RegularFileRead::Unreadable;
    }
    // The buffer is sized from fstat's size; a file that grows afterwards is read only up to that
    // size.
    bytes.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = SystemError(errno);
            bytes.clear();
            return RegularFileRead::Unreadable;
        }
        if (got == 0)
            break; // the file shrank while being read: what is there is what it holds
        done += got;
    }
    // After a short read, truncate drops the unfilled tail: a 100-byte file that shrank to 60
    // bytes returns 60 bytes.
    bytes.truncate(done);
    return RegularFileRead::Read;
}
