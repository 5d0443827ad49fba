// Files the desktop queues ("zelmarprof --enqueue FILE...", as the desktop
// entry's "Enqueue" action starts it) reach channel 1 of the running program
// through its hand-over socket. This test process is the running program:
// it takes the lock and listens under the names the built program computes
// for the same program folder, and a second process is the real program.

#include "core/HandedOverFiles.h"
#include "core/ProgramFolder.h"
#include "players/ChannelHandOver.h"
#include "shell/ProgramWindows.h"
#include "shell/uCheckPreviousInstance.h"
#include "tests/players/ChannelTestRig.h"
#include "tests/support/ProgramStartUp.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

using namespace channeltest;

namespace {

QString BuiltProgram()
{
    return QFileInfo(qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR") + QStringLiteral("/zelmarprof"))
        .canonicalFilePath();
}

class DesktopHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(BuiltProgram().isEmpty());
        ASSERT_TRUE(runtime.isValid());
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        instance.emplace(InstanceNamesFor(QFile::encodeName(BuiltProgram()), AppFolder()));
        ASSERT_EQ(instance->CheckPreviousInstance(QByteArray(), 200), InstanceCheck::Running);
        ASSERT_TRUE(instance->Listen([this](const QString& path) { windows.ReceiveHandOver(path); },
                                     [this](const QString& macros) { windows.ReceiveMacros(macros); },
                                     [this](const QString& path) { windows.ReceiveQueuedFile(path); }));
        // Channel 1 takes what waits for it, as its window does once the settings are loaded.
        ChannelOneHandOvers()->TakeAll();
        connection = QObject::connect(ChannelOneHandOvers(), &HandedOverFiles::FileAdded,
                                      [this] { TakeHandedOverFiles(*rig.channel, ChannelOneHandOvers()->TakeAll()); });
    }

    void TearDown() override
    {
        QObject::disconnect(connection);
        instance.reset();
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
    }

    // The built program started with these arguments; its exit code.
    int RunProgram(const QStringList& arguments)
    {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZELMAR_HOME", rig.folder.Path());
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(rig.folder.Path());
        second.start(BuiltProgram(), arguments);
        // Its answer comes from this thread's event loop.
        if (!RunEventsUntil([&] { return second.state() == QProcess::NotRunning; }))
            return -1;
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const TTemaData& entry : rig.channel->Entries())
            titles << entry.Title;
        return titles;
    }

    ChannelRig rig;
    QTemporaryDir runtime;
    QByteArray previousRuntime;
    ProgramWindows windows;
    std::optional<SingleInstance> instance;
    QMetaObject::Connection connection;
};

TEST_F(DesktopHandOverTest, ASecondStartQueuesItsFilesOnChannelOneInOrder)
{
    rig.Tone("a.wav", 3, 440);
    rig.Tone("b.wav", 3, 660);
    rig.Tone("quo\"te.wav", 3, 550);
    rig.Tone("c.wav", 3, 770);
    // Relative names are made absolute by the start that sends them; a missing
    // file is left out. A name no macro can carry travels on its own, in its place.
    EXPECT_EQ(RunProgram({"--enqueue", "a.wav", "missing.mp3", "quo\"te.wav", "c.wav", rig.folder.FilePath("b.wav")}),
              0);
    ASSERT_TRUE(RunEventsUntil([&] { return rig.channel->Count() == 4; }));
    EXPECT_EQ(Titles(), (QStringList{"a.wav", "quo\"te.wav", "c.wav", "b.wav"}));
    // Queued files are only appended: the idle channel stays idle.
    rig.Run(0.2);
    EXPECT_FALSE(rig.channel->OnAir());
    EXPECT_EQ(rig.LinesWith("File handed over: " + rig.folder.FilePath("a.wav")).size(), 1u);
    EXPECT_EQ(rig.LinesWith("File handed over: " + rig.folder.FilePath("quo\"te.wav")).size(), 1u);
}

// A second start hands a file to channel 1 in every state an operator leaves it in. Whatever stands in the list
// before the file plays in its turn, the file after it, and the list, played through to its end, started every entry
// in order: none passed over, none deleted unheard.
TEST_F(DesktopHandOverTest, ASecondStartMovesTheChannelOnFromWhereItStandsAndEveryEntryPlaysInOrder)
{
    const QString a = rig.Tone("a.wav", 0.5, 440);
    const QString b = rig.Tone("b.wav", 0.5, 550);
    const QString q1 = rig.Tone("q1.wav", 0.5, 660);
    const QString q2 = rig.Tone("q2.wav", 0.5, 770);
    const QString p = rig.Tone("p.wav", 0.5, 880);
    const QString p2 = rig.Tone("p2.wav", 0.5, 990);
    ChannelPlayer& channel = *rig.channel;
    const auto startA = [&] {
        channel.AddItem(a, true);
        channel.AddItem(b, true);
        channel.PlayPause();
        rig.Run(0.2);
    };
    const auto handOver = [&](const QString& path) {
        const size_t before = rig.LinesWith("File handed over: " + path).size();
        EXPECT_EQ(RunProgram({path}), 0);
        EXPECT_TRUE(RunEventsUntil([&] { return rig.LinesWith("File handed over: " + path).size() > before; }));
    };
    const struct {
        const char* state;
        std::function<void()> leave;
        std::function<void()> handOver;
        QStringList started; // from the start of the case
    } cases[] = {
        {"files queued from the desktop, nothing played",
         [&] {
             EXPECT_EQ(RunProgram({"--enqueue", q1, q2}), 0);
             ASSERT_TRUE(RunEventsUntil([&] { return channel.Count() == 2; }));
         },
         [&] { handOver(p); },
         {q1, q2, p}},
        {"the list played to its end",
         [&] {
             channel.AddItem(a, true);
             channel.PlayPause();
             rig.Run(1.0);
             ASSERT_EQ(channel.Count(), 0);
         },
         [&] { handOver(p); },
         {a, p}},
        {"stopped part-way, the list kept (it starts again from the top)",
         [&] {
             startA();
             channel.StopAll();
         },
         [&] { handOver(p); },
         {a, a, b, p}},
        {"stopped by the deletion of its playing entry",
         [&] {
             startA();
             channel.DeleteEntries({0});
         },
         [&] { handOver(p); },
         {a, b, p}},
        {"on air: the entry on the air stops and the next one plays", startA, [&] { handOver(p); }, {a, b, p}},
        {"files queued, then a burst of starts taken together",
         [&] {
             EXPECT_EQ(RunProgram({"--enqueue", q1}), 0);
             ASSERT_TRUE(RunEventsUntil([&] { return channel.Count() == 1; }));
         },
         [&] {
             TakeHandedOverFiles(channel, QStringList{p, p2});
         },
         {q1, p, p2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const size_t from = rig.Starts().size();
        c.leave();
        c.handOver();
        rig.Run(3.0);
        QStringList started;
        for (size_t i = from; i < rig.Starts().size(); ++i)
            started << QFileInfo(rig.Starts()[i].second.section(" (", 0, 0)).fileName();
        QStringList expected;
        for (const QString& path : c.started)
            expected << QFileInfo(path).fileName();
        EXPECT_EQ(started.join(' ').toStdString(), expected.join(' ').toStdString());
        EXPECT_EQ(channel.Count(), 0) << "played through to its end";
        channel.ClearList();
    }
}

TEST_F(DesktopHandOverTest, AQueueTooLongForOneHandOverReachesChannelOneWholeAndInOrder)
{
    // A file manager opening a whole folder of songs hands all of them to one start.
    const QString tone = rig.Tone("tone.wav", 0.1, 440);
    QStringList arguments{"--enqueue"};
    QStringList names;
    qsizetype macroBytes = 0;
    for (int i = 0; macroBytes <= 2 * HandOver::MaxPayload; ++i) {
        const QString name = QStringLiteral("%1 - a song of the station's library, folder of the week.wav").arg(i, 4);
        ASSERT_TRUE(QFile::link(tone, rig.folder.FilePath(name)));
        names << name;
        arguments << rig.folder.FilePath(name);
        macroBytes += rig.folder.FilePath(name).toUtf8().size() + 10;
    }
    EXPECT_EQ(RunProgram(arguments), 0);
    ASSERT_TRUE(RunEventsUntil([&] { return rig.channel->Count() == names.size(); }))
        << rig.channel->Count() << " of " << names.size();
    EXPECT_TRUE(Titles() == names);
    EXPECT_FALSE(rig.channel->OnAir());
}

TEST_F(DesktopHandOverTest, MacroTextFromAnotherProgramIsTakenAsItComes)
{
    const QString a = rig.Tone("a.wav", 3, 440);
    const QString b = rig.Tone("b.wav", 3, 660);
    const QString socket = instance->Names().socketFile;
    // Two macros back to back, then one cut short and one without quotes.
    const QByteArray macros = ("[Open(\"" + a + "\")][Open(\"" + b + "\")]").toUtf8();
    EXPECT_EQ(SendToRunningInstance(socket, HandOver::Frame(HandOver::KindMacros, macros), 5000),
              HandOverResult::Accepted);
    ASSERT_TRUE(RunEventsUntil([&] { return rig.channel->Count() == 2; }));
    EXPECT_EQ(SendToRunningInstance(socket, HandOver::Frame(HandOver::KindMacros, ("[Open(\"" + a).toUtf8()), 5000),
              HandOverResult::Accepted);
    EXPECT_EQ(SendToRunningInstance(socket, HandOver::Frame(HandOver::KindMacros, "[Open(" + a.toUtf8() + ")]"), 5000),
              HandOverResult::Accepted);
    ASSERT_TRUE(RunEventsUntil([&] { return rig.channel->Count() == 3; }));
    rig.Run(0.2);
    EXPECT_EQ(Titles(), (QStringList{"a.wav", "b.wav", "a.wav"}));
}

// A process of another user (nobody) connects and sends macros; 1 when the
// running program answered that it took them, 0 when it did not, -1 when the
// test could not run its part.
int SendAsAnotherUser(const QString& socketFile, const QByteArray& frame)
{
    const QByteArray path = QFile::encodeName(socketFile);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(4);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (fd < 0)
            ::_exit(2);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(errno == EACCES ? 4 : 2);
        // The server may close the connection before the frame is written: that is a refusal,
        // not a crash of the sender.
        if (::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) != frame.size())
            ::_exit(errno == EPIPE || errno == ECONNRESET ? 0 : 2);
        char reply = 0;
        ::_exit(::read(fd, &reply, 1) == 1 && reply == HandOver::Accepted ? 1 : 0);
    }
    int status = 0;
    RunEventsUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (WIFEXITED(status) && WEXITSTATUS(status) == 4)
        return -2;
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 2)
        return -1;
    return WEXITSTATUS(status);
}

TEST(DesktopHandOverPeers, AnotherUsersProgramIsNotHeard)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs the right to act as another user";
    // A socket others could reach, to show that the peer's own user is checked.
    QTemporaryDir folder;
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    const QString socketFile = folder.path() + "/s.sock";
    InstanceServer server;
    ASSERT_TRUE(server.Listen(socketFile));
    ::chmod(QFile::encodeName(socketFile).constData(), 0777);
    QStringList received;
    QObject::connect(&server, &InstanceServer::MacrosHandedOver, [&](const QString& m) { received << m; });

    const QByteArray frame = HandOver::Frame(HandOver::KindMacros, "[Open(\"/tmp/a.mp3\")]");
    const int otherUser = SendAsAnotherUser(socketFile, frame);
    if (otherUser == -2)
        GTEST_SKIP() << "this machine lets no process act as another user here";
    EXPECT_EQ(otherUser, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(received.isEmpty());
    // The program's own user is heard on the same socket.
    std::atomic<bool> done = false;
    HandOverResult result = HandOverResult::NotReached;
    std::thread own([&] {
        result = SendToRunningInstance(socketFile, frame, 5000);
        done = true;
    });
    RunEventsUntil([&] { return done.load(); });
    own.join();
    EXPECT_EQ(result, HandOverResult::Accepted);
    EXPECT_EQ(received, QStringList{"[Open(\"/tmp/a.mp3\")]"});
}

} // namespace
