#include "core/media/uOGGVorbis.h"

#include "core/media/ID3v2.h"
#include "core/media/MediaStream.h"
#include "core/media/TagText.h"

#include <QFile>
#include <cmath>

namespace {

constexpr qint64 kPageHeaderSize = 27;
constexpr qint64 kMaxPageHeader = kPageHeaderSize + 255;
constexpr qint64 kIdentificationSize = 30;
constexpr qint64 kID3v2HeaderSize = 10;
constexpr quint8 kContinuedPacket = 0x01;
// The largest page: its fixed header, 255 lacing values and 255 segments of 255 bytes. Encoders write pages of up
// to a second of sound, tens of kilobytes in a noisy file at a high quality.
constexpr qint64 kMaxPageSize = kPageHeaderSize + 255 + 255 * 255;
// The last whole page starts within two of the largest pages from the end: the file's own last page, or the one
// before the page a cut file ends in.
constexpr qint64 kLastPageSearchSpan = 2 * kMaxPageSize;
// The end is read in chunks of this size, so a search holds no more than one chunk.
constexpr qint64 kLastPageChunk = 16384;
const QByteArray kCapturePattern = QByteArrayLiteral("OggS");
constexpr quint64 kMaxSamples = quint64(1) << 53;

qint64 PageBodySize(const QByteArray& header)
{
    const int segments = ByteAt(header, 26);
    qint64 size = 0;
    for (int i = 0; i < segments; ++i)
        size += ByteAt(header, kPageHeaderSize + i);
    return size;
}

// Reads one packet's bytes in order, following it onto the pages it
// continues on. It never leaves the packet's pages, so a corrupt length
// cannot make it wander through the rest of the file's audio.
class PacketCursor {
public:
    PacketCursor(MediaStream& stream, qint64 pageStart) : stream_(stream) { LoadPage(pageStart, false); }

    QByteArray Read(qint64 count)
    {
        QByteArray out;
        while (count > 0 && NextBytesAvailable()) {
            const qint64 step = qMin(count, bodyEnd_ - position_);
            const QByteArray part = stream_.ReadAt(position_, step);
            out.append(part);
            position_ += part.size();
            count -= part.size();
            if (part.size() < step)
                break;
        }
        return out;
    }

    bool Skip(qint64 count)
    {
        while (count > 0 && NextBytesAvailable()) {
            const qint64 step = qMin(count, bodyEnd_ - position_);
            position_ += step;
            count -= step;
        }
        return count == 0;
    }

private:
    bool NextBytesAvailable()
    {
        if (position_ < bodyEnd_)
            return true;
        return ended_ ? false : LoadPage(bodyEnd_, true);
    }

    bool LoadPage(qint64 at, bool continuation)
    {
        ended_ = true;
        const QByteArray header = stream_.ReadAt(at, kMaxPageHeader);
        if (!HasIdentifier(header, 0, "OggS") || header.size() < kPageHeaderSize)
            return false;
        if (continuation && !(ByteAt(header, 5) & kContinuedPacket))
            return false;
        position_ = at + kPageHeaderSize + ByteAt(header, 26);
        bodyEnd_ = qMin(position_ + PageBodySize(header), stream_.Size());
        ended_ = false;
        return position_ < bodyEnd_;
    }

    MediaStream& stream_;
    qint64 position_ = 0;
    qint64 bodyEnd_ = 0;
    bool ended_ = true;
};

// The page whose header starts at `at` (and was read with its segment table) ends within the file.
bool IsWholePage(const QByteArray& header, qint64 at, qint64 fileSize)
{
    if (header.size() < kPageHeaderSize || header.size() < kPageHeaderSize + ByteAt(header, 26))
        return false;
    return at + kPageHeaderSize + ByteAt(header, 26) + PageBodySize(header) <= fileSize;
}

QByteArray TrimBytes(const QByteArray& bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && quint8(bytes[first]) <= 0x20)
        ++first;
    while (last > first && quint8(bytes[last - 1]) <= 0x20)
        --last;
    return bytes.mid(first, last - first);
}

} // namespace

void TOggVorbis::ResetData()
{
    *this = TOggVorbis();
}

bool TOggVorbis::LoadFromFile(const QString& fileName)
{
    ResetData();
    QFile file;
    if (!OpenMediaFile(fileName, file))
        return false;
    return LoadFromDevice(file);
}

bool TOggVorbis::LoadFromDevice(QIODevice& device)
{
    ResetData();
    MediaStream stream(device);
    return ReadHeaders(stream);
}

bool TOggVorbis::ReadHeaders(MediaStream& stream)
{
    fileSize_ = stream.Size();
    id3v2Size_ = ID3v2TagTotalSize(stream.ReadAt(0, kID3v2HeaderSize), fileSize_);
    const QByteArray firstPage = stream.ReadAt(id3v2Size_, kMaxPageHeader);
    if (!HasIdentifier(firstPage, 0, "OggS"))
        return false;
    const qint64 identificationStart = id3v2Size_ + kPageHeaderSize + ByteAt(firstPage, 26);
    const QByteArray identification = stream.ReadAt(identificationStart, kIdentificationSize);
    if (ByteAt(identification, 0) != 1 || !HasIdentifier(identification, 1, "vorbis"))
        return false;
    channels_ = ByteAt(identification, 11);
    sampleRate_ = LittleEndian32(identification, 12);
    const auto nominal = static_cast<qint32>(LittleEndian32(identification, 20));
    // Zero or a negative value means the encoder gave no nominal rate.
    bitRateNominal_ = nominal > 0 ? static_cast<quint32>(std::nearbyint(nominal / 1000.0)) : 0;
    ReadComments(stream, identificationStart + kIdentificationSize);
    FindLastGranule(stream);
    return true;
}

void TOggVorbis::ReadComments(MediaStream& stream, qint64 pageStart)
{
    PacketCursor packet(stream, pageStart);
    const QByteArray signature = packet.Read(7);
    if (ByteAt(signature, 0) != 3 || !HasIdentifier(signature, 1, "vorbis"))
        return;
    // The first entry is the encoder's vendor text; the comments follow it.
    qint64 remaining = 1;
    bool vendor = true;
    while (remaining > 0) {
        const QByteArray lengthBytes = packet.Read(4);
        if (lengthBytes.size() < 4)
            return;
        const quint32 length = LittleEndian32(lengthBytes, 0);
        const QByteArray entry = packet.Read(qMin<qint64>(length, kMaxCommentBytes));
        if (!packet.Skip(length - entry.size()))
            return;
        if (!vendor)
            SetComment(TrimBytes(entry));
        --remaining;
        if (vendor) {
            vendor = false;
            const QByteArray countBytes = packet.Read(4);
            if (countBytes.size() < 4)
                return;
            remaining = LittleEndian32(countBytes, 0);
        }
    }
}

void TOggVorbis::SetComment(const QByteArray& entry)
{
    const qsizetype equals = entry.indexOf('=');
    if (equals < 0)
        return;
    const QByteArray name = entry.left(equals).toUpper();
    const QString value = TrimTagText(DecodeUtf8Prefix(TrimBytes(entry.mid(equals + 1))));
    if (name == "TITLE")
        title_ = value;
    else if (name == "ARTIST")
        artist_ = value;
    else if (name == "PERFORMER")
        performer_ = value;
    else if (name == "ALBUM")
        album_ = value;
    else if (name == "GENRE")
        genre_ = value;
    else if (name == "COMMENT")
        comment_ = value;
    else if (name == "DESCRIPTION")
        description_ = value;
}

// The last page's granule position is the number of samples in the stream. A file cut short ends inside a page
// whose granule counts samples the file no longer holds, and a decoder plays no packet of a page it does not hold
// whole: only a page whose body the file holds to its end counts.
void TOggVorbis::FindLastGranule(MediaStream& stream)
{
    const qint64 searchStart = qMax<qint64>(0, fileSize_ - kLastPageSearchSpan);
    const qint64 overlap = kCapturePattern.size() - 1; // a pattern across two chunks is found in the earlier one
    for (qint64 chunkEnd = fileSize_; chunkEnd - searchStart > overlap;) {
        const qint64 chunkStart = qMax(searchStart, chunkEnd - kLastPageChunk);
        const QByteArray chunk = stream.ReadAt(chunkStart, chunkEnd - chunkStart);
        for (qsizetype at = chunk.lastIndexOf(kCapturePattern); at >= 0;
             at = at > 0 ? chunk.lastIndexOf(kCapturePattern, at - 1) : -1) {
            const QByteArray header = stream.ReadAt(chunkStart + at, kMaxPageHeader);
            if (!IsWholePage(header, chunkStart + at, fileSize_))
                continue;
            // Beyond 2^53 samples (thousands of years) the value is damage,
            // not a length, and would not even survive the sum in seconds.
            const quint64 granule = LittleEndian64(header, 6);
            samples_ = granule < kMaxSamples ? qint64(granule) : 0;
            return;
        }
        chunkEnd = chunkStart + overlap;
        if (chunkStart == searchStart)
            return;
    }
}

const QString& TOggVorbis::Artist() const
{
    return artist_.isEmpty() ? performer_ : artist_;
}

const QString& TOggVorbis::Comment() const
{
    return comment_.isEmpty() ? description_ : comment_;
}

double TOggVorbis::Duration() const
{
    if (samples_ > 0)
        return sampleRate_ == 0 ? 0 : double(samples_) / sampleRate_;
    if (bitRateNominal_ > 0 && channels_ > 0)
        return double(fileSize_ - id3v2Size_) / bitRateNominal_ / channels_ / 125 * 2;
    return 0;
}

quint32 TOggVorbis::BitRate() const
{
    const double duration = Duration();
    if (duration <= 0)
        return 0;
    const double value = std::nearbyint(double(fileSize_ - id3v2Size_) / duration / 125);
    return static_cast<quint32>(qBound(0.0, value, 4294967295.0));
}

bool TOggVorbis::Valid() const
{
    return (channels_ == 1 || channels_ == 2) && sampleRate_ > 0 && Duration() > 0.1 && BitRate() != 0;
}
