#pragma once

#include <QString>
#include <array>
#include <functional>

class IniFile;

// The launchers of the settings window: twelve buttons that start outside
// programs, kept in the settings file's section "launchers":
//   visibleN  the button is shown (default no)
//   captionN  its caption (default the button's own name, "BCmdN")
//   cmdN      the command line it runs; the only key the program writes
// A command line is cut into program and arguments with the usual quoting
// rules and started directly, never through a shell.
constexpr int LauncherCount = 12;

struct Launcher {
    bool visible = false;
    QString caption;
    QString command;
};

// Launchers 1..12 (index 0 unused).
using LauncherList = std::array<Launcher, LauncherCount + 1>;

LauncherList ReadLaunchers(const IniFile& settings);
// Writes launcher n's command line (n in 1..12).
void WriteLauncherCommand(IniFile& settings, int n, const QString& command);

// A program file as a command line that keeps it one word, blanks and all.
QString LauncherCommandLine(const QString& programFile);

// What a launcher does when its program cannot be started.
struct LauncherFallback {
    // Tells the operator ("Error launching the external application").
    std::function<void()> reportFailure;
    // Offers to choose another program; empty when the operator cancels.
    std::function<QString()> chooseProgram;
    // Keeps the chosen program's command line as the launcher's, at once.
    std::function<void(const QString& command)> storeCommand;
};

// Starts the command line without waiting. When it cannot be started: the
// failure is reported, another program may be chosen, which is stored and
// started, and a failure of that is reported too. True when a program started.
bool RunLauncher(const QString& command, const LauncherFallback& fallback);
