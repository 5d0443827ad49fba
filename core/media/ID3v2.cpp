/*
 * Reads the text frames of an ID3v2.2 to 2.4 tag at the start of a file and measures tags so that
 * the audio start can be found. LoadFromDevice checks the 10-byte header, and ReadFrames walks the
 * frames from FramesStart to the tag's end. SetTagItem keeps one capped copy of each wanted
 * frame's data in TagInfo, by row of kFrameTable. DeriveFields then decodes those rows into the
 * fields, filling a field from a fallback row when its main frame is empty. The decoding helpers
 * read the first byte of each frame text as its encoding.
 */
#include "core/media/ID3v2.h"

#include "core/media/MediaStream.h"
#include "core/media/TagText.h"

#include <QFile>

namespace {

constexpr int kHeaderSize = 10;
constexpr int kFooterSize = 10;
constexpr quint8 kFlagExtendedHeader = 0x40;
constexpr quint8 kFlagFooter = 0x10;

// Identifiers per row of the frame table: versions 3 and 4, then version 2.
struct FrameRow {
    const char* newId;
    const char* oldId;
};

// The row order must match the Row enum below, which indexes both this table and
// TagInfo::FrameText.
constexpr FrameRow kFrameTable[TID3v2::kFrameCount] = {
    {"TIT2", "TT2"}, // 0 Title
    {"TPE1", "TP1"}, // 1 Artist
    {"TALB", "TAL"}, // 2 Album
    {"TRCK", "TRK"}, // 3 Track
    {"TYER", "TYE"}, // 4 Year
    {"TCON", "TCO"}, // 5 Genre
    {"COMM", "COM"}, // 6 Comment
    {"TCOM", "TCM"}, // 7 Composer
    {"TENC", "TEN"}, // 8 Encoder
    {"TCOP", "TCR"}, // 9 Copyright
    {"TLAN", "TLA"}, // 10 Language
    {"WXXX", "WXX"}, // 11 Link
    {"TDRC", "TOR"}, // 12 Year when row 4 gives nothing
    {"TOPE", "TOA"}, // 13 Artist when row 1 gives nothing
    {"TIT1", "TT1"}, // 14 Title when row 0 gives nothing
    {"TOAL", "TOT"}, // 15 Album when row 2 gives nothing
};

enum Row {
    rowTitle,
    rowArtist,
    rowAlbum,
    rowTrack,
    rowYear,
    rowGenre,
    rowComment,
    rowComposer,
    rowEncoder,
    rowCopyright,
    rowLanguage,
    rowLink,
    rowRecordingTime,
    rowOriginalArtist,
    rowContentGroup,
    rowOriginalAlbum
};

enum TextEncoding : quint8 {
    encLatin = 0,
    encUtf16 = 1,
    encUtf16BigEndian = 2,
    encUtf8 = 3
};

// Takes the low 7 bits of each of four bytes; for example, 00 00 02 01 gives (2 << 7) | 1 = 257.
quint32 SyncsafeInteger(const QByteArray& block, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 7) | (ByteAt(block, at + i) & 0x7F);
    return value;
}

quint32 BigEndian24(const QByteArray& block, qsizetype at)
{
    return (quint32(ByteAt(block, at)) << 16) | (quint32(ByteAt(block, at + 1)) << 8) | ByteAt(block, at + 2);
}

// Where the frames start: right after the header, or after an extended
// header, whose size counts itself in version 4 but not in version 3.
qint64 FramesStart(MediaStream& stream, quint8 version, quint8 flags)
{
    // Version 2 ignores the flag, so its frames always start at byte 10.
    if (!(flags & kFlagExtendedHeader) || version < 3)
        return kHeaderSize;
    const QByteArray sizeBytes = stream.ReadAt(kHeaderSize, 4);
    if (version == 3)
        return kHeaderSize + 4 + qint64(BigEndian32(sizeBytes, 0));
    return kHeaderSize + qint64(SyncsafeInteger(sizeBytes, 0));
}

// A frame whose data the reader cannot take as text: compressed or encrypted.
bool IsUnreadableFrame(quint8 version, quint8 formatFlags)
{
    // The masks are the two format-flag bits of version 3 (0x80, 0x40) and of version 4 (0x08,
    // 0x04).
    if (version == 3)
        return formatFlags & 0xC0;
    return formatFlags & 0x0C;
}

QString DecodeFirstOf(const TID3v2::TagInfo& info, int first, int second)
{
    const QString text = DecodeFrameText(info.FrameText[first]);
    return text.isEmpty() ? DecodeFrameText(info.FrameText[second]) : text;
}

quint16 ExtractTrack(const QString& trackString)
{
    // "3/12" gives "3", which gives 3; an empty string, a non-digit start or a value above 65535
    // gives 0.
    const QString number = trackString.section(QLatin1Char('/'), 0, 0);
    bool ok = false;
    const uint value = number.toUInt(&ok, 10);
    if (!ok || value > 0xFFFF || number.isEmpty() || !number[0].isDigit())
        return 0;
    return static_cast<quint16>(value);
}

QString ExtractYear(const TID3v2::TagInfo& info)
{
    const QString year = DecodeFrameText(info.FrameText[rowYear]);
    if (!year.isEmpty())
        return year;
    // A TDRC timestamp such as "2004-05-01" gives "2004".
    return DecodeFrameText(info.FrameText[rowRecordingTime]).left(4);
}

// A leading numeric genre reference such as (17) goes; the number is not named.
QString ExtractGenre(const QString& genre)
{
    // "(17)Rock" gives "Rock", and a genre with no ")" is kept whole.
    const qsizetype close = genre.lastIndexOf(QLatin1Char(')'));
    return close < 0 ? genre : genre.mid(close + 1);
}

bool IsUtf16(quint8 encoding)
{
    return encoding == encUtf16 || encoding == encUtf16BigEndian;
}

// Index of the first terminator of the content description in body; UTF-16
// terminators are whole zero code units, so they are searched unit by unit.
qsizetype FindTerminator(const QByteArray& body, quint8 encoding)
{
    if (!IsUtf16(encoding))
        return body.indexOf('\0');
    // Stepping by two keeps to code-unit boundaries: in "A" 00 00 00 (UTF-16LE), a byte search
    // would stop at index 1, but this finds index 2.
    for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
        if (body[i] == '\0' && body[i + 1] == '\0')
            return i;
    }
    return -1;
}

// What follows a frame's content description.
QByteArray AfterDescription(const QByteArray& frameText, bool withLanguage)
{
    const quint8 encoding = ByteAt(frameText, 0);
    // With a language, four bytes go: the encoding byte and the three-letter code; otherwise only
    // the encoding byte.
    const QByteArray body = frameText.mid(withLanguage ? 4 : 1);
    const int terminatorLength = IsUtf16(encoding) ? 2 : 1;
    const qsizetype terminator = FindTerminator(body, encoding);
    if (terminator < 0)
        return body.mid(terminatorLength - 1);
    return body.mid(terminator + terminatorLength);
}

} // namespace

qint64 ID3v2TagTotalSize(const QByteArray& header, qint64 fileSize)
{
    if (header.size() < kHeaderSize || !HasIdentifier(header, 0, "ID3"))
        return 0;
    // A size field of 257 gives 267, or 277 with the footer flag (bit 0x10 of byte 5).
    qint64 size = qint64(SyncsafeInteger(header, 6)) + kHeaderSize;
    if (ByteAt(header, 5) & kFlagFooter)
        size += kFooterSize;
    // Returning 0 here makes a tag that runs past the file count as no tag, both for callers and
    // for the loop in ID3v2TagsEnd.
    return size > fileSize ? 0 : size;
}

qint64 ID3v2TagsEnd(MediaStream& stream, qint64 from)
{
    qint64 end = from;
    // Each found tag is at least 10 bytes and the remaining size shrinks, so the loop ends at the
    // first block that is not a fitting tag.
    while (const qint64 size = ID3v2TagTotalSize(stream.ReadAt(end, kHeaderSize), stream.Size() - end))
        end += size;
    return end;
}

QString DecodeFrameText(const QByteArray& frameText)
{
    if (frameText.isEmpty())
        return {};
    const QByteArray body = frameText.mid(1);
    switch (static_cast<quint8>(frameText[0])) {
    case encLatin:
        return TrimTagText(DecodeSingleByteText(body));
    case encUtf16:
        return TrimTagText(DecodeUtf16Text(body, true));
    case encUtf16BigEndian:
        return TrimTagText(DecodeUtf16Text(body, false));
    case encUtf8:
        return TrimTagText(DecodeUtf8Prefix(body));
    default:
        // Frames read from a file never reach this case, since SetTagItem drops encodings above 3;
        // a direct call decodes the whole block, first byte included.
        return TrimTagText(DecodeSingleByteText(frameText));
    }
}

QString ExtractText(const QByteArray& frameText, bool withLanguage)
{
    if (frameText.isEmpty())
        return {};
    // The encoding byte is put back in front of the remaining text, so DecodeFrameText decodes
    // that text in the frame's own encoding.
    return DecodeFrameText(frameText.left(1) + AfterDescription(frameText, withLanguage));
}

namespace {

// A user link's address is always single-byte text, whatever encoding its
// description uses.
QString ExtractLink(const QByteArray& frameText)
{
    if (frameText.isEmpty())
        return {};
    // The description is skipped using its own encoding, and the address after it is read as
    // single-byte text.
    return TrimTagText(DecodeSingleByteText(AfterDescription(frameText, false)));
}

} // namespace

void TID3v2::ClearTag()
{
    exists_ = false;
    versionID_ = 0;
    size_ = 0;
    track_ = 0;
    for (QString* text : {&title_, &artist_, &album_, &trackString_, &year_, &genre_, &comment_, &composer_, &encoder_,
                          &copyright_, &language_, &link_})
        text->clear();
}

bool TID3v2::LoadFromFile(const QString& fileName)
{
    ClearTag();
    QFile file;
    if (!OpenMediaFile(fileName, file))
        return false;
    return LoadFromDevice(file);
}

bool TID3v2::LoadFromDevice(QIODevice& device)
{
    ClearTag();
    MediaStream stream(device);
    TagInfo info;
    info.FileSize = stream.Size();
    if (!stream.ReadExactly(0, kHeaderSize, info.Header))
        return false;
    if (!HasIdentifier(info.Header, 0, "ID3"))
        return true;
    exists_ = true;
    versionID_ = ByteAt(info.Header, 3);
    size_ = ID3v2TagTotalSize(info.Header, info.FileSize);
    // An unsupported version, or a tag larger than the file, keeps Exists() true but reads no
    // frames; in the second case Size() is 0.
    if (versionID_ < 2 || versionID_ > 4 || size_ <= 0)
        return true;
    ReadFrames(stream, info);
    DeriveFields(info);
    return true;
}

void TID3v2::ReadFrames(MediaStream& stream, TagInfo& info) const
{
    const bool oldFrames = versionID_ == 2;
    // Version 2 frame headers are a 3-byte ID and a 24-bit size and have no flags; versions 3 and
    // 4 use a 4-byte ID, a 4-byte size and two flag bytes.
    const int frameHeaderSize = oldFrames ? 6 : 10;
    const int idLength = oldFrames ? 3 : 4;
    qint64 position = FramesStart(stream, versionID_, ByteAt(info.Header, 5));
    // size_ counts from the start of the file, header included, so it is also the absolute end of
    // the tag.
    while (position < size_) {
        QByteArray header;
        if (!stream.ReadExactly(position, frameHeaderSize, header))
            return;
        const char first = header[0];
        // A byte outside A–Z starts the padding, or data that is not a frame, and ends the walk.
        if (first < 'A' || first > 'Z')
            return;
        qint64 dataSize = 0;
        if (oldFrames)
            dataSize = BigEndian24(header, 3);
        else if (versionID_ == 3)
            dataSize = BigEndian32(header, 4);
        else
            dataSize = SyncsafeInteger(header, 4);
        const qint64 dataStart = position + frameHeaderSize;
        const qint64 wanted = qMin<qint64>(dataSize, kMaxFrameText);
        QByteArray data = stream.ReadAt(dataStart, wanted);
        if (data.size() < wanted)
            return; // the file ended inside the frame
        // Each kept text is exactly kMaxFrameText bytes, zero-filled past the frame's data, and
        // longer frames are cut.
        data.append(QByteArray(kMaxFrameText - data.size(), '\0'));
        // Byte 9 is the second flag byte, which only versions 3 and 4 have.
        if (oldFrames || !IsUnreadableFrame(versionID_, ByteAt(header, 9)))
            SetTagItem(header.left(idLength), data, info);
        // Moves on by the full declared size, not the capped one, so a long frame is skipped
        // whole.
        position = dataStart + dataSize;
    }
}

void TID3v2::SetTagItem(const QByteArray& id, const QByteArray& data, TagInfo& info) const
{
    // A frame with an unknown encoding byte is ignored entirely.
    if (ByteAt(data, 0) > encUtf8)
        return;
    for (int row = 0; row < kFrameCount; ++row) {
        const char* rowId = versionID_ == 2 ? kFrameTable[row].oldId : kFrameTable[row].newId;
        // A later frame with the same ID replaces an earlier one.
        if (id == rowId)
            info.FrameText[row] = data;
    }
}

void TID3v2::DeriveFields(const TagInfo& info)
{
    title_ = DecodeFirstOf(info, rowTitle, rowContentGroup);
    artist_ = DecodeFirstOf(info, rowArtist, rowOriginalArtist);
    album_ = DecodeFirstOf(info, rowAlbum, rowOriginalAlbum);
    trackString_ = DecodeFrameText(info.FrameText[rowTrack]);
    track_ = ExtractTrack(trackString_);
    year_ = ExtractYear(info);
    genre_ = ExtractGenre(DecodeFrameText(info.FrameText[rowGenre]));
    comment_ = ExtractText(info.FrameText[rowComment], true);
    link_ = ExtractLink(info.FrameText[rowLink]);
    composer_ = DecodeFrameText(info.FrameText[rowComposer]);
    encoder_ = DecodeFrameText(info.FrameText[rowEncoder]);
    copyright_ = DecodeFrameText(info.FrameText[rowCopyright]);
    language_ = DecodeFrameText(info.FrameText[rowLanguage]);
}
