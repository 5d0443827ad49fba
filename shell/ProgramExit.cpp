#include "shell/ProgramExit.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/audio/AudioEngine.h"
#include "core/audio/WinampDSP.h"
#include "players/uChannel1.h"
#include "shell/uMainZelmar.h"

#include <QApplication>

bool RequestProgramExit(QWidget* requester)
{
    if (!AskYesNo(QStringLiteral("Ok to exit?"), requester, false))
        return false;
    ShutDownProgram();
    // exit(), not quit(): quit() would close every window, and this one
    // would ask again.
    QApplication::exit(0);
    return true;
}

void ShutDownProgram()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The blocks' places go into the settings, which the settings save then writes.
    const QStringList unsaved = SaveChannelTrenBlocks();
    if (!unsaved.isEmpty())
        ShowError(QStringLiteral("Error saving the tren blocks ") + unsaved.join(QStringLiteral(", ")));
    // The save refuses by itself before the first load, so an early exit can
    // never write empty settings over the file.
    if (TFMainZelmar* settings = TheProgram().FMainZelmar)
        settings->SaveSettings();
    FreeAudioEngine();
    FreeWinampDSP();
}
