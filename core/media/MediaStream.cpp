/*
 * Gives the format readers bounded random access over a QIODevice, plus helpers that pull numbers
 * and identifiers out of blocks already read. The size is taken once when the stream is built.
 * Each read is clipped to that size, and each byte lookup outside a block yields zero. A corrupt
 * offset or length in a file therefore turns into a short or empty result rather than an error.
 */
#include "core/media/MediaStream.h"

#include "core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>
#include <cstring>

MediaStream::MediaStream(QIODevice& device) : device_(device), size_(device.isOpen() ? device.size() : 0)
{
    // A negative size from the device becomes 0, so ReadAt then refuses every offset.
    if (size_ < 0)
        size_ = 0;
}

QByteArray MediaStream::ReadAt(qint64 offset, qint64 maxLength)
{
    if (offset < 0 || maxLength <= 0 || offset >= size_)
        return {};
    // Clipped to what remains. With size 100, offset 90 and maxLength 50, only 10 bytes are asked
    // for.
    const qint64 length = qMin(maxLength, size_ - offset);
    if (!device_.seek(offset))
        return {};
    return device_.read(length);
}

bool MediaStream::ReadExactly(qint64 offset, qint64 length, QByteArray& out)
{
    out = ReadAt(offset, length);
    // A short read fails. A length of 0 succeeds with an empty block, and a negative length fails.
    return out.size() == length;
}

bool OpenMediaFile(const QString& fileName, QFile& file)
{
    return OpenRegularFileForReading(fileName, file);
}

quint8 ByteAt(const QByteArray& block, qsizetype at)
{
    // Out-of-range positions read as zero. This lets the number readers below take numbers that
    // run past the block's end.
    if (at < 0 || at >= block.size())
        return 0;
    return static_cast<quint8>(block[at]);
}

namespace {

// Copies the bytes of a number out of the block; missing bytes stay zero.
template <int N>
void CopyNumberBytes(const QByteArray& block, qsizetype at, uchar (&bytes)[N])
{
    for (int i = 0; i < N; ++i)
        bytes[i] = ByteAt(block, at + i);
}

} // namespace

quint16 LittleEndian16(const QByteArray& block, qsizetype at)
{
    uchar bytes[2];
    CopyNumberBytes(block, at, bytes);
    return qFromLittleEndian<quint16>(bytes);
}

quint32 LittleEndian32(const QByteArray& block, qsizetype at)
{
    uchar bytes[4];
    CopyNumberBytes(block, at, bytes);
    return qFromLittleEndian<quint32>(bytes);
}

quint64 LittleEndian64(const QByteArray& block, qsizetype at)
{
    uchar bytes[8];
    CopyNumberBytes(block, at, bytes);
    return qFromLittleEndian<quint64>(bytes);
}

quint32 BigEndian32(const QByteArray& block, qsizetype at)
{
    uchar bytes[4];
    CopyNumberBytes(block, at, bytes);
    return qFromBigEndian<quint32>(bytes);
}

bool HasIdentifier(const QByteArray& block, qsizetype at, const char* identifier)
{
    // Searches call this at every position of a block: the first byte rules
    // out almost all of them before the length is even measured.
    if (at < 0 || at >= block.size() || block.at(at) != identifier[0])
        return false;
    // The identifier's terminating zero is not compared.
    const auto length = static_cast<qsizetype>(std::strlen(identifier));
    if (at < 0 || at + length > block.size())
        return false;
    return std::memcmp(block.constData() + at, identifier, static_cast<size_t>(length)) == 0;
}
