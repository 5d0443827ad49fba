/*
 * Describes one media file. The constructors split the path into folder, extension and type code.
 * ReadInfo then picks a format reader by that code, runs it over a MediaFileDevice, and copies its
 * results into the public fields. A failure is recorded through Fail in Status and ErrorText. CD
 * tracks skip the file and go to the CD routines. The free functions build list text and durations
 * on top of these objects.
 */
#include "core/media/OFileData.h"

#include "core/media/CDTrackInfo.h"
#include "core/media/MediaFileDevice.h"
#include "core/media/uMPEGAudio.h"
#include "core/media/uOGGVorbis.h"
#include "core/media/uWAVFile.h"
#include "core/media/uWMAFile.h"
#include "core/uGeneralCommon.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The size the directory reports for a regular file; 0 when it is absent or not
// a file. The path is looked up as it stands: names here may hold "*" and "?",
// which a wildcard lookup would take for a mask.
qint64 FileSizeByName(const QString& path)
{
    const QFileInfo info(path);
    // Directories and missing paths both give 0, which ReadInfo treats as an empty file.
    return info.isFile() ? info.size() : 0;
}

// Runs a reader over the opened file; false when the file could not be opened.
template <typename Reader>
bool LoadReader(Reader& reader, MediaFileDevice& file)
{
    if (!file.isOpen())
        return false;
    // Whether the reader found its format is judged afterwards by the caller through Valid().
    reader.LoadFromDevice(file);
    return true;
}

bool HasFormatReader(quint8 typeCode)
{
    // Codes 1 to 4: MP3, WAV, Ogg and WMA. CD tracks (5) are handled apart.
    return typeCode >= ftMP3 && typeCode <= ftWMA;
}

constexpr qint64 kCDBytesPerSecond = 176400;
// 176400 bytes per second × 8 / 1000 gives 1411.2, kept here as 1411 kbit/s.
constexpr qint64 kCDBitRate = 1411;

} // namespace

qint64 RoundReaderDuration(double seconds)
{
    // Zero, negative, NaN and infinite durations all become 1 second.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return 1;
    constexpr double kLargest = static_cast<double>(std::numeric_limits<qint64>::max() / 2);
    if (seconds >= kLargest)
        return static_cast<qint64>(kLargest);
    double whole = std::floor(seconds);
    const double fraction = seconds - whole;
    // Halves go to the even neighbour: 2.5 stays 2 and 3.5 becomes 4. A value such as 0.4 rounds
    // to 0 and is then raised to 1.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    const qint64 rounded = static_cast<qint64>(whole);
    return rounded <= 0 ? 1 : rounded;
}

TOFileData::TOFileData(const QString& name, const QString& fullPath, qint64 size, bool read)
    : Name(name), FullPath(fullPath), Folder(ExtractFilePath(fullPath)), Extension(ExtractFileExt(fullPath)),
      TypeCode(GetFileTypeCode(fullPath)), Size(size)
{
    // sizePending_ is false here, so the size the listing gave is kept.
    if (read)
        ReadInfo();
}

TOFileData::TOFileData(const QString& fullPath, bool read) : TOFileData(ExtractFileName(fullPath), fullPath, 0, false)
{
    // Reading looks at the file's size anyway; asking the directory once is enough.
    sizePending_ = read;
    // The delegated constructor ran with read false, so the read happens only once, here.
    if (read)
        ReadInfo();
    else
        Size = FileSizeByName(fullPath);
}

std::unique_ptr<TOFileData> TOFileData::Create(const QString& name, const QString& fullPath, qint64 size, bool read)
{
    return std::make_unique<TOFileData>(name, fullPath, size, read);
}

std::unique_ptr<TOFileData> TOFileData::CreateFromPath(const QString& fullPath, bool read)
{
    return std::make_unique<TOFileData>(fullPath, read);
}

qint32 TOFileData::GetError(QString& text) const
{
    text = ErrorText;
    return Status;
}

void TOFileData::ClearInformation()
{
    for (QString* text :
         {&CddbId, &CddbId2, &Title, &Artist, &Album, &Year, &Comment, &Genre, &TrackString, &Composer, &TagEncoder,
          &Copyright, &Language, &Link, &MpegVersion, &MpegLayer, &ChannelMode, &Emphasis, &MpegEncoder})
        text->clear();
    Duration = 0;
    BitRate = 0;
    TagVersionID = 0;
    Track = 0;
    SampleRate = 0;
    Frames = 0;
    EncoderID = 0;
}

bool TOFileData::Fail(qint32 status, const QString& text)
{
    Status = status;
    ErrorText = text;
    return false;
}

bool TOFileData::FormatError()
{
    return Fail(StatusFormatError, QStringLiteral("Format error: ") + Quoted(FullPath));
}

bool TOFileData::ReadInfo()
{
    // A CD track is no file here (a disc's tracks are not files in its file
    // system), so only the CD routines can tell whether it is there.
    if (TypeCode == ftCDTrack) {
        sizePending_ = false;
        ClearInformation();
        ReadCDTrackInfo();
        return true;
    }
    // Formats with a reader learn the size from the file they open anyway;
    // the others ask the directory.
    MediaFileDevice file;
    const bool opened = HasFormatReader(TypeCode) && file.OpenFile(FullPath);
    // When a reader type fails to open, the size still comes from the directory. A non-empty file
    // then reaches its reader, which fails on the closed device with a format error.
    const qint64 size = opened ? file.size() : FileSizeByName(FullPath);
    if (sizePending_) {
        Size = size;
        sizePending_ = false;
    }
    // This check runs before ClearInformation, so an empty or missing file leaves the fields of an
    // earlier read in place.
    if (size <= 0)
        return Fail(StatusFileEmpty, QStringLiteral("File empty"));
    // Clears tags and technical values only. Name, paths, type code and Size stay as they are.
    ClearInformation();
    switch (TypeCode) {
    case ftOther:
        // Only existing, non-empty files reach this branch; a missing file with an unknown
        // extension reports "File empty" instead.
        return Fail(StatusExtensionNotSupported, QStringLiteral("Extension not supported: ") + Quoted(FullPath));
    case ftMP3:
        return ReadMpeg(file);
    case ftWAV:
        return ReadWav(file);
    case ftOgg:
        return ReadOgg(file);
    case ftWMA:
        return ReadWma(file);
    default:
        return true; // videos and playlists have no information to read
    }
}

bool TOFileData::ReadMpeg(MediaFileDevice& file)
{
    TMPEGaudio mpeg;
    if (!LoadReader(mpeg, file) || !mpeg.Valid())
        return FormatError();
    const TID3v2& tag = mpeg.ID3v2();
    Title = tag.Title();
    Artist = tag.Artist();
    Album = tag.Album();
    Year = tag.Year();
    Comment = tag.Comment();
    Genre = tag.Genre();
    TrackString = tag.TrackString();
    Composer = tag.Composer();
    TagEncoder = tag.Encoder();
    Copyright = tag.Copyright();
    Language = tag.Language();
    Link = tag.Link();
    TagVersionID = tag.VersionID();
    Track = tag.Track();
    Duration = RoundReaderDuration(mpeg.Duration());
    BitRate = mpeg.BitRate();
    MpegVersion = mpeg.VersionName();
    MpegLayer = mpeg.LayerName();
    ChannelMode = mpeg.ChannelModeName();
    Emphasis = mpeg.EmphasisName();
    MpegEncoder = mpeg.EncoderName();
    SampleRate = mpeg.SampleRate();
    // Frame counts above the qint32 range are capped at its maximum, and negative ones become 0.
    Frames = static_cast<qint32>(std::clamp<qint64>(mpeg.Frames(), 0, std::numeric_limits<qint32>::max()));
    EncoderID = mpeg.EncoderID();
    return true;
}

bool TOFileData::ReadWav(MediaFileDevice& file)
{
    TWAVfile wav;
    if (!LoadReader(wav, file) || !wav.Valid())
        return FormatError();
    Duration = RoundReaderDuration(wav.Duration());
    return true;
}

bool TOFileData::ReadOgg(MediaFileDevice& file)
{
    TOggVorbis ogg;
    if (!LoadReader(ogg, file) || !ogg.Valid())
        return FormatError();
    Title = ogg.Title();
    Artist = ogg.Artist();
    Album = ogg.Album();
    Comment = ogg.Comment();
    Genre = ogg.Genre();
    Duration = RoundReaderDuration(ogg.Duration());
    BitRate = ogg.BitRate();
    return true;
}

bool TOFileData::ReadWma(MediaFileDevice& file)
{
    TWMAfile wma;
    if (!LoadReader(wma, file) || !wma.Valid())
        return FormatError();
    Title = wma.Title();
    Artist = wma.Artist();
    Album = wma.Album();
    Year = wma.Year();
    Comment = wma.Comment();
    Genre = wma.Genre();
    Duration = RoundReaderDuration(wma.Duration());
    BitRate = wma.BitRate();
    return true;
}

void TOFileData::ReadCDTrackInfo()
{
    const TCDTrackInfo info = ReadCDTrack(FullPath);
    Size = info.LengthBytes;
    // Whole seconds, rounded down, at least 1: 352800 bytes give 2, and 100000 bytes give 0, which
    // is raised to 1.
    Duration = qMax<qint64>(1, info.LengthBytes / kCDBytesPerSecond);
    Title = info.Title;
    Artist = info.Artist;
    Genre = info.Genre;
    Comment = info.Comment;
    CddbId = info.CddbId;
    CddbId2 = info.CddbId2;
    // Track numbers that do not fit in 16 bits are stored as 0.
    Track = info.Track >= 0 && info.Track <= 0xFFFF ? static_cast<quint16>(info.Track) : 0;
    BitRate = kCDBitRate;
}

QString GetFileDisplayName(const TOFileData& data, bool useTags, bool showExtension)
{
    if (useTags) {
        const auto orElse = [](const QString& text, const char* fallback) {
            return text.isEmpty() ? QString::fromLatin1(fallback) : text;
        };
        return orElse(data.Title, "No title") + QStringLiteral(" - ") + orElse(data.Artist, "No artist")
               + QStringLiteral(" (") + orElse(data.Album, "No album") + QLatin1Char(')');
    }
    QString name = data.Name;
    if (!showExtension && !data.Extension.isEmpty())
        name.remove(data.Extension, Qt::CaseInsensitive);
    return name;
}

qint32 GetFileDuration(const QString& fullPath)
{
    // A CD track is no file: the CD routines tell whether it is there.
    if (GetFileTypeCode(fullPath) != ftCDTrack && !QFileInfo::exists(fullPath))
        return 0;
    TOFileData data(fullPath, false);
    // Videos and playlists read successfully with Duration 0, so they also return 0.
    if (!data.ReadInfo())
        return 0;
    // Durations beyond the qint32 range are capped.
    return static_cast<qint32>(qMin<qint64>(data.Duration, std::numeric_limits<qint32>::max()));
}

double MSecsToDateTime(qint64 milliseconds)
{
    // Divides by the milliseconds in a day, so 43200000 gives 0.5.
    return static_cast<double>(milliseconds) / 86400000.0;
}
