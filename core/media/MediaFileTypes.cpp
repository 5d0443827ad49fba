/*
 * Maps a path's extension to a one-byte type code through a fixed table, and a code back to its
 * name. Both lookups scan the table in order, so a code listed twice (.MPEG and .MPG) takes the
 * first entry's name. The path helpers split at the last '/'.
 */
#include "core/media/MediaFileTypes.h"

#include "core/uZelmarGeneral.h"

#include <array>

namespace {

struct TypeEntry {
    const char* extension;
    quint8 code;
    const char* name;
};

constexpr std::array<TypeEntry, 12> kTypes{{
    {".MP3", ftMP3, "Mpeg"},
    {".WAV", ftWAV, "Wav"},
    {".OGG", ftOgg, "Ogg"},
    {".WMA", ftWMA, "WMA"},
    {".CDA", ftCDTrack, ""},
    {".AVI", ftAVI, "Avi"},
    {".WMV", ftWMV, "Wmv"},
    {".MPEG", ftMPEG, "Mpeg"},
    {".MPG", ftMPEG, "Mpeg"},
    {".ASF", ftASF, "Asf"},
    {".MOV", ftMOV, "Mov"},
    {".M3U", ftM3U, ""},
}};

// Only '/' counts as a separator. It is -1 when there is none, so the callers' +1 gives 0:
// ExtractFileName then returns the whole path and ExtractFilePath an empty string.
int LastSeparator(const QString& path)
{
    return path.lastIndexOf(QLatin1Char('/'));
}

} // namespace

QString ExtractFileExt(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last '/' belongs to a folder: in "a.b/c" the dot is at 1 and the slash at
    // 3, so there is no extension.
    if (dot < 0 || dot < LastSeparator(path))
        return QString();
    return path.mid(dot);
}

QString ExtractFileName(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

QString ExtractFilePath(const QString& path)
{
    return path.left(LastSeparator(path) + 1);
}

quint8 GetFileTypeCode(const QString& path)
{
    // Upper-casing lets ".mp3" and ".Mp3" match the table's ".MP3".
    const QString ext = ExtractFileExt(path).toUpper();
    for (const TypeEntry& t : kTypes) {
        if (ext == QLatin1String(t.extension))
            return t.code;
    }
    return ftOther;
}

QString GetFileTypeName(quint8 code)
{
    // ftOther has no table entry, so it gets its own text.
    if (code == ftOther)
        return QStringLiteral("Not defined type");
    for (const TypeEntry& t : kTypes) {
        if (t.code == code)
            return QString::fromLatin1(t.name);
    }
    return QString();
}

bool IsVideoTypeCode(quint8 code)
{
    // Codes 100 to 104 inclusive, ftAVI through ftMOV.
    return code >= ftAVI && code <= ftMOV;
}

bool IsAcceptedMediaFile(const QString& path)
{
    const QString extension = UpperExtension(path);
    return ExtensionInList(extension, AudioExtensions) || ExtensionInList(extension, PlaylistExtensions);
}
