#include "shell/ProgramExit.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/audio/AudioEngine.h"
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
// into the settings) and the settings with the combinations. Every failure
// has told the operator in its own box. True when all was saved.
bool SaveForTheEnd()
{
    bool saved = true;
    const QStringList unsaved = SaveChannelTrenBlocks();
    if (!unsaved.isEmpty()) {
        ShowError(QStringLiteral("Error saving the tren blocks ") + unsaved.join(QStringLiteral(", ")));
        saved = false;
    }
    // The save refuses by itself before the first load, so an early exit can
    // never write empty settings over the file.
    if (TFMainZelmar* settings = TheProgram().FMainZelmar)
        saved = settings->SaveSettings() && saved;
    return saved;
}

// After a failed save the program keeps running unless the operator wants it
// ended all the same: the cause (a full disk, a file made read-only) can be
// mended and the exit tried again, which saves again.
bool EndWithoutSaving()
{
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    const QString text = settings && settings->LangMain() ? settings->LangMain()->MessageText(EndWithoutSavingQuestion)
                                                          : EndWithoutSavingQuestion;
    return AskYesNo(text, settings, false);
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
    if (!SaveForTheEnd() && !EndWithoutSaving())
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
    // Nobody can be asked: what could not be saved has been reported, and the end goes on.
    SaveForTheEnd();
    FreeTheEngine();
}
