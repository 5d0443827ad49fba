// The item dialogs and the scheduler's editor, report and warning box as the
// start-up makes them: registered for the channels and the scheduler, the
// stations of the settings offered, and the settings' [netradio] section kept
// by the settings save.

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/media/PlaylistItems.h"
#include "core/uLog.h"
#include "core/uZelmarGeneral.h"
#include "players/TemaData.h"
#include "players/TimeEdit.h"
#include "players/uNetURLData.h"
#include "scheduler/uProgramationEditProgram.h"
#include "scheduler/uProgramationMain.h"
#include "shell/ProgramWindows.h"
#include "shell/uMainZelmar.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

TEST(ProgramEditingStartUp, TheDialogsJoinTheProgramAndTheStationsOfTheSettingsAreOffered)
{
    TempProgramFolder folder;
    startup::WriteSilentSettings(folder.Path());
    {
        IniFile settings(folder.FilePath("Zelmarprof.ini"));
        settings.WriteString("programation", "enabled", "1");
        ASSERT_TRUE(settings.UpdateFile());
    }
    // The [netradio] lines are appended after UpdateFile, as raw lines rather than key=value
    // pairs, so the check at the end can find them byte for byte.
    QByteArray ini = folder.ReadFile("Zelmarprof.ini");
    ini += "[netradio]\r\nhttp://one.example:8000/live\r\nhttp://two.example/listen?sid=2\r\n";
    folder.WriteFile("Zelmarprof.ini", ini);
    // The machine guard and the box recorder outlive the inner scope, so the checks after the
    // windows are gone still see them.
    startup::MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        // The windows live only in this block; the checks after it show that their destruction
        // clears the program's pointers and AskURL.
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        Program& program = TheProgram();
        ASSERT_NE(program.FProgramationEditProgram, nullptr);
        ASSERT_NE(program.FProgramationInform, nullptr);
        ASSERT_NE(program.FProgramationMsg, nullptr);
        ASSERT_TRUE(program.AskLineInEvent);
        ASSERT_TRUE(program.AskURL);
        // BInforme is visible because the settings above set [programation] enabled=1.
        EXPECT_TRUE(program.FProgramationMain->findChild<QPushButton*>("BInforme")->isVisible());

        // The channels' "URL" command asks the stream dialog, which offers the stations.
        QStringList offered;
        // Queued before AskURL, this timer runs once the stream dialog is active. It records the
        // offered stations, picks the second and presses OK.
        QTimer::singleShot(0, [&offered] {
            auto* dialog = qobject_cast<TFNetURLData*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* stations = dialog->findChild<QComboBox*>("CBURL");
            for (int i = 0; i < stations->count(); ++i)
                offered << stations->itemText(i);
            stations->setCurrentIndex(1);
            dialog->findChild<QPushButton*>("BOk")->click();
        });
        const auto stream = program.AskURL(nullptr);
        EXPECT_EQ(offered, QStringList({"http://one.example:8000/live", "http://two.example/listen?sid=2"}));
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->first, "http://two.example/listen?sid=2");
        EXPECT_EQ(stream->second, 15 * 60);

        // The program editor offers the combinations of the combinations window.
        TTemaData one;
        one.FileName = "/music/one.mp3";
        one.Duration = 120;
        TTemaData two = one;
        two.FileName = "/music/two.mp3";
        two.Duration = 180;
        program.AddCombination("Jingles", {one, two});
        TFProgramationEditProgram* editor = program.FProgramationEditProgram;
        // Emitting aboutToShow fills PMAddCombination as opening the menu would.
        emit editor->ItemsMenu()->aboutToShow();
        const QList<QAction*> combinations = editor->findChild<QMenu*>("PMAddCombination")->actions();
        ASSERT_EQ(combinations.size(), 1);
        EXPECT_EQ(combinations[0]->text(), "Jingles");
        combinations[0]->trigger();
        editor->findChild<QMenu*>("PMExpandCombination")->actions().value(0)->trigger();
        // Expanding the combination adds its two files after its line, so the full duration is 300
        // + 120 + 180 = 600.
        EXPECT_EQ(editor->Items(), QStringList({MakeCombLine("Jingles", 300), "/music/one.mp3", "/music/two.mp3"}));
        EXPECT_EQ(editor->FullDuration(), 600);

        // A change of language reaches the program editor too.
        folder.WriteFile("galego.lng", "[translations]\nFProgramationEditProgram.TSWhen.Caption=Cando emitir\n");
        ASSERT_TRUE(program.FMainZelmar->ApplyLanguage("galego"));
        auto* pages = program.FProgramationEditProgram->findChild<QTabWidget*>("PC");
        EXPECT_EQ(pages->tabText(0), "Cando emitir");

        // The save runs while the windows still exist, and it must leave the [netradio] section as
        // written.
        ASSERT_TRUE(program.FMainZelmar->SaveSettings());
    }
    EXPECT_EQ(TheProgram().FProgramationEditProgram, nullptr);
    EXPECT_FALSE(TheProgram().AskURL);
    EXPECT_TRUE(folder.ReadFile("Zelmarprof.ini")
                    .contains("[netradio]\r\nhttp://one.example:8000/live\r\nhttp://two.example/listen?sid=2\r\n"))
        << "the section is the operator's: the save keeps it as it was";
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    // The log is closed and its level, folder and file name cleared, so later tests do not write
    // into this temporary folder.
    CloseLogFile();
    Log.Level = LogLevelNone;
    LogFolder.clear();
    Log.FileName.clear();
}

} // namespace
