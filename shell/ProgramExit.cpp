#include "shell/ProgramExit.h"

#include "core/FailedSaves.h"
#include "core/LogEvents.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/audio/AudioEngine.h"
#include "core/audio/PluginSettingsFiles.h"
#include "core/audio/WinampDSP.h"
#include "core/uLanguage.h"
#include "players/uChannel1.h"
#include "shell/uMainZelmar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

namespace {

const QString EndWithoutSavingQuestion = QStringLiteral(
    "Not everything could be saved, and what was not saved is lost if the program ends now. End it all the same?");

// The end runs once for the program's windows: the settings window names them.
// (A test starts the program's windows anew after an end.)
bool endRan = false;
QPointer<QObject> endedWindows;

bool EndRan()
{
    return endRan && endedWindows == TheProgram().FMainZelmar;
}

// What the end of the program must not lose: the tren blocks (their places go
// into the settings), the settings with the combinations, and the plug-ins'
// settings a full disk kept from being saved when they were changed. The files
// that could not be saved, each kept as it was, with why; none when all was
// saved.
QList<FailedSave> SaveForTheEnd()
{
    const FailedSavesAtTheEnd failures;
    SaveChannelTrenBlocks();
    // The save refuses by itself before the first load, so an early exit can
    // never write empty settings over the file.
    if (TFMainZelmar* settings = TheProgram().FMainZelmar)
        settings->SaveSettings();
    PluginSettingsFiles::Instance().SaveKept();
    return failures.Failures();
}

// After a failed save the program keeps running unless the operator wants it
// ended all the same: the cause (a full disk, a file made read-only) can be
// mended and the exit tried again, which saves again. One question names every
// file that was not saved and why.
bool EndWithoutSaving(const QList<FailedSave>& failures)
{
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    QStringList lines;
    for (const FailedSave& failure : failures)
        lines << failure.Text();
    const QString question = settings && settings->LangMain()
                                 ? settings->LangMain()->MessageText(EndWithoutSavingQuestion)
                                 : EndWithoutSavingQuestion;
    return AskYesNo(lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + question, settings, false);
}

void FreeTheEngine()
{
    endRan = true;
    endedWindows = TheProgram().FMainZelmar;
    FreeAudioEngine();
    FreeWinampDSP();
}

} // namespace

bool RequestProgramExit(QWidget* requester)
{
    if (EndRan())
        return true;
    if (!AskYesNo(QStringLiteral("Ok to exit?"), requester, false))
        return false;
    if (const QList<FailedSave> failures = SaveForTheEnd(); !failures.isEmpty() && !EndWithoutSaving(failures))
        return false;
    FreeTheEngine();
    // exit(), not quit(): quit() would close every window, and this one
    // would ask again.
    QApplication::exit(0);
    return true;
}

void ShutDownProgram()
{
    if (EndRan())
        return;
    // The end may come at once after the operator (or the desktop) moved a
    // window: the window system's word on where the windows stand is taken in
    // before their places are saved.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::sync();
    // Nobody can be asked: what could not be saved goes into the activity log,
    // and the end goes on.
    for (const FailedSave& failure : SaveForTheEnd())
        WriteLogLine(LogEvents::FileNotSaved(), failure.Text());
    FreeTheEngine();
}
