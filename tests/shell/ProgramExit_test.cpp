// The operator's exit: asked first, and never the end of what could not be saved unless the operator wants it so.
#include "shell/ProgramExit.h"
#include "core/IniFile.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "shell/ProgramWindows.h"
#include "tests/support/FileFaults.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ProgramExit, AsksFirstAndNoKeepsTheProgramRunning)
{
    MessageBoxRecorder boxes;
    boxes.QueueAnswer(MbNo);
    EXPECT_FALSE(RequestProgramExit());
    ASSERT_EQ(boxes.Texts(), QStringList{"Ok to exit?"});
    EXPECT_EQ(boxes.Requests().front().defaultButton, MbNo);
}

// A save that fails at the exit (here a file grown past what the process may write) stops the exit: the program runs
// on with everything set in the session, and the next exit, once the cause is gone, saves it. Or the operator, asked
// once with the file and the reason, ends it all the same.
TEST(ProgramExit, AFailedSaveKeepsTheProgramRunningUnlessTheOperatorEndsItAllTheSame)
{
    for (const bool endAllTheSame : {false, true}) {
        SCOPED_TRACE(endAllTheSame ? "ended all the same" : "kept running");
        TempProgramFolder folder;
        startup::WriteSilentSettings(folder.Path());
        startup::MachineKeptAway machine;
        MessageBoxRecorder boxes;
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        const QByteArray before = folder.ReadFile("Zelmarprof.ini");
        Options.BeepNumber = 9;
        {
            const ScopedFileSizeLimit fullDisk(16);
            boxes.QueueAnswer(MbYes); // "Ok to exit?"
            boxes.QueueAnswer(endAllTheSame ? MbYes : MbNo);
            EXPECT_EQ(RequestProgramExit(), endAllTheSame);
        }
        ASSERT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
        EXPECT_TRUE(boxes.Texts()[1].contains("Error saving " + folder.FilePath("Zelmarprof.ini") + ": "))
            << qPrintable(boxes.Texts()[1]);
        EXPECT_TRUE(boxes.Texts()[1].endsWith("End it all the same?")) << qPrintable(boxes.Texts()[1]);
        const MessageBoxRequest& question = boxes.Requests().back();
        EXPECT_EQ(question.kind, MessageBoxKind::Question);
        EXPECT_EQ(question.defaultButton, MbNo);
        EXPECT_EQ(question.parent, TheProgram().FMainZelmar);
        EXPECT_EQ(folder.ReadFile("Zelmarprof.ini"), before);
        boxes.Clear();
        boxes.QueueAnswer(MbYes);
        EXPECT_TRUE(RequestProgramExit());
        ShutDownProgram();
        // Once ended, the program asks and saves no more; kept running, its next exit saves.
        EXPECT_EQ(boxes.Texts(), endAllTheSame ? QStringList() : QStringList{"Ok to exit?"});
        if (endAllTheSame) {
            EXPECT_EQ(folder.ReadFile("Zelmarprof.ini"), before);
        } else {
            EXPECT_EQ(IniFile(folder.FilePath("Zelmarprof.ini")).ReadInteger("main", "beepnumber", 0), 9);
        }
        CloseTestLog();
        startup::RunTheApplicationLoopAgain();
    }
}
