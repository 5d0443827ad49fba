/*
 * Reads the twelve launchers from the settings file's "launchers" section, writes a launcher's
 * command back, and starts a launcher's command with the operator's fallback when the start fails.
 */
#include "shell/Launchers.h"

#include "core/IniFile.h"
#include "core/uGeneralCommon.h"

namespace {

const QString Section = QStringLiteral("launchers");

QString Key(const char* name, int n)
{
    return QLatin1String(name) + QString::number(n);
}

bool Start(const QString& command)
{
    // A zero result of RunAndWait counts as a failure to start.
    return RunAndWait(command, SW_SHOWNORMAL, false) != 0;
}

} // namespace

LauncherList ReadLaunchers(const IniFile& settings)
{
    LauncherList launchers;
    for (int n = 1; n <= LauncherCount; ++n) {
        // Index n is the launcher's number, so slot 0 keeps its default values.
        Launcher& l = launchers[size_t(n)];
        l.visible = settings.ReadBool(Section, Key("visible", n), false);
        // Launcher 3 without a caption key is captioned "BCmd3".
        l.caption = settings.ReadString(Section, Key("caption", n), Key("BCmd", n));
        l.command = settings.ReadString(Section, Key("cmd", n), QString());
    }
    return launchers;
}

void WriteLauncherCommand(IniFile& settings, int n, const QString& command)
{
    settings.WriteString(Section, Key("cmd", n), command);
}

QString LauncherCommandLine(const QString& programFile)
{
    // A path without blank, tab or quote is already one word and stays unquoted.
    if (!programFile.contains(QLatin1Char(' ')) && !programFile.contains(QLatin1Char('"'))
        && !programFile.contains(QLatin1Char('\t')))
        return programFile;
    // A quote inside is written three times: the splitter reads that as one.
    QString quoted = programFile;
    // The path a"b c is written as "a"""b c".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool RunLauncher(const QString& command, const LauncherFallback& fallback)
{
    if (Start(command))
        return true;
    if (fallback.reportFailure)
        fallback.reportFailure();
    // A fallback without a chooser is treated like a cancelled choice.
    const QString chosen = fallback.chooseProgram ? fallback.chooseProgram() : QString();
    if (chosen.isEmpty())
        return false;
    const QString chosenCommand = LauncherCommandLine(chosen);
    // Stored before it is tried, so the chosen command is kept even when it then fails to start.
    if (fallback.storeCommand)
        fallback.storeCommand(chosenCommand);
    if (Start(chosenCommand))
        return true;
    // A second failure is reported once more, with no further choice offered.
    if (fallback.reportFailure)
        fallback.reportFailure();
    return false;
}
