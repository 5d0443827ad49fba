// The program ended and started anew on the same program folder, in this
// process: what the operator put into the tren blocks and the combinations
// is there again, and what windows never shown hold is saved as it was read.

#include "core/IniFile.h"
#include "core/LibraryDrag.h"
#include "core/Program.h"
#include "core/uLog.h"
#include "core/uZelmarGeneral.h"
#include "library/uFSearchFiles.h"
#include "players/ChannelWindow.h"
#include "players/TrenListBox.h"
#include "players/uTren.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramWindows.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

using startup::MachineKeptAway;
using startup::WriteSilentSettings;

// The first block is one session and the second is a new start on the same folder. The first ends
// with ShutDownProgram before its windows go, so the second can find only what the first left in
// that folder.
TEST(ProgramRestartTest, TrenBlocksAndCombinationsAreThereAgain)
{
    TempProgramFolder folder;
    WriteSilentSettings(folder.Path());
    const QStringList files{folder.FilePath("one.wav"), folder.FilePath("two.wav")};
    // Two stereo 16-bit tones at 44100 Hz, 1 s and 2 s long. The second's length matches the
    // Duration of 2 given to the combination entry below.
    ASSERT_TRUE(MakeTone(files[0], 1, 44100, 2, 440, {"-b", "16"})
                && MakeTone(files[1], 2, 44100, 2, 440, {"-b", "16"}));
    // The machine and the box recorder outlive both sessions, so a box raised in either one shows
    // up in the check at the end.
    MachineKeptAway machine;
    MessageBoxRecorder boxes;
    // The block is moved to this rectangle so the restart can be shown to give back its geometry
    // as well as its entries.
    const QRect place(60, 70, 240, 180);
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        ASSERT_NE(TheProgram().ChannelWindows[1], nullptr);
        TFTren* block = TheProgram().ChannelWindows[1]->Tren(1);
        ASSERT_NE(block, nullptr);
        // The files arrive as a drag from the search list would: an enter event first, then the
        // drop, both at (5, 5) in the list's viewport.
        const std::unique_ptr<QMimeData> mime(MakeLibraryDragMime({LibraryDragSource::SearchList, files}));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(block->List()->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(block->List()->viewport(), &drop);
        // Both files must be in the block before the restart, or the comparison after it would
        // prove nothing.
        ASSERT_EQ(block->Block().Count(), 2);
        block->setGeometry(place);
        TTemaData entry;
        entry.FileName = files[1];
        entry.Duration = 2;
        // AddCombination is called as a function, so it is checked to be set before the call
        // below.
        ASSERT_TRUE(TheProgram().AddCombination);
        TheProgram().AddCombination("Saved", {entry});
        ShutDownProgram();
    }
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        ASSERT_NE(TheProgram().ChannelWindows[1], nullptr);
        const TFTren* block = TheProgram().ChannelWindows[1]->Tren(1);
        ASSERT_NE(block, nullptr);
        QStringList kept;
        for (const TTemaData& entry : block->Block().Entries())
            kept << entry.FileName;
        // The comparison is on the whole list, so the files must come back in the order they were
        // dropped, not just be present.
        EXPECT_EQ(kept, files);
        EXPECT_EQ(block->geometry(), place);
        QStringList found, durations;
        ASSERT_TRUE(TheProgram().CombinationFiles);
        // CombinationFiles fills the two lists; durations come back as text, so the Duration of 2
        // reads as "2".
        EXPECT_TRUE(TheProgram().CombinationFiles("Saved", found, durations));
        EXPECT_EQ(found, QStringList{files[1]});
        EXPECT_EQ(durations, QStringList{"2"});
    }
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    // Log, LogFolder and the log's file name are globals that outlive both sessions, so they are
    // reset here by hand.
    CloseLogFile();
    Log.Level = LogLevelNone;
    LogFolder.clear();
    Log.FileName.clear();
}

// The save takes a few values from windows (the search's start folder, the
// players' volumes). A window the operator never opened in the session holds
// only its design value: the value read must be saved, not that one.
TEST(ProgramRestartTest, WindowsNeverShownKeepTheValuesRead)
{
    TempProgramFolder folder;
    WriteSilentSettings(folder.Path());
    // One setting written before the start and expected unchanged in the file after the save.
    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    // The search's start folder and the volumes of the monitor and the three channels: the values
    // taken from windows at the save.
    const Key kept[] = {
        {"main", "lastsearchdir", "/srv/jingles/"},
        {"PFL", "volume", "80"},
        {"channel1", "volume", "65"},
        {"channel2", "volume", "35"},
        {"channel3", "volume", "45"},
    };
    {
        IniFile settings(folder.FilePath("Zelmarprof.ini"));
        // With firstinstall=0 the start reads the file as one saved before. Channels 2 and 3 are
        // marked hidden so their windows stay unshown all session.
        settings.WriteString("main", "firstinstall", "0");
        for (const char* hidden : {"channel2", "channel3"})
            settings.WriteString(hidden, "visible", "0");
        for (const Key& k : kept)
            settings.WriteString(k.section, k.key, k.value);
        // UpdateFile puts the writes on disk; without it the program would start from the silent
        // settings alone.
        ASSERT_TRUE(settings.UpdateFile());
    }
    MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        // These preconditions make sure the saved values come from windows that were never shown.
        ASSERT_FALSE(TheProgram().FSearchFiles->isVisible());
        ASSERT_FALSE(TheProgram().ChannelWindows[2]->isVisible());
        // The save runs inside the block while the windows still exist.
        ASSERT_TRUE(TheProgram().FMainZelmar->SaveSettings());
    }
    const IniFile saved(folder.FilePath("Zelmarprof.ini"));
    for (const Key& k : kept)
        EXPECT_EQ(saved.ReadString(k.section, k.key, "(none)"), QString(k.value)) << k.section << " " << k.key;
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    CloseTestLog();
}
