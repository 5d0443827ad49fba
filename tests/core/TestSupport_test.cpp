/*
 * Tests the test helpers themselves: the temporary program folder, the message-box recorder, the
 * tone-file makers and the small tmpfs that the full-disk tests rely on.
 */
#include "tests/support/TestSupport.h"
#include "core/MessageBoxes.h"
#include "core/ProgramFolder.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/SmallTmpfs.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

TEST(ProgramFolder, ZelmarHomeOverridesTheProgramFolder)
{
    TempProgramFolder folder;
    EXPECT_EQ(AppFolder(), folder.Path());
    // A relative path is resolved against the temporary folder, and an absolute path is returned
    // unchanged. Since Path() + "logs/" is expected, Path() ends with a separator.
    EXPECT_EQ(ResolveProgramPath("logs/"), folder.Path() + "logs/");
    EXPECT_EQ(ResolveProgramPath("/abs/x"), "/abs/x");
}

TEST(MessageBoxes, RecorderAnswersAndKeepsTexts)
{
    MessageBoxRecorder boxes;
    // Queued answers are used by the boxes in the order they open. A box with no queued answer
    // gets its default. Every box's text is recorded, including the error box's.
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
        // Each tone lasts 0.2 seconds, and a file over 100 bytes shows that real audio was
        // written.
        EXPECT_TRUE(MakeTone(folder.FilePath(name), 0.2)) << name;
        EXPECT_GT(QFileInfo(folder.FilePath(name)).size(), 100) << name;
    }
    // WMA goes through ffmpeg with the encoder given as extra arguments.
    EXPECT_TRUE(MakeToneWithFfmpeg(folder.FilePath("t.wma"), 0.2, 44100, 2, 440, {"-c:a", "wmav2"}));
}

// The full-disk tests' file system: a real tmpfs of the size asked, the test's temporary folder, and, once filled,
// full for every write that needs a block.
TEST(SmallTmpfs, IsARealSmallFileSystemThatFillsUp)
{
    // When the test is not already running on a small tmpfs, it hands itself to
    // RunThisTestOnSmallTmpfs with a 256 KiB size and returns that call's result.
    if (SmallTmpfsFolder().isEmpty())
        return RunThisTestOnSmallTmpfs(256 * 1024);
    struct statfs info {};
    ASSERT_EQ(::statfs(QFile::encodeName(SmallTmpfsFolder()).constData(), &info), 0);
    EXPECT_EQ(info.f_type, TMPFS_MAGIC);
    // Total size is blocks times block size, so 256 KiB means 262144 bytes.
    EXPECT_EQ(qint64(info.f_blocks) * qint64(info.f_bsize), 256 * 1024);
    QTemporaryDir dir;
    // A QTemporaryDir created now must land inside the small file system, or filling it would
    // prove nothing.
    ASSERT_TRUE(dir.path().startsWith(SmallTmpfsFolder())) << qPrintable(dir.path());

    ASSERT_TRUE(FillFileSystem(dir.path()));
    const int fd = ::open(QFile::encodeName(dir.filePath("one block")).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const char block[4096] = {};
    // After filling, a one-block write fails, and errno must be checked right away, before any
    // other call can change it.
    EXPECT_EQ(::write(fd, block, sizeof(block)), -1);
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}
