/*
 * Gives read-only QIODevice access to one regular file through a POSIX descriptor. OpenFile
 * refuses anything but a regular file, reads a head block at once and sets where a tail block
 * begins. readData serves each read from the head, from the tail (loaded on first need), or by
 * pread at the position. The device is opened unbuffered, so every read reaches readData. close
 * resets all state, and the destructor releases the descriptor.
 */
#include "core/media/MediaFileDevice.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

MediaFileDevice::~MediaFileDevice()
{
    CloseDescriptor();
}

void MediaFileDevice::CloseDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool MediaFileDevice::OpenFile(const QString& path)
{
    // Reopening drops the previous file's descriptor and blocks.
    close();
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    struct stat st {};
    // Pipes, folders and devices are closed and refused here.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        CloseDescriptor();
        return false;
    }
    size_ = st.st_size;
    const qint64 headLength = qMin(size_, kHeadBytes);
    // tailStart_ never falls inside the head, so the two blocks never overlap; for a file no
    // larger than the head, tailStart_ equals size_ and the tail is empty.
    tailStart_ = qMax(headLength, size_ - kTailBytes);
    if (!ReadBlock(0, headLength, head_)) {
        CloseDescriptor();
        return false;
    }
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void MediaFileDevice::close()
{
    if (isOpen())
        QIODevice::close();
    CloseDescriptor();
    size_ = 0;
    head_.clear();
    tail_.clear();
    tailStart_ = 0;
    tailRead_ = false;
}

qint64 MediaFileDevice::ReadAt(qint64 offset, qint64 length, char* out) const
{
    qint64 done = 0;
    while (done < length) {
        // pread leaves the descriptor's offset alone; it is retried after a signal and stops at
        // end of file or on an error, giving the bytes read so far.
        const ssize_t n = ::pread(fd_, out + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

bool MediaFileDevice::ReadBlock(qint64 offset, qint64 length, QByteArray& block)
{
    block.resize(length);
    // Shrinks the block to what was actually read.
    block.resize(ReadAt(offset, length, block.data()));
    return block.size() == length;
}

bool MediaFileDevice::CopyFrom(const QByteArray& block, qint64 blockStart, qint64 pos, qint64 length, char* data)
{
    // Only a request that lies wholly inside the block is copied.
    if (pos < blockStart || pos + length > blockStart + block.size())
        return false;
    std::memcpy(data, block.constData() + (pos - blockStart), size_t(length));
    return true;
}

qint64 MediaFileDevice::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 length = qMin(maxSize, size_ - at);
    if (length <= 0)
        return 0;
    if (CopyFrom(head_, 0, at, length, data))
        return length;
    // The tail is read on its first use: WAV and WMA headers never need it.
    if (at >= tailStart_ && !tailRead_) {
        // Marked before reading, so a short or failed tail read is not retried; such reads fall
        // through to pread.
        tailRead_ = true;
        ReadBlock(tailStart_, size_ - tailStart_, tail_);
    }
    if (CopyFrom(tail_, tailStart_, at, length, data))
        return length;
    // Requests that cross the end of the head or the start of the tail are read directly.
    const qint64 done = ReadAt(at, length, data);
    return done > 0 ? done : -1;
}

qint64 MediaFileDevice::writeData(const char*, qint64)
{
    return -1;
}
