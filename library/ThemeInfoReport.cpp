/*
 * Builds the report lines block by block: the file block always, then a "VIDEO" marker or the tag
 * block, an MPEG block for MP3 files and a CDA block for CD tracks. Each field is indented three
 * spaces as "Label: value".
 */
#include "library/ThemeInfoReport.h"

#include "core/media/MediaFileTypes.h"
#include "core/media/OFileData.h"
#include "core/uGeneralCommon.h"

#include <QLocale>

namespace {

const QString Separator(46, QLatin1Char('-'));

QString Field(const char* label, const QString& value)
{
    return QStringLiteral("   ") + QLatin1String(label) + QStringLiteral(": ") + value;
}

// Numbers go through QString::number; QString values take the overload above.
template <typename Number>
QString Field(const char* label, Number value)
{
    return Field(label, QString::number(value));
}

// The number a listener knows: the tag's track, or a CD track's index from 1.
int ListenerTrack(const TOFileData& file)
{
    // A CD track stored as 0 is reported as track 1.
    return file.TypeCode == ftCDTrack ? file.Track + 1 : file.Track;
}

void AddFile(const TOFileData& file, const QDateTime& modified, QStringList& lines)
{
    // The default locale formats the file's date and time in long form.
    const QLocale locale;
    lines << Separator << QStringLiteral("FILE") << Field("Name", file.FullPath)
          << Field("Size", QString::number(file.Size) + QStringLiteral(" bytes")) << Field("Path", file.Folder)
          << Field("Extension", file.Extension) << Field("Type", GetFileTypeName(file.TypeCode))
          << Field("Creation", locale.toString(modified.date(), QLocale::LongFormat) + QStringLiteral(", ")
                                   + locale.toString(modified.time(), QLocale::LongFormat))
          << Separator;
}

void AddTheme(const TOFileData& file, QStringList& lines)
{
    // Duration is scaled by 1000 for MSecsToDateTime before formatting.
    lines << QStringLiteral("THEMA") << Field("TagVersionID", file.TagVersionID)
          << Field("Duration", FormatDuration(MSecsToDateTime(file.Duration * 1000)))
          << Field("BitRate", QString::number(file.BitRate) + QStringLiteral(" KHz")) << Field("Title", file.Title)
          << Field("Artist", file.Artist) << Field("Track", ListenerTrack(file))
          << Field("TrackString", file.TrackString) << Field("Album", file.Album) << Field("Year", file.Year)
          << Field("Comment", file.Comment) << Field("Genre", file.Genre) << Field("Composer", file.Composer)
          << Field("Theme Encoder", file.TagEncoder) << Field("Copyright", file.Copyright)
          << Field("Language", file.Language) << Field("Link", file.Link);
}

void AddMpeg(const TOFileData& file, QStringList& lines)
{
    lines << Separator << QStringLiteral("MPEG") << Field("Version", file.MpegVersion) << Field("Layer", file.MpegLayer)
          << Field("ChannelMode", file.ChannelMode) << Field("Emphasis", file.Emphasis)
          << Field("Encoder", file.MpegEncoder)
          << Field("SampleRate", QString::number(file.SampleRate) + QStringLiteral(" Hz"))
          << Field("Frames", file.Frames) << Field("EncoderID", file.EncoderID);
}

} // namespace

QStringList ThemeInfoLines(const TOFileData& file, const QDateTime& modified)
{
    QStringList lines;
    AddFile(file, modified, lines);
    // Videos get no tag block, only the marker.
    if (IsVideoTypeCode(file.TypeCode))
        lines << QStringLiteral("VIDEO") << Separator;
    else
        AddTheme(file, lines);
    // Checked apart from the video test, so the MPEG block follows the tag block.
    if (file.TypeCode == ftMP3)
        AddMpeg(file, lines);
    if (file.TypeCode == ftCDTrack)
        lines << Separator << QStringLiteral("CDA") << Field("CDDB v.1", file.CddbId)
              << Field("CDDB v.2", file.CddbId2);
    return lines;
}
