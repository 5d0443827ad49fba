#include "core/media/uWAVFile.h"

#include "core/media/MediaStream.h"

#include <QFile>

namespace {

constexpr qint64 kRiffHeaderSize = 12;
constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kFormatChunkMinimum = 16;
// An extensible format chunk: the 16 bytes of the plain one, the extension's
// size (22), valid bits, channel mask and the sub-format's GUID, whose first
// two bytes are the format tag and whose other fourteen are fixed.
constexpr qint64 kExtensibleChunkMinimum = 40;
constexpr qint64 kSubFormatOffset = 24;
const QByteArray kSubFormatTail = QByteArray::fromHex("000000001000800000aa00389b71");

bool IsPlainFormat(quint16 tag)
{
    return tag == TWAVfile::kFormatPCM || tag == TWAVfile::kFormatFloat;
}
constexpr quint32 kUnknownDataSize = 0xFFFFFFFF;

// RIFF chunks are padded to an even length.
qint64 PaddedChunkSize(quint32 size)
{
    return qint64(size) + (size & 1);
}

} // namespace

void TWAVfile::ResetData()
{
    *this = TWAVfile();
}

bool TWAVfile::LoadFromFile(const QString& fileName)
{
    ResetData();
    QFile file;
    if (!OpenMediaFile(fileName, file))
        return false;
    return LoadFromDevice(file);
}

bool TWAVfile::LoadFromDevice(QIODevice& device)
{
    ResetData();
    MediaStream stream(device);
    QByteArray riff;
    if (!stream.ReadExactly(0, kRiffHeaderSize, riff))
        return false;
    if (!HasIdentifier(riff, 0, "RIFF") || !HasIdentifier(riff, 8, "WAVE"))
        return true;
    fileSize_ = qint64(LittleEndian32(riff, 4)) + 8;
    const bool complete = ReadChunks(stream);
    if (!complete)
        ResetData();
    return true;
}

// Walks the chunks from the start to the audio data, taking the format and
// fact chunks on the way; other chunks (LIST, bext, junk) are stepped over.
bool TWAVfile::ReadChunks(MediaStream& stream)
{
    bool haveFormat = false;
    qint64 position = kRiffHeaderSize;
    QByteArray header;
    while (stream.ReadExactly(position, kChunkHeaderSize, header)) {
        const quint32 size = LittleEndian32(header, 4);
        const qint64 content = position + kChunkHeaderSize;
        if (HasIdentifier(header, 0, "fmt ")) {
            if (!ReadFormat(stream, content, size))
                return false;
            haveFormat = true;
        } else if (HasIdentifier(header, 0, "fact") && size >= 4) {
            sampleNumber_ = LittleEndian32(stream.ReadAt(content, 4), 0);
        } else if (HasIdentifier(header, 0, "data")) {
            if (!haveFormat || (!IsPlainFormat(formatTag_) && formatTag_ != kFormatADPCM))
                return false;
            headerSize_ = content;
            // A writer that never finished leaves the size at 0 or unknown;
            // a size past the end of the file counts only what is there.
            const qint64 present = stream.Size() - content;
            dataSize_ = (size == 0 || size == kUnknownDataSize) ? present : qMin<qint64>(size, present);
            if (IsPlainFormat(formatTag_))
                sampleNumber_ = blockAlign_ > 0 ? dataSize_ / blockAlign_ : 0;
            else if (dataSize_ < qint64(size) && size != kUnknownDataSize)
                // A compressed file cut short keeps the fact chunk's count of the whole data chunk: it holds the
                // share of those samples that its bytes still hold.
                sampleNumber_ = qint64(quint64(sampleNumber_) * quint64(dataSize_) / size);
            valid_ = true;
            return true;
        }
        position = content + PaddedChunkSize(size);
    }
    return false;
}

bool TWAVfile::ReadFormat(MediaStream& stream, qint64 content, quint32 size)
{
    QByteArray format;
    if (size < kFormatChunkMinimum || !stream.ReadExactly(content, kFormatChunkMinimum, format))
        return false;
    formatTag_ = LittleEndian16(format, 0);
    channelNumber_ = LittleEndian16(format, 2);
    sampleRate_ = LittleEndian32(format, 4);
    bytesPerSecond_ = LittleEndian32(format, 8);
    blockAlign_ = LittleEndian16(format, 12);
    bitsPerSample_ = LittleEndian16(format, 14);
    if (formatTag_ != kFormatExtensible)
        return true;
    // Only PCM and float sub-formats are taken; anything else stays an
    // unknown tag, which the data chunk then refuses.
    QByteArray extended;
    if (size < kExtensibleChunkMinimum || !stream.ReadExactly(content, kExtensibleChunkMinimum, extended))
        return true;
    const quint16 subFormat = LittleEndian16(extended, kSubFormatOffset);
    if (extended.mid(kSubFormatOffset + 2) == kSubFormatTail && IsPlainFormat(subFormat))
        formatTag_ = subFormat;
    return true;
}

double TWAVfile::Duration() const
{
    if (!valid_)
        return 0;
    if (sampleNumber_ > 0 && sampleRate_ > 0)
        return double(sampleNumber_) / double(sampleRate_);
    if (bytesPerSecond_ > 0)
        return double(dataSize_) / double(bytesPerSecond_);
    return 0;
}
