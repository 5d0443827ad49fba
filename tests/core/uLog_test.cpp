/*
 * Checks the program's log. StartLog creates a logs folder inside the program folder and opens a
 * file named after the current day. WriteLogLine and WriteLog append CRLF-ended lines that
 * Log.Level filters. CloseLogFile, ClearLogFile and ViewLogFile manage the file. The fixture
 * installs a Program on a clock the test sets, so file names and line stamps are known, and starts
 * the log before each test. ResetLog restores the global Log state afterwards. Further tests cover
 * the desktop opener's failure texts, lines written from other threads, and write failures.
 */
#include "core/uLog.h"
#include "core/DesktopOpener.h"
#include "core/Program.h"
#include "core/WallClock.h"
#include "core/uZelmarGeneral.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>

namespace {

// Log and LogFolder are globals shared by every test in the process, so each field a test can
// change is put back here.
void ResetLog()
{
    CloseLogFile();
    Log.FileName.clear();
    Log.Level = LogLevelNone;
    Log.FlushEachLine = false;
    Log.OpenFailed = false;
    Log.WriteFailed = false;
    LogFolder.clear();
}

// A wall clock that shows whatever time the test sets.
class SetClock : public WallClock {
public:
    QDateTime now;
    QDateTime Now() const override { return now; }
};

// The returned Program refers to the clock, so the clock must outlive it. The fixture ensures this
// by declaring clock before program.
Program WithClock(WallClock& clock)
{
    Program program;
    program.Clock = &clock;
    return program;
}

// A started log in a temporary program folder, on a clock the test sets.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file name is the clock's day, month and two-digit year, so this time gives the
        // 070324.log that the tests read.
        now = QDateTime(QDate(2024, 3, 7), QTime(10, 20, 30));
        ASSERT_TRUE(StartLog());
        // Level Simple, so the level 1 lines the tests write are kept.
        Log.Level = LogLevelSimple;
    }

    void TearDown() override { ResetLog(); }

    QStringList FileLines(const QString& name) const
    {
        QFile file(folder.FilePath("logs/" + name));
        // A file that does not exist gives no lines instead of failing the test.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        // Every line ends in CRLF. The last CRLF is cut before splitting so the split gives no
        // trailing empty entry.
        EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
        text.chop(2);
        return text.isEmpty() ? QStringList() : text.split("\r\n");
    }

    // The date and time prefix that every line begins with.
    QString Stamp() const { return LogDateText(now) + " " + LogTimeText(now); }

    TempProgramFolder folder;
    SetClock clock;
    ScopedProgram program{WithClock(clock)};
    // A reference to the clock's time, so assigning to now moves the time the log sees.
    QDateTime& now = clock.now;
};

} // namespace

TEST_F(LogTest, DailyFileInTheCreatedLogFolder)
{
    EXPECT_EQ(LogFolder, folder.FilePath("logs/"));
    EXPECT_EQ(Log.FileName, folder.FilePath("logs/070324.log"));
    EXPECT_TRUE(QFileInfo::exists(Log.FileName));
    EXPECT_FALSE(Log.Closed);
    EXPECT_TRUE(Log.FlushEachLine);
}

TEST_F(LogTest, LineFormatWithoutMemo)
{
    WriteLogLine(1, -1, -1, -1, -1, "Hot key: no jingle");
    // Line breaks in the text become single spaces, so "two\r\nlines\nand" is written as "two
    // lines and". Printf-like markers stay as literal text.
    WriteLogLine(1, 0, 10, 100, 2, "two\r\nlines\nand %s %d");
    EXPECT_EQ(FileLines("070324.log"),
              (QStringList{Stamp() + " -1 -1 -1 -1 Hot key: no jingle", Stamp() + " 0 10 100 2 two lines and %s %d"}));
}

TEST_F(LogTest, LevelsDecideWhatIsWritten)
{
    struct Case {
        int logLevel;
        int messageLevel;
        bool written;
    };
    // Traced: levels 0 and 5 write nothing, level -1 writes even a level 3 message, and levels 1
    // and 2 write messages up to their own level.
    const Case cases[] = {{1, 1, true},  {1, 2, false}, {2, 2, true},  {2, 1, true},
                          {2, 3, false}, {0, 1, false}, {-1, 3, true}, {5, 1, false}};
    QStringList memo;
    const auto connection =
        QObject::connect(LogLines(), &LogLineSignal::LineWritten, [&memo](const QString& line) { memo.append(line); });
    int expected = 0;
    for (const Case& c : cases) {
        Log.Level = c.logLevel;
        WriteLog(c.messageLevel, QString("line %1 %2").arg(c.logLevel).arg(c.messageLevel));
        expected += c.written ? 1 : 0;
        EXPECT_EQ(FileLines("070324.log").size(), expected) << c.logLevel << " " << c.messageLevel;
        EXPECT_EQ(memo.size(), expected) << c.logLevel << " " << c.messageLevel;
    }
    // Disconnected before memo, which the slot captures, goes out of scope.
    QObject::disconnect(connection);
    EXPECT_EQ(memo.last(), "line -1 3");
}

TEST_F(LogTest, MidnightSwitchesToTheNewDaysFile)
{
    // One second before midnight and one second after: the second line must go to the new day's
    // file, and Log.FileName must follow it.
    now = QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59));
    WriteLogLine(1, 0, 16, 112, -1, "before");
    now = QDateTime(QDate(2024, 3, 8), QTime(0, 0, 1));
    WriteLogLine(1, 0, 16, 112, -1, "after");
    EXPECT_EQ(FileLines("070324.log").size(), 1);
    EXPECT_TRUE(FileLines("070324.log").first().endsWith("before"));
    EXPECT_EQ(FileLines("080324.log"), QStringList{Stamp() + " 0 16 112 -1 after"});
    EXPECT_EQ(Log.FileName, folder.FilePath("logs/080324.log"));
}

TEST_F(LogTest, FailedOpenIsRetriedAtTheNextLine)
{
    CloseLogFile();
    QDir(folder.FilePath("logs")).removeRecursively();
    // A plain file named logs stops the folder from being created. Moving the clock to the next
    // day forces a new file to be opened.
    folder.WriteFile("logs", "a file where the folder should be");
    now = now.addDays(1);
    WriteLogLine(1, 0, 0, 0, 0, "lost while the folder is blocked");
    // The line is lost and the log stays closed, but the next line tries to open the file again.
    EXPECT_TRUE(Log.Closed);

    QFile::remove(folder.FilePath("logs"));
    WriteLogLine(1, 0, 0, 0, 0, "written again");
    EXPECT_FALSE(Log.Closed);
    EXPECT_EQ(FileLines("080324.log"), QStringList{Stamp() + " 0 0 0 0 written again"});
}

TEST_F(LogTest, StartReportsAFolderThatCannotBeCreated)
{
    CloseLogFile();
    QDir(folder.FilePath("logs")).removeRecursively();
    folder.WriteFile("logs", "not a folder");
    QString error;
    EXPECT_FALSE(StartLog(&error));
    EXPECT_TRUE(error.contains(folder.FilePath("logs"))) << qPrintable(error);
    EXPECT_TRUE(Log.Closed);
}

TEST_F(LogTest, ClearStartsTheFileAnew)
{
    WriteLogLine(1, 0, 0, 0, 0, "old");
    // Clearing empties the day's file; the next line then starts it afresh.
    ASSERT_TRUE(ClearLogFile());
    EXPECT_TRUE(FileLines("070324.log").isEmpty());
    WriteLogLine(1, 0, 0, 0, 0, "new");
    EXPECT_EQ(FileLines("070324.log"), QStringList{Stamp() + " 0 0 0 0 new"});
}

TEST_F(LogTest, CloseStopsWritingAndAppendsOnReopen)
{
    WriteLogLine(1, 0, 0, 0, 0, "first");
    // After closing, lines are dropped. Starting again appends to the day's file instead of
    // emptying it, so the count becomes two.
    ASSERT_TRUE(CloseLogFile());
    WriteLogLine(1, 0, 0, 0, 0, "after close");
    EXPECT_EQ(FileLines("070324.log").size(), 1);
    ASSERT_TRUE(StartLog());
    Log.Level = LogLevelSimple;
    WriteLogLine(1, 0, 0, 0, 0, "second run");
    EXPECT_EQ(FileLines("070324.log").size(), 2);
}

TEST_F(LogTest, ViewingReportsAViewerThatCannotStart)
{
    MessageBoxRecorder boxes;
    const QByteArray path = qgetenv("PATH");
    // With PATH pointing at an empty folder, no opener program can be found. PATH is restored
    // right after the call.
    qputenv("PATH", folder.Path().toUtf8());
    ViewLogFile();
    qputenv("PATH", path);
    // The failure is reported through the event loop, so the test processes events until a message
    // box has been recorded.
    ASSERT_TRUE(RunEventsUntil([&boxes] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"Error launching the external application\n\nThe log " + Log.FileName
                                         + " cannot be shown: the desktop's opener xdg-open is not installed."});
}

// What the desktop's opener says when it fails becomes what the operator reads.
TEST(DesktopOpener, AFailureSaysWhatWasMissing)
{
    const struct {
        const char* errors;
        bool started;
        const char* reason;
    } cases[] = {
        {"/usr/bin/xdg-open: 811: x-terminal-emulator: not found\n", true, "this machine has no x-terminal-emulator"},
        {"/usr/bin/xdg-open: 882: x-www-browser: not found\n/usr/bin/xdg-open: 882: firefox: not found\n"
         "xdg-open: no method available for opening 'x.log'\n",
         true, "this machine has none of x-www-browser, firefox"},
        {"gio: file:///x.log: No application is registered as handling this file\n", true,
         "gio: file:///x.log: No application is registered as handling this file"},
        {"", true, "the desktop has no program for it"},
        {"", false, "the desktop's opener xdg-open is not installed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopOpenFailure(c.errors, c.started), c.reason) << c.errors;
}

TEST_F(LogTest, LinesFromOtherThreadsAreWrittenByTheMainThread)
{
    std::thread worker([] { WriteLogLine(1, 1, 2, -1, -1, "from a worker"); });
    worker.join();
    // A line from another thread reaches the file only once the main thread processes its events.
    EXPECT_TRUE(FileLines("070324.log").isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(FileLines("070324.log"), QStringList{Stamp() + " 1 2 -1 -1 from a worker"});
}

TEST_F(LogTest, LinesThatCannotBeWrittenAreReportedOnce)
{
    QStringList warnings;
    // Static, because qInstallMessageHandler takes a plain function pointer and the lambda
    // therefore cannot capture warnings.
    static QStringList* captured = nullptr;
    captured = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                captured->append(text);
        });
    {
        // A file size limit of zero makes writes fail as on a full disk. Three failures give one
        // warning, the successful line rearms it, and the next failure warns again, for two
        // warnings in all.
        const ScopedFileSizeLimit fullDisk(0);
        for (int i = 0; i < 3; ++i)
            WriteLogLine(LogLevelSimple, 0, -1, -1, -1, "lost");
    }
    WriteLogLine(LogLevelSimple, 0, -1, -1, -1, "kept");
    {
        const ScopedFileSizeLimit fullDisk(0);
        WriteLogLine(LogLevelSimple, 0, -1, -1, -1, "lost again");
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 2) << qPrintable(warnings.join('\n'));
    EXPECT_TRUE(warnings[0].contains(Log.FileName)) << qPrintable(warnings[0]);
}

TEST(LogUnstarted, WritesNothingAnywhere)
{
    TempProgramFolder folder;
    const QString previous = QDir::currentPath();
    // The current folder is moved to an empty temporary folder so that a file written there by
    // mistake would show.
    QDir::setCurrent(folder.Path());
    Log.Level = LogLevelEverything;
    WriteLogLine(1, 0, 0, 0, 0, "too early");
    QDir::setCurrent(previous);
    ResetLog();
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}
