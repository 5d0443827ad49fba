#include "tests/support/TestSupport.h"
#include "core/MessageBoxes.h"
#include "core/ProgramFolder.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <QFileInfo>

TEST(ProgramFolder, ZelmarHomeOverridesTheProgramFolder)
{
    TempProgramFolder folder;
    EXPECT_EQ(AppFolder(), folder.Path());
    EXPECT_EQ(ResolveProgramPath("logs/"), folder.Path() + "logs/");
    EXPECT_EQ(ResolveProgramPath("/abs/x"), "/abs/x");
}

TEST(MessageBoxes, RecorderAnswersAndKeepsTexts)
{
    MessageBoxRecorder boxes;
    boxes.QueueAnswer(MbYes);
    EXPECT_TRUE(AskYesNo("Ok to exit?"));
    EXPECT_FALSE(AskYesNo("Again?")); // no queued answer: the default, No
    ShowError("Error opening x");
    EXPECT_EQ(boxes.Texts(), (QStringList{"Ok to exit?", "Again?", "Error opening x"}));
}

TEST(AudioFixtures, ToolsMakeTheFormatsTestsNeed)
{
    TempProgramFolder folder;
    for (const char* name : {"t.wav", "t.mp3", "t.ogg"}) {
        EXPECT_TRUE(MakeTone(folder.FilePath(name), 0.2)) << name;
        EXPECT_GT(QFileInfo(folder.FilePath(name)).size(), 100) << name;
    }
    EXPECT_TRUE(MakeToneWithFfmpeg(folder.FilePath("t.wma"), 0.2, 44100, 2, 440, {"-c:a", "wmav2"}));
}
