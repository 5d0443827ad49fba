/*
 * Holds the program-wide paths and matches a file's upper-cased extension against the
 * dot-separated type lists. SetDefaultPaths fills the paths from AppFolder(); until it runs they
 * are empty strings.
 */
#include "core/uZelmarGeneral.h"

#include "core/ProgramFolder.h"

#include <QFileInfo>

QString IniFileName;
QString LogFolder;
QString PluginsFolder;
QString AudioFileFilter;
QString LogoFileName;

void SetDefaultPaths()
{
    const QString folder = AppFolder();
    IniFileName = folder + QLatin1String(SettingsFileName);
    LogFolder = DefaultLogFolder();
    PluginsFolder = folder + QStringLiteral("plugins");
}

QString DefaultLogFolder()
{
    return AppFolder() + QStringLiteral("logs/");
}

QString UpperExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the file name is searched, so a dot in a folder name is never taken: "dir.v2/readme"
    // gives an empty extension, "a.tar.mp3" gives ".MP3".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return name.mid(dot).toUpper();
}

bool ExtensionInList(const QString& extension, const char* list)
{
    // A lone "." is refused. The split skips the empty piece before the first dot, so ".MP3.WAV"
    // gives "MP3" and "WAV", matched exactly and case-sensitively against the extension without
    // its dot.
    if (extension.size() < 2 || !extension.startsWith(QLatin1Char('.')))
        return false;
    const QStringList entries = QString::fromLatin1(list).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return entries.contains(extension.mid(1));
}

bool HasMediaExtension(const QString& path)
{
    const QString extension = UpperExtension(path);
    return ExtensionInList(extension, AudioExtensions) || ExtensionInList(extension, VideoExtensions)
           || ExtensionInList(extension, PlaylistExtensions);
}

QString DefaultAudioFileFilter()
{
    // Qt reads the patterns from the parentheses, separated by blanks; its
    // dialogs match them without regard to case, as the Windows ones did.
    return QStringLiteral("All music files (*.mp3 *.wav *.ogg *.wma *.cda);;All files (*)");
}
