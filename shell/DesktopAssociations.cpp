/*
 * Builds and registers the desktop entry that offers the program as the opener of its audio types.
 * ProgramCommand gives the words that start the program, DesktopExecCommand turns them into an
 * Exec value, and DesktopEntryText wraps that value in the whole entry. A DesktopAssociations
 * computes its Exec value once, at construction; Register asks IsAssociated about each type,
 * writes the entry only when some type is missing, makes it the default of the missing types with
 * one xdg-mime call, then refreshes the desktop's cache. RegisterFileAssociationsInBackground runs
 * all of this on a pool thread.
 */
#include "shell/DesktopAssociations.h"

#include "core/LogCategories.h"
#include "core/ProgramFolder.h"
#include "core/RegularFile.h"
#include "core/WholeFileSave.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

// A desktop tool that does not answer in this time is given up on.
constexpr int ToolTimeoutMs = 15000;

// Characters that make a word of an Exec value need quotes.
bool NeedsQuotes(const QString& word)
{
    // An empty word needs quotes too, or it would vanish from the command as an argument.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (word.isEmpty())
        return true;
    for (const QChar c : word)
        if (reserved.contains(c))
            return true;
    return false;
}

QString QuotedWord(const QString& word)
{
    if (!NeedsQuotes(word))
        return word;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        // Inside double quotes these four characters take a backslash: the word a"b becomes
        // "a\"b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// A string value of an entry writes its backslashes doubled.
QString EscapedValue(QString value)
{
    // Applied after quoting, so a backslash escaped inside quotes doubles again: the word a b\c is
    // quoted as "a b\\c" and written as "a b\\\\c".
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return value;
}

// Runs a desktop tool with an argument list; its output, or nothing when it
// is missing, failed or did not end in time.
std::optional<QString> RunDesktopTool(const QString& tool, const QStringList& arguments)
{
    // Searched on PATH; an empty name means the tool is not installed.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    // Separate channels keep anything the tool writes to its error output out of the answer read
    // from its standard output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    // A tool past its time is killed and waited for, so no process is left behind.
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    // A crash or a non-zero exit code counts as failure even when the tool printed something.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList AssociatedMimeTypes()
{
    return {QStringLiteral("audio/mpeg"),         QStringLiteral("audio/x-wav"),    QStringLiteral("audio/ogg"),
            QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("audio/x-ms-wma"), QStringLiteral("audio/x-mpegurl")};
}

QStringList ProgramCommand(const QString& programFile, const QString& programFolderOverride)
{
    // A lone program file needs no wrapper: "/opt/z/zelmar" with no override gives just that one
    // word.
    if (programFolderOverride.isEmpty() && !programFile.contains(QLatin1Char('=')))
        return {programFile};
    // Otherwise the command starts through env, with the ZELMAR_HOME assignment first when an
    // override is given.
    QStringList command{QStringLiteral("env")};
    if (!programFolderOverride.isEmpty())
        command << QStringLiteral("ZELMAR_HOME=") + programFolderOverride;
    return command << programFile;
}

std::optional<QString> DesktopExecCommand(const QStringList& command)
{
    QStringList words;
    for (const QString& word : command) {
        // An entry's value is a single line, so one line break makes the whole command unusable.
        if (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')))
            return std::nullopt;
        QString quoted = QuotedWord(word);
        // Exec field codes start with "%", so a literal one is doubled, before the string escaping
        // that follows.
        quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
        words << EscapedValue(quoted);
    }
    return words.join(QLatin1Char(' '));
}

QString DesktopEntryText(const QString& execCommand)
{
    // The multi-argument arg fills %1 to %3 in one pass, so a "%%" inside the Exec value and the
    // desktop's own "%F" file list stay as written. Both Exec lines pass "--enqueue", the entry's
    // command and its Enqueue action alike.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Version=1.4\n"
               "Name=Zelmar Professional\n"
               "GenericName=Radio playout\n"
               "Comment=Plays music, jingles and programs on air\n"
               "Exec=%1 %3 %F\n"
               "Terminal=false\n"
               "MimeType=%2;\n"
               "Categories=AudioVideo;Audio;Player;\n"
               "Actions=Enqueue;\n"
               "\n"
               "[Desktop Action Enqueue]\n"
               "Name=Enqueue in Zelmar\n"
               "Exec=%1 %3 %F\n")
        .arg(execCommand, AssociatedMimeTypes().join(QLatin1Char(';')), QStringLiteral("--enqueue"));
}

// exec_ is computed from command_, which its declaration order fills first; it is empty when a
// word holds a line break.
DesktopAssociations::DesktopAssociations(QStringList command, QString applicationsFolder)
    : command_(std::move(command)), folder_(std::move(applicationsFolder)), exec_(DesktopExecCommand(command_))
{}

QString DesktopAssociations::EntryPath() const
{
    return QDir(folder_).filePath(QLatin1String(DesktopEntryName));
}

// An entry of an earlier version starts the same program but may open files
// otherwise (one that moved channel 1 on): only the whole text tells.
bool DesktopAssociations::EntryIsCurrent() const
{
    if (!exec_)
        return false;
    QFile entry;
    // Compared byte for byte with the text WriteEntry would write now.
    return OpenRegularFileForReading(EntryPath(), entry) && entry.readAll() == DesktopEntryText(*exec_).toUtf8();
}

bool DesktopAssociations::IsAssociated(const QString& mimeType) const
{
    // A type whose default still names the entry counts as missing while the entry's text is not
    // the current one, so Register rewrites an older entry.
    if (!EntryIsCurrent())
        return false;
    const std::optional<QString> opener =
        RunDesktopTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // xdg-mime ends its answer with a line break, hence the trim; a missing or failing tool means
    // not associated.
    return opener && opener->trimmed() == QLatin1String(DesktopEntryName);
}

bool DesktopAssociations::WriteEntry(QString* error) const
{
    if (!exec_) {
        if (error)
            *error = QStringLiteral("the program's path holds a line break");
        return false;
    }
    const QByteArray text = DesktopEntryText(*exec_).toUtf8();
    QFile current(EntryPath());
    // An unchanged entry is left as it is, and its file's time untouched.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return true;
    // The applications folder may not exist yet; a failure to create it shows up as
    // SaveWholeFile's failure below.
    QDir().mkpath(folder_);
    if (QString reason; !SaveWholeFile(EntryPath(), text, reason)) {
        if (error)
            *error = QStringLiteral("cannot write ") + EntryPath() + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

bool DesktopAssociations::Register(QString* error) const
{
    QStringList missing;
    for (const QString& type : AssociatedMimeTypes())
        if (!IsAssociated(type))
            missing << type;
    // Nothing is written or run when every type already opens with the current entry.
    if (missing.isEmpty())
        return true;
    if (!WriteEntry(error))
        return false;
    // One call names all the missing types: xdg-mime default zelmarprof.desktop type1 type2 ...
    if (!RunDesktopTool(QStringLiteral("xdg-mime"),
                        QStringList{QStringLiteral("default"), QLatin1String(DesktopEntryName)} + missing)) {
        if (error)
            *error = QStringLiteral("xdg-mime could not make the program the default opener of ")
                     + missing.join(QStringLiteral(", "));
        return false;
    }
    // The desktop's cache of which entry opens which type, where it keeps one.
    RunDesktopTool(QStringLiteral("update-desktop-database"), {folder_});
    return true;
}

void RegisterFileAssociationsInBackground()
{
    // The folder override is passed only when ZELMAR_HOME is set and not empty; the folder itself
    // is AppFolder's.
    const QStringList command =
        ProgramCommand(ProgramFilePath(), qEnvironmentVariable("ZELMAR_HOME").isEmpty() ? QString() : AppFolder());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // The command and folder are captured by value for the worker thread; a failure there is only
    // logged and stops nothing.
    QThreadPool::globalInstance()->start([command, folder] {
        QString error;
        if (!DesktopAssociations(command, folder).Register(&error))
            qCWarning(LogSettings).noquote() << "the file associations were not registered:" << error;
    });
}
