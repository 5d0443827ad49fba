/*
 * Tests the single-instance start-up from pure helpers up to two real processes. The name, framing
 * and path helpers are checked on their own, then an InstanceServer runs on the test thread while
 * a client thread sends to it. ProgramWindows start-ups are run in this process against a
 * temporary program folder, and the TwoProcesses fixture starts the built program and then further
 * instances that hand their files over. Tests that switch XDG_RUNTIME_DIR or XDG_CACHE_HOME put
 * the previous values back after the call under test. Tests that start the windows reset the log
 * globals at the end, so the next test opens a log of its own.
 */
#include "shell/uCheckPreviousInstance.h"
#include "core/HandedOverFiles.h"
#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/WindowFrames.h"
#include "core/audio/SourceLineMixer.h"
#include "core/media/PlaylistItems.h"
#include "core/uLanguage.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "library/uCombinations.h"
#include "library/uFSearchFiles.h"
#include "library/uFolders.h"
#include "players/ChannelWindow.h"
#include "shell/MixerLineControl.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uClock.h"
#include "shell/uLogo.h"
#include "shell/uMainZelmar.h"
#include "shell/uMixer.h"
#include "shell/uWindowsBar.h"
#include "tests/support/FileFaults.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace {

using startup::MachineKeptAway;
using startup::WriteSilentSettings;

// Path of the built program; SetUp checks that it can be executed, and every process start in
// these tests uses it.
QString ProgramPath()
{
    return startup::BuiltProgramPath();
}

// A socket for a connection that sends nothing; its connect waits at most a few seconds (when told to wait).
int IdleSocket(bool wait)
{
    // Without waiting the socket is non-blocking, so a connect that cannot finish at once fails
    // instead of blocking; with waiting the connect blocks.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
    // On Linux SO_SNDTIMEO also bounds a blocking connect on a Unix socket, so a full backlog
    // makes Connect fail after about three seconds instead of hanging.
    const timeval bound{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
    // The caller owns the descriptor and closes it.
    return fd;
}

bool Connect(int fd, const QString& socketFile)
{
    const QByteArray path = QFile::encodeName(socketFile);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sizeof(sun_path) - 1 bytes are copied; the address was value-initialised, so its
    // last byte stays zero as the terminator.
    std::memcpy(address.sun_path, path.constData(), size_t(qMin<qsizetype>(path.size(), sizeof(address.sun_path) - 1)));
    // True only when the connect succeeds at once; a non-blocking connect that would have to wait
    // counts as a failure.
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// True once the other end closed the connection (or anything else ended it).
bool HungUp(int fd)
{
    // The timeout of 0 checks without waiting. poll reports hang-ups and errors even though only
    // POLLIN is asked for, and the idle client never reads, so a result of 1 means an end of file,
    // an error, or data that arrived.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// Sends one frame from a thread of its own while this thread runs the events of a server living on it.
HandOverResult SendWhileServing(const QString& socketFile, const QByteArray& frame)
{
    // done is atomic because the client thread sets it while this thread reads it. result is
    // written before done and only read after the join, so it needs no atomic of its own.
    std::atomic<bool> done = false;
    HandOverResult result = HandOverResult::NotReached;
    // The server lives on this thread, so a send from this thread could not be answered until the
    // send timed out; the client runs on a thread of its own instead.
    std::thread client([&] {
        result = SendToRunningInstance(socketFile, frame, 3000);
        done = true;
    });
    // Runs this thread's events, so the server can accept and read the frame, until the client has
    // its answer.
    RunEventsUntil([&] { return done.load(); });
    // The join must come before returning, because the thread's lambda refers to done and result
    // on this stack.
    client.join();
    return result;
}

// The built program started in a temporary program folder with a private
// runtime folder of its own, on the offscreen platform.
class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message names the path that is not executable.
        ASSERT_TRUE(QFileInfo(ProgramPath()).isExecutable()) << qPrintable(ProgramPath());
        ASSERT_TRUE(runtime.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        // The program takes its home folder from this variable; the settings for the start are
        // written into that temporary folder.
        environment.insert("ZELMAR_HOME", home.path());
        WriteSilentSettings(home.path());
        // A runtime folder private to this test, so the socket of this instance is the only one
        // SocketFile can find there.
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        // The offscreen platform lets the program run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The started program leaves the machine's volumes alone.
        environment.insert("ZELMAR_MIXER", "none");
        first.setProcessEnvironment(environment);
        // The child's standard error goes to the test's own, so its messages show with a failing
        // test.
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(ProgramPath(), {});
        ASSERT_TRUE(first.waitForStarted());
        // Tests begin only once the instance takes hand-overs, not merely once its process exists.
        ASSERT_TRUE(WaitUntilAnswering());
    }

    // The running instance is ready once it takes a hand-over; an empty one
    // only brings it to the front and leaves no trace.
    bool WaitUntilAnswering()
    {
        // A file frame with an empty payload.
        const QByteArray raise = HandOver::Frame(HandOver::KindFile, QByteArray());
        // Retries with a 200 ms timeout for up to 30 s. Until the socket exists SocketFile returns
        // a ".../none" path that nothing listens on, and the send is NotReached rather than
        // Accepted.
        return RunEventsUntil(
            [&] { return SendToRunningInstance(SocketFile(), raise, 200) == HandOverResult::Accepted; }, 30000);
    }

    void TearDown() override
    {
        // Several tests already terminate or kill the instance themselves; only one still running
        // is killed here.
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished();
        }
    }

    QString SocketFile() const
    {
        const QString folder = environment.value("XDG_RUNTIME_DIR");
        QDir dir(folder);
        // The socket name is looked up by its pattern, not built. QDir::System is needed because a
        // socket is not a regular file; the first match is used.
        const QStringList sockets = dir.entryList({"zelmarprof-*.sock"}, QDir::System | QDir::Files);
        return sockets.isEmpty() ? folder + "/none" : dir.filePath(sockets.first());
    }

    // Starts a second instance and returns its exit code (-1 when it did not end in time).
    int RunSecond(const QStringList& arguments, const QString& folder, qint64* elapsedMs, QByteArray* errors = nullptr)
    {
        QProcess second;
        second.setProcessEnvironment(environment);
        // Relative arguments of the second start are taken against this folder.
        second.setWorkingDirectory(folder);
        QElapsedTimer timer;
        timer.start();
        second.start(ProgramPath(), arguments);
        // A start that does not end within 30 s gives -1 and leaves *elapsedMs untouched.
        if (!second.waitForFinished(30000))
            return -1;
        *elapsedMs = timer.elapsed();
        if (errors)
            *errors = second.readAllStandardError();
        // A crash also gives -1, so only a normal exit passes its own code through.
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // Restarts the first instance on a settings "file" that is a folder: its
    // start-up then waits on the "Error opening" box that nobody answers.
    void RestartFirstHeldByAStartUpMessage()
    {
        first.kill();
        ASSERT_TRUE(first.waitForFinished(30000));
        // A folder named like the settings file takes the file's place, so the settings cannot be
        // opened as a file.
        QFile::remove(home.filePath("Zelmarprof.ini"));
        ASSERT_TRUE(QDir(home.path()).mkdir("Zelmarprof.ini"));
        first.start(ProgramPath(), {});
        ASSERT_TRUE(first.waitForStarted());
        // Asserting an answer here requires the hand-over socket to listen although the start-up
        // still waits on its box.
        ASSERT_TRUE(WaitUntilAnswering());
    }

    QByteArray LogBytes() const
    {
        // Joins every .log file in the home's logs folder; unreadable files are skipped. The
        // callers only use contains and count, so the order of the files does not matter.
        QByteArray all;
        for (const QFileInfo& file : QDir(home.path() + "/logs").entryInfoList({"*.log"}, QDir::Files)) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }

    // The program's home folder, holding its settings and its logs folder.
    QTemporaryDir home;
    QTemporaryDir runtime;
    // Shared with every second start, so they look in the same runtime folder and find the first
    // instance's socket.
    QProcessEnvironment environment;
    // The running instance that the tests start, kill, terminate and restart.
    QProcess first;
};

} // namespace

// Each case gives an argument, the folder of the start and the bytes expected back.
TEST(InstanceArguments, MadeAbsoluteByteForByte)
{
    struct Case {
        const char* argument;
        const char* folder;
        const char* result;
    };
    // An absolute path comes back unchanged and a relative one is joined to the folder with one
    // slash. A folder that already ends in a slash gets no second one, ".." is kept as it is, and
    // non-ASCII bytes pass through untouched. An empty argument stays empty and is not turned into
    // the folder.
    for (const Case& c : {Case{"/tmp/a b/\xc3\xa4.mp3", "/home/x", "/tmp/a b/\xc3\xa4.mp3"},
                          Case{"song.mp3", "/home/x", "/home/x/song.mp3"},
                          Case{"../m/\xe4.mp3", "/home/x/", "/home/x/../m/\xe4.mp3"}, Case{"", "/home/x", ""}}) {
        EXPECT_EQ(AbsoluteArgument(c.argument, c.folder), QByteArray(c.result)) << c.argument;
    }
}

TEST(InstanceArguments, FrameLayout)
{
    // A file frame with a payload of 300 bytes.
    const QByteArray frame = HandOver::Frame(HandOver::KindFile, QByteArray(300, 'a'));
    // The frame begins with 'F' followed by the payload length in four bytes, low byte first: 300
    // is 0x012C, giving 0x2C 0x01 0x00 0x00.
    EXPECT_EQ(frame.left(5), QByteArray("F\x2c\x01\x00\x00", 5));
    // Five header bytes plus 300 bytes of payload make 305.
    EXPECT_EQ(frame.size(), 305);
}

TEST(InstanceNaming, PrivateFolderPerProgramCopy)
{
    QTemporaryDir runtime;
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The same program copy is asked for again at the end, and must get the same socket name.
    const InstanceNames one = InstanceNamesFor("/opt/zelmar/zelmarprof", "/opt/zelmar/");
    const InstanceNames copy = InstanceNamesFor("/srv/zelmar/zelmarprof", "/srv/zelmar/");
    const InstanceNames otherFolder = InstanceNamesFor("/opt/zelmar/zelmarprof", "/srv/station2/");
    EXPECT_EQ(one.folder, runtime.path());
    EXPECT_TRUE(one.error.isEmpty());
    // Both the program's path and its folder go into the socket name: another copy or another
    // folder gets a socket of its own.
    EXPECT_NE(one.socketFile, copy.socketFile);
    EXPECT_NE(one.socketFile, otherFolder.socketFile);
    // The name is stable across starts, so a later start of the same copy finds the running one.
    EXPECT_EQ(one.socketFile, InstanceNamesFor("/opt/zelmar/zelmarprof", "/opt/zelmar/").socketFile);

    // A runtime folder others can enter is not used.
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);
    QTemporaryDir cache;
    const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const InstanceNames open = InstanceNamesFor("/opt/zelmar/zelmarprof", "/opt/zelmar/");
    // The cache variable is put back as soon as the call has returned.
    qputenv("XDG_CACHE_HOME", previousCache);
    EXPECT_NE(open.folder, runtime.path());
    // The user's own cache folder stands in, not a fixed name in the shared temporary folder,
    // which another user could create first.
    EXPECT_TRUE(open.folder.startsWith(cache.path() + "/")) << qPrintable(open.folder);
    EXPECT_TRUE(open.error.isEmpty());
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the folder's place is checked itself and
    // not its target.
    ASSERT_EQ(::lstat(QFile::encodeName(open.folder).constData(), &info), 0);
    // Only the owner may enter the folder chosen in place of the runtime folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    // The runtime variable is put back for the following tests.
    qputenv("XDG_RUNTIME_DIR", previous);
}

// A socket address holds 107 bytes of path, and a user's runtime or cache folder may leave less room than a socket
// name needs (a long home or temporary folder): a later start still finds the running instance in that folder.
TEST(InstanceNaming, ALaterStartFindsTheRunningInstanceWhateverTheLengthOfItsFolder)
{
    QTemporaryDir top;
    QTemporaryDir shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    // Each folder level of 90 characters alone makes the path longer than the 107 bytes a socket
    // address holds.
    const QString deep = top.path() + "/" + QString(90, 'r') + "/" + QString(90, 's');
    ASSERT_TRUE(QDir().mkpath(deep + "/runtime"));
    ::chmod(QFile::encodeName(deep + "/runtime").constData(), 0700);
    const struct {
        const char* what;
        QString runtime;
        QString cache;
    } cases[] = {
        {"a private runtime folder", deep + "/runtime", "/proc/no-cache-here"},
        {"the cache folder in place of a runtime folder others can enter", shared.path(), deep + "/cache"},
    };
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("XDG_RUNTIME_DIR", c.runtime.toUtf8());
        qputenv("XDG_CACHE_HOME", c.cache.toUtf8());
        const InstanceNames names = InstanceNamesFor("/opt/zelmar/zelmarprof", "/opt/zelmar/");
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        qputenv("XDG_CACHE_HOME", previousCache);
        EXPECT_TRUE(names.error.isEmpty()) << qPrintable(names.error);
        // The socket name is kept inside the long folder even though the full path cannot fit a
        // socket address.
        EXPECT_TRUE(names.socketFile.startsWith(deep + "/")) << qPrintable(names.socketFile);

        SingleInstance running(names);
        // With no instance reachable, the check reports Running, and this object becomes the
        // running instance.
        ASSERT_EQ(running.CheckPreviousInstance("", 200), InstanceCheck::Running);
        QStringList received;
        // Listen must come before the later start's check, or that check would find nobody to hand
        // over to.
        ASSERT_TRUE(running.Listen([&received](const QString& path) { received << path; }));
        SingleInstance later(names);
        EXPECT_EQ(later.CheckPreviousInstance("/x/a.mp3", 5000), InstanceCheck::HandedOver);
        // The running side delivers the path while this thread's events run.
        EXPECT_TRUE(RunEventsUntil([&] { return !received.isEmpty(); }));
        EXPECT_EQ(received, QStringList{"/x/a.mp3"});
        running.StopListening();
        // Stopping removes the socket file, so the next case starts with nothing left behind.
        EXPECT_FALSE(QFileInfo::exists(names.socketFile));
    }
}

TEST(InstanceNaming, WithoutAPrivateFolderTwoInstancesStillNeverShareAProgramFolder)
{
    QTemporaryDir shared;
    QTemporaryDir programFolder;
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", shared.path().toUtf8());
    // No private runtime folder and no cache folder that can be created leave no place for a
    // socket.
    qputenv("XDG_CACHE_HOME", "/proc/no-cache-here");
    const InstanceNames names = InstanceNamesFor("/opt/zelmar/zelmarprof", programFolder.path());
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
    qputenv("XDG_CACHE_HOME", previousCache);
    // The error is set and no socket is named, but the lock file still lies in the program folder.
    EXPECT_FALSE(names.error.isEmpty());
    EXPECT_TRUE(names.socketFile.isEmpty());
    EXPECT_TRUE(names.lockFile.startsWith(programFolder.path())) << qPrintable(names.lockFile);

    // The first instance holds the lock for as long as this object lives.
    SingleInstance running(names);
    EXPECT_EQ(running.CheckPreviousInstance("/x/a.mp3", 200), InstanceCheck::Running);
    SingleInstance second(names);
    // The lock keeps a second instance from running as well. With no socket it cannot hand over,
    // so it reports NotReached.
    EXPECT_EQ(second.CheckPreviousInstance("/x/a.mp3", 200), InstanceCheck::NotReached);
}

// A server on the test's own thread, with what it was handed.
class InstanceServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listening must succeed before any test sends; the connection below collects each
        // handed-over path in order.
        ASSERT_TRUE(server.Listen(socketFile));
        QObject::connect(&server, &InstanceServer::HandedOver, [this](const QString& path) { received.append(path); });
    }

    // Members are built in the order declared: runtime exists before socketFile reads its path.
    // The server is destroyed before runtime removes the folder.
    QTemporaryDir runtime;
    const QString socketFile = runtime.path() + "/s.sock";
    InstanceServer server;
    QStringList received;
};

TEST_F(InstanceServerTest, AcceptsFramesAndRefusesOversizedOnes)
{
    auto send = [&](const QByteArray& frame) {
        return SendWhileServing(socketFile, frame) == HandOverResult::Accepted;
    };
    // A path with non-ASCII bytes is accepted and arrives decoded from UTF-8.
    EXPECT_TRUE(send(HandOver::Frame(HandOver::KindFile, "/tmp/a b/\xc3\xa4.mp3")));
    // An empty payload is also accepted and arrives as an empty string.
    EXPECT_TRUE(send(HandOver::Frame(HandOver::KindFile, "")));
    // An unknown kind byte is refused, and nothing is delivered.
    EXPECT_FALSE(send(HandOver::Frame('?', "x")));
    // A refusal is told apart from silence; an overlong frame is refused before it is sent.
    EXPECT_EQ(SendToRunningInstance(
                  socketFile, HandOver::Frame(HandOver::KindFile, QByteArray(HandOver::MaxPayload + 1, 'x')), 100),
              HandOverResult::Refused);
    // A socket path where nothing listens gives NotReached, not Refused.
    EXPECT_EQ(SendToRunningInstance(runtime.path() + "/none.sock", HandOver::Frame(HandOver::KindFile, "x"), 100),
              HandOverResult::NotReached);
    // Only the two accepted frames arrive, in the order they were sent.
    EXPECT_EQ(received, (QStringList{QString::fromUtf8("/tmp/a b/\xc3\xa4.mp3"), ""}));
}

// Connections that come while the process has no descriptor left are dropped; the socket listens on.
TEST_F(InstanceServerTest, KeepsListeningWhenTheProcessRunsOutOfDescriptors)
{
    std::vector<int> waiting;
    // The sockets are made before the descriptors run out, since making them needs descriptors
    // too.
    for (int i = 0; i < 8; ++i)
        waiting.push_back(IdleSocket(false));
    {
        const ScopedNoFreeDescriptors noneLeft;
        // The kernel queues these connections in the listening socket's backlog, so each connect
        // succeeds without the server taking it.
        for (int fd : waiting)
            ASSERT_TRUE(Connect(fd, socketFile));
        // Waits up to 30 s until every idle connection has been ended on the server's side.
        ASSERT_TRUE(RunEventsUntil([&] { return std::all_of(waiting.begin(), waiting.end(), HungUp); }, 30000));
    }
    // Closed only after the scope, when the process has descriptors again.
    for (int fd : waiting)
        ::close(fd);
    EXPECT_TRUE(QFileInfo::exists(socketFile));
    // A later hand-over is still accepted on the same socket.
    EXPECT_EQ(SendWhileServing(socketFile, HandOver::Frame(HandOver::KindFile, "/x/later.mp3")),
              HandOverResult::Accepted);
    EXPECT_EQ(received, QStringList{"/x/later.mp3"});
}

// The log the start-up opened is closed and forgotten, for the next test.
static void ForgetTheLog()
{
    // Clearing the level, folder and file name makes the next test's start-up choose and open a
    // log of its own.
    CloseLogFile();
    Log.Level = LogLevelNone;
    LogFolder.clear();
    Log.FileName.clear();
}

TEST(ProgramWindowsTest, HandOverIsLoggedAndWaitsForChannelOne)
{
    TempProgramFolder folder;
    ProgramWindows windows;
    ASSERT_TRUE(StartLog());
    Log.Level = LogLevelSimple;
    // Hand-overs queued by earlier tests are taken away, so the check below sees only this test's.
    ChannelOneHandOvers()->TakeAll();
    windows.ReceiveHandOver("/music/\xc3\xa4 b.mp3");
    // An empty path is neither queued nor logged: one entry is expected and one log line.
    windows.ReceiveHandOver("");
    const QList<HandedOverFile> expected{{QString::fromUtf8("/music/\xc3\xa4 b.mp3"), false}};
    EXPECT_EQ(ChannelOneHandOvers()->TakeAll(), expected);
    CloseLogFile();
    // The log is read after it is closed, so everything written has reached the file.
    const QByteArray log = folder.ReadFile("logs/" + QFileInfo(Log.FileName).fileName());
    EXPECT_TRUE(log.endsWith(" " + LogEvents::FileHandedOver().ValuesText().toUtf8()
                             + " File handed over: /music/\xc3\xa4 b.mp3\r\n"))
        << log.constData();
    // A single '\n' means the file holds only the one line.
    EXPECT_EQ(log.count('\n'), 1);
    Log.Level = LogLevelNone;
    LogFolder.clear();
    Log.FileName.clear();
}

TEST(ProgramWindowsTest, StartUpNamesALogFolderThatCannotBeCreated)
{
    TempProgramFolder folder;
    // A file named "logs" stands where the log folder would be created.
    folder.WriteFile("logs", "a file in the log folder's place");
    WriteSilentSettings(folder.Path());
    MachineKeptAway machine;
    // Records the texts of message boxes instead of showing them.
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_NE(windows.MainWindow(), nullptr);
        EXPECT_EQ(windows.MainWindow()->objectName(), "FUserPassword");
        ASSERT_TRUE(startup::SettingsLoaded());
        // The window the start-up treats as the main one is the one named FUserPassword, and it is
        // not shown.
        EXPECT_FALSE(windows.MainWindow()->isVisible());
        // Stream entries of the channels reach the sound engine's stream start.
        ASSERT_TRUE(TheProgram().PlayURL);
        int length = -1;
        QString error;
        // The stream call fails with an error text.
        EXPECT_FALSE(TheProgram().PlayURL(1, "ftp://127.0.0.1/x.mp3", -1, length, error, {}));
        EXPECT_EQ(error, "Can not play the file");
    }
    // Exactly one box is shown, and it names the folder that could not be created.
    ASSERT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
    EXPECT_TRUE(boxes.Texts().first().contains(folder.FilePath("logs"))) << qPrintable(boxes.Texts().first());
    EXPECT_TRUE(Log.Closed);
    Log.Level = LogLevelNone;
    LogFolder.clear();
    Log.FileName.clear();
}

TEST(ProgramWindowsTest, StartUpLinksTheSearchAndInformationWindowsAndKeepsTheSearchFolder)
{
    TempProgramFolder folder;
    WriteSilentSettings(folder.Path());
    MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        const Program& program = TheProgram();
        ASSERT_NE(program.FSearchFiles, nullptr);
        ASSERT_NE(program.FThemeInfo, nullptr);
        ASSERT_TRUE(program.ToggleSearchWindow);
        ASSERT_TRUE(program.ShowThemeInfo);
        // The first toggle shows the search window.
        program.ToggleSearchWindow();
        EXPECT_TRUE(program.FSearchFiles->isVisible());
        // "Search" of the folders, combinations and channel menus shows the open window, never hides it.
        const struct {
            QWidget* window;
            const char* item;
        } searches[] = {{program.FFolders, "PMFoldersThemeSearch"},
                        {program.FCombinations, "PMThemesSearch"},
                        {program.ChannelWindows[2], "PMThemeSearch"}};
        // Each menu's "Search" item leaves the window shown; none of them toggles it off.
        for (const auto& search : searches) {
            auto* item = search.window->findChild<QAction*>(search.item);
            ASSERT_NE(item, nullptr) << search.item;
            item->trigger();
            EXPECT_TRUE(program.FSearchFiles->isVisible()) << search.item;
        }
        program.FSearchFiles->showMinimized();
        searches[0].window->findChild<QAction*>(searches[0].item)->trigger();
        // The window leaves its minimized state through events, so they are run until it has.
        EXPECT_TRUE(RunEventsUntil([&] { return !program.FSearchFiles->isMinimized(); }));
        // The toggle, unlike the menu items, hides the window.
        program.ToggleSearchWindow();
        EXPECT_FALSE(program.FSearchFiles->isVisible());
        // A station pre-listened: its status stands clear of the player, which stays on top.
        program.PFLPlay("http://127.0.0.1:1/", lkMusicURL);
        const QWidget* pfl = nullptr;
        const QWidget* status = nullptr;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "FPFLPlayer")
                pfl = window;
            else if (window->objectName() == "FNetRadio")
                status = window;
        }
        ASSERT_TRUE(pfl && status);
        EXPECT_TRUE(pfl->isVisible() && status->isVisible());
        // The status window's frame does not overlap the player's.
        EXPECT_FALSE(pfl->frameGeometry().intersects(status->frameGeometry()));
        program.FSearchFiles->findChild<QLineEdit*>("EInitialPath")->setText("/srv/jingles/");
        // Saving writes the search window's initial path under "main"/"lastsearchdir".
        ASSERT_TRUE(program.FMainZelmar->SaveSettings());
        EXPECT_EQ(IniFile(IniFileName).ReadString("main", "lastsearchdir", ""), "/srv/jingles/");
        // The mixer window works on the registry's mixers, not the machine's.
        ASSERT_NE(program.FMixer, nullptr);
        // The mixer window's lines list the single device "Card".
        EXPECT_EQ(program.FMixer->Line().DeviceNames(), QStringList{"Card"});
    }
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    // Once the windows are destroyed, the program's links to them are reset: the function is empty
    // and the pointer is null.
    EXPECT_FALSE(TheProgram().ShowThemeInfo);
    EXPECT_EQ(TheProgram().FSearchFiles, nullptr);
    CloseLogFile();
    Log.Level = LogLevelNone;
    LogFolder.clear();
    Log.FileName.clear();
}

QWidget* TopLevelNamed(const QString& name)
{
    // First top-level widget with the given object name, or null when there is none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

TEST(ProgramWindowsTest, AFirstInstallationEndsTheSplashAndTilesTheWindowsAroundTheFolders)
{
    TempProgramFolder folder;
    WriteSilentSettings(folder.Path());
    MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        // The splash must be shown before the windows are created, for the test to see it end.
        windows.ShowSplash();
        ASSERT_NE(TopLevelNamed("FSplash"), nullptr);
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        EXPECT_EQ(TopLevelNamed("FSplash"), nullptr) << "the first settings load ends the splash";

        const TFWindowsBar* bar = TheProgram().FWindowsBar;
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The bar takes the top edge of the primary screen, at its own height.
        EXPECT_EQ(bar->geometry(), BarRect(BarEdge::Top, screen, bar->height()));
        // Each in its place, but no smaller than it keeps itself (the channel windows).
        LeastSizes least;
        // Least sizes are gathered in arrangement order, so index k of the tiling matches window k
        // of the order.
        const ArrangedWindows order = ArrangementOrder(Options.MainWindow);
        for (int k = 0; k < ArrangedWindowCount; ++k)
            least[size_t(k)] = LeastFrameSize(TheProgram().FMainZelmar->Settings().PlacedWindowOf(order[size_t(k)]));
        const auto places = TileRects(BarEdge::Top, screen, bar->height(), least);
        // Place 3 belongs to the folders window, and channel window n takes place 3 + n.
        EXPECT_EQ(TheProgram().FMainZelmar->frameGeometry(), places[3]) << "the folders take the big place";
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(TheProgram().ChannelWindows[n]->isVisible()) << n;
            EXPECT_EQ(TheProgram().ChannelWindows[n]->frameGeometry(), places[size_t(3 + n)]) << n;
        }
        // The clock has never been shown: it does not tick, nor sound the hours.
        ASSERT_NE(TheProgram().FClock, nullptr);
        EXPECT_FALSE(TheProgram().FClock->isVisible());
        // The clock was created but never shown, so it has not been started.
        EXPECT_FALSE(TheProgram().FClock->Clock().IsStarted());
    }
    ForgetTheLog();
}

TEST(ProgramWindowsTest, ALaterStartShowsTheClockItsSettingsKeepShownAndItTicks)
{
    TempProgramFolder folder;
    WriteSilentSettings(folder.Path());
    {
        IniFile settings(folder.FilePath("Zelmarprof.ini"));
        // "firstinstall" at 0 makes this a later start, which takes the clock and logo visibility
        // from the settings.
        settings.WriteString("main", "firstinstall", "0");
        settings.WriteString("Clock", "visible", "1");
        settings.WriteString("Logo", "visible", "0");
        // The settings are written out before the program reads them.
        ASSERT_TRUE(settings.UpdateFile());
    }
    MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        TFClock* clock = TheProgram().FClock;
        ASSERT_NE(clock, nullptr);
        EXPECT_TRUE(clock->isVisible());
        EXPECT_TRUE(clock->Clock().IsStarted());
        EXPECT_FALSE(TheProgram().FLogo->isVisible());
        // The displayed time begins with a digit once the clock has ticked.
        EXPECT_TRUE(RunEventsUntil([clock] { return clock->DisplayedTime().at(0).isDigit(); })) << "the clock ticks";
        // The settings window's mute box reaches the clock's hour signals.
        auto* muteBox = TheProgram().FMainZelmar->findChild<QCheckBox*>(QStringLiteral("CBHourSignals"));
        ASSERT_NE(muteBox, nullptr);
        // Toggled twice: each time Options.BeepActive is the opposite of the box, and the second
        // toggle puts the box back.
        muteBox->setChecked(!muteBox->isChecked());
        EXPECT_EQ(Options.BeepActive, !muteBox->isChecked());
        muteBox->setChecked(!muteBox->isChecked());
        EXPECT_EQ(Options.BeepActive, !muteBox->isChecked());
        // A new language reaches the clock and the windows bar.
        const std::vector<TLanguage*> translated = TheProgram().Languages.Languages();
        // The clock's and the bar's language objects are among the program's languages, so a
        // change of language reaches them.
        EXPECT_NE(std::find(translated.begin(), translated.end(), clock->LangClock()), translated.end());
        EXPECT_NE(std::find(translated.begin(), translated.end(), TheProgram().FWindowsBar->LangWindowsBar()),
                  translated.end());
    }
    ForgetTheLog();
}

TEST_F(TwoProcesses, SecondStartHandsItsFileOverAndEnds)
{
    QTemporaryDir work;
    qint64 elapsed = 0;
    const QByteArray path = "/tmp/a b/\xc3\xa4.mp3";
    // The second start hands its path over, ends with 0 and takes under two seconds.
    EXPECT_EQ(RunSecond({QString::fromUtf8(path)}, work.path(), &elapsed), 0);
    EXPECT_LT(elapsed, 2000);
    // The first instance writes its log in its own time, so the test waits for the line.
    EXPECT_TRUE(RunEventsUntil([&] { return LogBytes().contains(path); }));
    EXPECT_TRUE(LogBytes().contains("File handed over: " + path + "\r\n"));

    // A relative name is made absolute by the start that received it.
    EXPECT_EQ(RunSecond({QString::fromUtf8("rel \xc3\xbc.mp3")}, work.path(), &elapsed), 0);
    // The running instance logs it once its main thread takes it from the hand-over thread.
    EXPECT_TRUE(RunEventsUntil([&] {
        // The name written is the second start's working folder, in file-name bytes, joined to the
        // relative argument.
        return LogBytes().contains("File handed over: " + QFile::encodeName(work.path()) + "/rel \xc3\xbc.mp3\r\n");
    }));

    // Without an argument the running instance only comes to the front.
    // (The channel may still be logging the handed-over files it cannot play.)
    EXPECT_EQ(RunSecond({}, work.path(), &elapsed), 0);
    EXPECT_LT(elapsed, 2000);
    // A start without an argument adds no hand-over line: the count stays at the two files.
    EXPECT_EQ(LogBytes().count("File handed over: "), 2);

    // Told to stop, the running instance ends cleanly and leaves no socket behind.
    const QString socketFile = SocketFile();
    // terminate sends SIGTERM, which must end the instance with exit code 0 and the socket file
    // removed.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socketFile));

    // The next start is a running instance again.
    first.start(ProgramPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    EXPECT_TRUE(WaitUntilAnswering());
}

// The user's runtime and cache folders deep in a long folder leave a socket address no room for their path.
TEST_F(TwoProcesses, ASecondStartHandsItsFileOverWhateverTheLengthOfTheUsersFolders)
{
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));
    // Levels of 60 characters under the test's runtime folder make the user's folders too long for
    // a socket address.
    const QString deep = runtime.path() + "/" + QString(60, 'r') + "/" + QString(60, 's');
    for (const char* folder : {"/runtime", "/cache"}) {
        ASSERT_TRUE(QDir().mkpath(deep + folder));
        ::chmod(QFile::encodeName(deep + folder).constData(), 0700);
    }
    // The first instance is started again on the deep folders; the second start inherits them
    // through the shared environment.
    environment.insert("XDG_RUNTIME_DIR", deep + "/runtime");
    environment.insert("XDG_CACHE_HOME", deep + "/cache");
    first.setProcessEnvironment(environment);
    first.start(ProgramPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitUntilAnswering());
    QTemporaryDir work;
    qint64 elapsed = 0;
    QByteArray errors;
    // A failing start prints its standard error.
    EXPECT_EQ(RunSecond({"/x/deep.mp3"}, work.path(), &elapsed, &errors), 0) << errors.constData();
    EXPECT_TRUE(RunEventsUntil([&] { return LogBytes().contains("File handed over: /x/deep.mp3"); }));
}

TEST_F(TwoProcesses, CrashedInstanceLeavesNothingInTheWay)
{
    // A killed process gets no chance to remove its socket or lock file.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));
    // Socket and lock files of the killed process are still there; a new start takes over.
    first.start(ProgramPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    // The new start must answer although the files of the killed one were left behind.
    ASSERT_TRUE(WaitUntilAnswering());
    QTemporaryDir work;
    qint64 elapsed = 0;
    EXPECT_EQ(RunSecond({"/x/after crash.mp3"}, work.path(), &elapsed), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return LogBytes().contains("/x/after crash.mp3"); }));
}

TEST_F(TwoProcesses, AStartWhileTheFirstIsStillStartingIsKeptAndASignalStillEndsIt)
{
    RestartFirstHeldByAStartUpMessage();
    QTemporaryDir work;
    qint64 elapsed = 0;
    // The hand-over is taken and kept while the first instance's start-up waits on its box.
    EXPECT_EQ(RunSecond({"/x/during start-up.mp3"}, work.path(), &elapsed), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return LogBytes().contains("File handed over: /x/during start-up.mp3"); }, 30000));
    // Told to stop while the start-up box waits for an answer, it ends.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(TwoProcesses, ABurstOfStartsHandsEveryFileOver)
{
    QTemporaryDir work;
    constexpr int Starts = 50;
    std::vector<std::unique_ptr<QProcess>> seconds;
    // All starts run at the same time; none is waited for before the next one begins.
    for (int i = 0; i < Starts; ++i) {
        auto second = std::make_unique<QProcess>();
        second->setProcessEnvironment(environment);
        second->setWorkingDirectory(work.path());
        second->start(ProgramPath(), {QStringLiteral("/burst/%1.mp3").arg(i)});
        seconds.push_back(std::move(second));
    }
    for (auto& second : seconds) {
        ASSERT_TRUE(second->waitForFinished(60000));
        // Every start must end with 0; its standard error is printed if it does not.
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().constData();
    }
    // Exactly Starts lines of burst hand-overs must appear, none lost and none twice.
    ASSERT_TRUE(RunEventsUntil([&] { return LogBytes().count("File handed over: /burst/") == Starts; }, 30000))
        << LogBytes().count("File handed over: /burst/");
    for (int i = 0; i < Starts; ++i)
        EXPECT_TRUE(LogBytes().contains(QStringLiteral("/burst/%1.mp3\r\n").arg(i).toUtf8())) << i;
}

TEST_F(TwoProcesses, ARefusedFileIsReportedAsRefusedAndShownShort)
{
    QTemporaryDir work;
    qint64 elapsed = 0;
    QByteArray errors;
    // The name is 70 × 1024 characters plus six: too long to hand over, so the start ends with 1.
    const QString huge = "/" + QString(70 * 1024, 'x') + ".mp3";
    EXPECT_EQ(RunSecond({huge}, work.path(), &elapsed, &errors), 1);
    EXPECT_TRUE(errors.contains("refused")) << errors.left(400).constData();
    // The report is kept under 1000 bytes, so the huge name is not printed in full.
    EXPECT_LT(errors.size(), 1000);
}

// A burst of idle connections, more than the running instance has file descriptors, neither closes its hand-over
// socket nor takes the descriptors the program needs: starts during and after the burst hand their files over.
TEST_F(TwoProcesses, ABurstOfIdleConnectionsBeyondTheDescriptorLimitLeavesTheHandOverOpen)
{
    constexpr rlim_t Limit = 256;
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    // The modifier runs in the child before the program starts, so only the new instance is
    // limited to 256 descriptors.
    first.setChildProcessModifier([] {
        const rlimit limit{Limit, Limit};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    first.start(ProgramPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitUntilAnswering());
    std::vector<int> idle;
    // Up to twice the limit of blocking connects; the loop stops at the first one that fails, once
    // the backlog is full and its three seconds have passed.
    for (rlim_t i = 0; i < 2 * Limit; ++i) {
        idle.push_back(IdleSocket(true));
        if (!Connect(idle.back(), SocketFile()))
            break; // nobody takes connections any more
    }
    QTemporaryDir work;
    qint64 elapsed = 0;
    // This start runs while all the idle connections are still open.
    EXPECT_EQ(RunSecond({"/x/during the burst.mp3"}, work.path(), &elapsed), 0);
    // Closing the idle connections frees whatever descriptors the instance holds for them.
    for (int fd : idle)
        ::close(fd);
    EXPECT_EQ(RunSecond({"/x/after the burst.mp3"}, work.path(), &elapsed), 0);
    // Both hand-overs, during and after the burst, must reach the log.
    EXPECT_TRUE(RunEventsUntil([&] {
        return LogBytes().contains("File handed over: /x/during the burst.mp3")
               && LogBytes().contains("File handed over: /x/after the burst.mp3");
    }));
}
