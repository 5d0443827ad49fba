#include "shell/ProgramExit.h"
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
