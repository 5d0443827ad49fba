#include "core/media/uWMAFile.h"

#include "core/media/MediaStream.h"
#include "core/media/TagText.h"

#include <QFile>
#include <QList>
#include <QUuid>
#include <QtEndian>
#include <limits>

namespace {

constexpr qint64 kObjectHeaderSize = 24; // GUID and 64-bit size
constexpr qint64 kHeaderObjectFixedSize = 30;
constexpr qint64 kFixedFieldsRead = 104;
constexpr qint64 kDataObjectHeaderSize = 50; // GUID, size, file ID, packet count, reserved
constexpr quint16 kStringValue = 0;

// ASF GUIDs are stored with their first three fields little-endian.
QByteArray GuidBytes(const char* text)
{
    const QUuid uuid(QString::fromLatin1(text));
    QByteArray bytes(16, '\0');
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(uuid.data1, out);
    qToLittleEndian<quint16>(uuid.data2, out + 4);
    qToLittleEndian<quint16>(uuid.data3, out + 6);
    for (int i = 0; i < 8; ++i)
        out[8 + i] = uuid.data4[i];
    return bytes;
}

const QByteArray& HeaderObjectGuid()
{
    static const QByteArray guid = GuidBytes("75B22630-668E-11CF-A6D9-00AA0062CE6C");
    return guid;
}
const QByteArray& FilePropertiesGuid()
{
    static const QByteArray guid = GuidBytes("8CABDCA1-A947-11CF-8EE4-00C00C205365");
    return guid;
}
const QByteArray& StreamPropertiesGuid()
{
    static const QByteArray guid = GuidBytes("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
    return guid;
}
const QByteArray& ContentDescriptionGuid()
{
    static const QByteArray guid = GuidBytes("75B22633-668E-11CF-A6D9-00AA0062CE6C");
    return guid;
}
const QByteArray& DataObjectGuid()
{
    static const QByteArray guid = GuidBytes("75B22636-668E-11CF-A6D9-00AA0062CE6C");
    return guid;
}
const QByteArray& ExtendedContentDescriptionGuid()
{
    static const QByteArray guid = GuidBytes("D2D0A440-E307-11D2-97F0-00A0C95EA850");
    return guid;
}

// Reads the fields of one object in order and never past its end.
class FieldCursor {
public:
    FieldCursor(MediaStream& stream, qint64 position, qint64 end) : stream_(stream), position_(position), end_(end) {}

    bool ReadWord(quint16& value)
    {
        QByteArray bytes;
        if (!Read(2, bytes))
            return false;
        value = LittleEndian16(bytes, 0);
        return true;
    }

    // A UTF-16 text of length bytes, of which at most the first 250
    // characters are kept.
    bool ReadFieldString(quint16 length, QString& text)
    {
        const qint64 kept = qMin<qint64>(length / 2, TWMAfile::kMaxFieldChars) * 2;
        QByteArray bytes;
        if (!Read(kept, bytes) || !Skip(length - kept))
            return false;
        text = TrimTagText(DecodeUtf16Text(bytes, true));
        return true;
    }

    bool Skip(qint64 count)
    {
        if (count > end_ - position_)
            return false;
        position_ += count;
        return true;
    }

private:
    bool Read(qint64 count, QByteArray& bytes)
    {
        if (count > end_ - position_ || !stream_.ReadExactly(position_, count, bytes))
            return false;
        position_ += count;
        return true;
    }

    MediaStream& stream_;
    qint64 position_;
    qint64 end_;
};

// Reads the fields of one data packet in order and never past its end. A
// field's length type is 0 (absent, read as 0), 1 (byte), 2 (word) or 3
// (double word).
class PacketCursor {
public:
    explicit PacketCursor(const QByteArray& packet) : packet_(packet) {}

    qint64 Position() const { return position_; }

    bool Byte(quint8& value)
    {
        if (position_ + 1 > packet_.size())
            return false;
        value = ByteAt(packet_, position_++);
        return true;
    }

    bool Field(int lengthType, quint32& value)
    {
        static constexpr int kSizes[4] = {0, 1, 2, 4};
        const int size = kSizes[lengthType & 0x03];
        if (position_ + size > packet_.size())
            return false;
        value = size == 1   ? ByteAt(packet_, position_)
                : size == 2 ? LittleEndian16(packet_, position_)
                : size == 4 ? LittleEndian32(packet_, position_)
                            : 0;
        position_ += size;
        return true;
    }

    bool Bytes(qint64 count, QByteArray& bytes)
    {
        if (count > packet_.size() - position_)
            return false;
        bytes = packet_.mid(position_, count);
        position_ += count;
        return true;
    }

    bool Skip(qint64 count)
    {
        if (count > packet_.size() - position_)
            return false;
        position_ += count;
        return true;
    }

private:
    const QByteArray& packet_;
    qint64 position_ = 0;
};

// What the program needs of one payload of a data packet.
struct PacketPayload {
    quint8 Stream = 0;
    qint64 ObjectSize = 0; // the whole media object the payload is a piece of
    qint64 Offset = 0;     // of the piece in its object
    qint64 Length = 0;     // of the piece
    double PresentationMs = 0;
};

// The payloads of one data packet; false when its fields do not fit it.
bool ReadPacketPayloads(const QByteArray& packet, QList<PacketPayload>& payloads)
{
    PacketCursor cursor(packet);
    quint8 lengthFlags = 0;
    if (!cursor.Byte(lengthFlags))
        return false;
    // Error correction data, when present, comes first.
    if ((lengthFlags & 0x80) && (!cursor.Skip(lengthFlags & 0x0F) || !cursor.Byte(lengthFlags)))
        return false;
    quint8 propertyFlags = 0;
    quint32 packetLength = 0, sequence = 0, padding = 0;
    if (!cursor.Byte(propertyFlags) || !cursor.Field(lengthFlags >> 5, packetLength)
        || !cursor.Field(lengthFlags >> 1, sequence) || !cursor.Field(lengthFlags >> 3, padding)
        || !cursor.Skip(6)) // send time and duration
        return false;
    const qint64 used = packetLength > 0 && packetLength <= quint32(packet.size()) ? packetLength : packet.size();
    const qint64 end = used - padding;
    const bool multiple = lengthFlags & 0x01;
    quint8 payloadFlags = 1; // one payload, its length the rest of the packet
    if (multiple && !cursor.Byte(payloadFlags))
        return false;
    for (int i = 0; i < (payloadFlags & 0x3F); ++i) {
        quint8 stream = 0;
        quint32 objectNumber = 0, offset = 0, replicatedLength = 0;
        QByteArray replicated;
        if (!cursor.Byte(stream) || !cursor.Field(propertyFlags >> 4, objectNumber)
            || !cursor.Field(propertyFlags >> 2, offset) || !cursor.Field(propertyFlags, replicatedLength)
            || !cursor.Bytes(replicatedLength, replicated))
            return false;
        quint32 length = 0;
        if (multiple) {
            if (!cursor.Field(payloadFlags >> 6, length))
                return false;
        } else if (end >= cursor.Position()) {
            length = quint32(end - cursor.Position());
        }
        if (!cursor.Skip(length))
            return false;
        PacketPayload payload;
        payload.Stream = stream & 0x7F;
        payload.Length = length;
        // A compressed payload (replicated length 1) holds whole objects and
        // their presentation time in the offset field.
        const bool compressed = replicatedLength == 1;
        if (!compressed && replicatedLength < 8)
            continue; // no object size nor time to go by
        payload.Offset = compressed ? 0 : offset;
        payload.ObjectSize = compressed ? length : LittleEndian32(replicated, 0);
        payload.PresentationMs = compressed ? offset : LittleEndian32(replicated, 4);
        payloads.append(payload);
    }
    return true;
}

} // namespace

void TWMAfile::ResetData()
{
    *this = TWMAfile();
}

bool TWMAfile::LoadFromFile(const QString& fileName)
{
    ResetData();
    QFile file;
    if (!OpenMediaFile(fileName, file))
        return false;
    return LoadFromDevice(file);
}

bool TWMAfile::LoadFromDevice(QIODevice& device)
{
    ResetData();
    MediaStream stream(device);
    fileSize_ = stream.Size();
    if (ReadHeaderObjects(stream))
        return true;
    // A header cut short or with an object that does not fit is a damaged
    // file: none of what was read counts.
    const qint64 fileSize = fileSize_;
    ResetData();
    fileSize_ = fileSize;
    return false;
}

bool TWMAfile::ReadHeaderObjects(MediaStream& stream)
{
    QByteArray header;
    if (!stream.ReadExactly(0, kHeaderObjectFixedSize, header))
        return false;
    if (header.left(16) != HeaderObjectGuid())
        return true;
    // The header's objects lie inside it; a size that does not fit the file
    // leaves the file's end as the bound.
    const quint64 headerSize = LittleEndian64(header, 16);
    const qint64 headerEnd = (headerSize >= quint64(kHeaderObjectFixedSize) && headerSize <= quint64(fileSize_))
                                 ? qint64(headerSize)
                                 : fileSize_;
    const quint32 count = LittleEndian32(header, 24);
    qint64 position = kHeaderObjectFixedSize;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray objectHeader;
        if (position + kObjectHeaderSize > headerEnd || !stream.ReadExactly(position, kObjectHeaderSize, objectHeader))
            return false;
        const quint64 size = LittleEndian64(objectHeader, 16);
        if (size < quint64(kObjectHeaderSize) || size > quint64(headerEnd - position))
            return false;
        ReadObject(stream, objectHeader.left(16), position, qint64(size));
        position += qint64(size);
    }
    ReadDataPackets(stream, headerEnd);
    return true;
}

// The data object follows the header, its packets all of one size: a file
// cut short holds fewer of them than the header counts, and the last whole
// one tells how far its sound reaches.
void TWMAfile::ReadDataPackets(MediaStream& stream, qint64 dataStart)
{
    if (packetSize_ <= 0)
        return;
    const qint64 packetsStart = dataStart + kDataObjectHeaderSize;
    if (packetsStart > fileSize_) {
        presentPackets_ = 0;
        return;
    }
    QByteArray dataHeader;
    if (!stream.ReadExactly(dataStart, kDataObjectHeaderSize, dataHeader) || dataHeader.left(16) != DataObjectGuid())
        return;
    // An index object may follow the packets.
    const quint64 dataSize = LittleEndian64(dataHeader, 16);
    const qint64 packetsEnd = dataSize >= quint64(kDataObjectHeaderSize) && dataSize <= quint64(fileSize_ - dataStart)
                                  ? dataStart + qint64(dataSize)
                                  : fileSize_;
    presentPackets_ = (packetsEnd - packetsStart) / packetSize_;
    if (presentPackets_ <= 0)
        return;
    QByteArray last;
    if (stream.ReadExactly(packetsStart + (presentPackets_ - 1) * packetSize_, packetSize_, last))
        heldSeconds_ = PacketSoundEnd(last);
}

// The time at which the sound of the audio stream's payloads in one data
// packet ends, from the start of play; -1 when the packet cannot be read. A
// payload's media object (a block of the codec) sounds from its presentation
// time for its size at the stream's byte rate; an object the packet does not
// hold to its end does not sound at all.
double TWMAfile::PacketSoundEnd(const QByteArray& packet) const
{
    QList<PacketPayload> payloads;
    if (byteRate_ <= 0 || !ReadPacketPayloads(packet, payloads))
        return -1;
    double soundEnd = -1;
    for (const PacketPayload& payload : payloads) {
        if (payload.Stream != audioStream_ || payload.Offset + payload.Length < payload.ObjectSize)
            continue;
        soundEnd = qMax(soundEnd, payload.PresentationMs + double(payload.ObjectSize) * 1000 / double(byteRate_));
    }
    return soundEnd < 0 ? -1 : qMax(0.0, (soundEnd - prerollMilliseconds_) / 1000);
}

void TWMAfile::ReadObject(MediaStream& stream, const QByteArray& guid, qint64 start, qint64 size)
{
    if (guid == FilePropertiesGuid())
        ReadFileProperties(stream.ReadAt(start, qMin(size, kFixedFieldsRead)));
    else if (guid == StreamPropertiesGuid())
        ReadStreamProperties(stream.ReadAt(start, qMin(size, kFixedFieldsRead)));
    else if (guid == ContentDescriptionGuid())
        ReadContentDescription(stream, start, start + size);
    else if (guid == ExtendedContentDescriptionGuid())
        ReadExtendedContentDescription(stream, start, start + size);
}

void TWMAfile::ReadFileProperties(const QByteArray& object)
{
    maxBitRate_ = LittleEndian32(object, 100);
    packetCount_ = qint64(qMin<quint64>(LittleEndian64(object, 56), quint64(std::numeric_limits<qint64>::max())));
    const quint32 smallestPacket = LittleEndian32(object, 92);
    packetSize_ = smallestPacket == LittleEndian32(object, 96) ? smallestPacket : 0;
    // Play duration in 100-nanosecond units, which includes the preroll in milliseconds.
    const double playSeconds = double(LittleEndian64(object, 64)) / 1e7;
    prerollMilliseconds_ = double(LittleEndian64(object, 80));
    const double prerollSeconds = prerollMilliseconds_ / 1000;
    playDuration_ = playSeconds > prerollSeconds ? playSeconds - prerollSeconds : 0;
}

void TWMAfile::ReadStreamProperties(const QByteArray& object)
{
    audioStream_ = LittleEndian16(object, 72) & 0x7F;
    // The audio's format structure starts at 78.
    channels_ = static_cast<quint8>(LittleEndian16(object, 80));
    sampleRate_ = LittleEndian32(object, 82);
    byteRate_ = LittleEndian32(object, 86);
}

void TWMAfile::ReadContentDescription(MediaStream& stream, qint64 start, qint64 end)
{
    FieldCursor cursor(stream, start + kObjectHeaderSize, end);
    quint16 lengths[5] = {};
    for (quint16& length : lengths) {
        if (!cursor.ReadWord(length))
            return;
    }
    // title, author, copyright, description, rating
    QString* const targets[5] = {&title_, &artist_, nullptr, &comment_, nullptr};
    for (int i = 0; i < 5; ++i) {
        if (lengths[i] == 0)
            continue;
        QString text;
        if (!cursor.ReadFieldString(lengths[i], text))
            return;
        if (targets[i])
            *targets[i] = text;
    }
}

void TWMAfile::ReadExtendedContentDescription(MediaStream& stream, qint64 start, qint64 end)
{
    FieldCursor cursor(stream, start + kObjectHeaderSize, end);
    quint16 count = 0;
    if (!cursor.ReadWord(count))
        return;
    for (quint16 i = 0; i < count; ++i) {
        quint16 nameLength = 0, valueType = 0, valueLength = 0;
        QString name;
        if (!cursor.ReadWord(nameLength) || !cursor.ReadFieldString(nameLength, name) || !cursor.ReadWord(valueType)
            || !cursor.ReadWord(valueLength))
            return;
        if (valueType != kStringValue) {
            if (!cursor.Skip(valueLength))
                return;
            continue;
        }
        QString value;
        if (!cursor.ReadFieldString(valueLength, value))
            return;
        SetExtendedField(name.trimmed().toUpper(), value);
    }
}

void TWMAfile::SetExtendedField(const QString& name, const QString& value)
{
    if (name == QLatin1String("WM/TITLE"))
        title_ = value;
    else if (name == QLatin1String("WM/AUTHOR"))
        artist_ = value;
    else if (name == QLatin1String("WM/ALBUMTITLE"))
        album_ = value;
    else if (name == QLatin1String("WM/YEAR"))
        year_ = value;
    else if (name == QLatin1String("WM/GENRE"))
        genre_ = value;
    else if (name == QLatin1String("WM/DESCRIPTION"))
        comment_ = value;
}

bool TWMAfile::Valid() const
{
    return maxBitRate_ >= 1 && maxBitRate_ <= 319999 && (channels_ == 1 || channels_ == 2) && sampleRate_ >= 8000
           && sampleRate_ <= 96000 && byteRate_ >= 1 && byteRate_ <= 39999;
}

// The file size at the maximum bit rate counts headers and packet padding
// as audio, several per cent too long for some encoders; the header's own
// play duration is used whenever the file gives one. Either is bounded by
// the packets there: by the share of the header's packets the file holds,
// and by where the sound of its last packet ends, which the decoder plays
// to whatever the header claims.
double TWMAfile::Duration() const
{
    if (!Valid())
        return 0;
    double seconds = playDuration_ > 0 ? playDuration_ : double(fileSize_) * 8 / double(maxBitRate_);
    if (playDuration_ > 0 && presentPackets_ >= 0 && presentPackets_ < packetCount_)
        seconds = playDuration_ * double(presentPackets_) / double(packetCount_);
    if (heldSeconds_ >= 0)
        seconds = qMin(seconds, heldSeconds_);
    return seconds;
}

qint64 TWMAfile::BitRate() const
{
    return Valid() ? byteRate_ * 8 / 1000 : 0;
}
