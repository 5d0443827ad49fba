// Audio files opened from the desktop with the program as their default
// opener, the whole way: the built program's own start writes its desktop
// entry and makes it the opener, GLib's desktop tools open the files as a file
// manager does ("gio open" asks the desktop for the type's opener; "gio launch"
// hands several files to the entry in one run), and the program's activity log
// shows what channel 1 did with them. The desktop's folders and its MIME
// database lie in a temporary folder of the test's own.

#include "core/IniFile.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr char EntryName[] = "zelmarprof.desktop";
// What the program is the opener of, one type per kind of file the tests open.
const char* const OpenedTypes[] = {"audio/x-wav", "audio/mpeg", "audio/x-vorbis+ogg", "audio/x-mpegurl"};

// A list as a failure shows it.
std::string Joined(const QStringList& paths)
{
    return paths.join(QStringLiteral(" | ")).toStdString();
}

class DesktopOpenTest : public ::testing::Test {
protected:
    // The desktop's MIME database, made once from the one the machine's desktop is built from.
    static void SetUpTestSuite()
    {
        mimeRoot = std::make_unique<QTemporaryDir>();
        const QString packages = mimeRoot->filePath("mime/packages");
        QDir().mkpath(packages);
        QFile::copy("/usr/share/mime/packages/freedesktop.org.xml", packages + "/freedesktop.org.xml");
        QProcess update;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PKGSYSTEM_ENABLE_FSYNC", "0");
        update.setProcessEnvironment(environment);
        update.setStandardErrorFile(QProcess::nullDevice());
        update.start("update-mime-database", {mimeRoot->filePath("mime")});
        update.waitForFinished(60000);
        mimeBuilt = update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0;
    }
    static void TearDownTestSuite() { mimeRoot.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(mimeBuilt) << "update-mime-database (shared-mime-info) did not build the MIME database";
        ASSERT_FALSE(QStandardPaths::findExecutable("gio").isEmpty()) << "gio comes with libglib2.0-bin";
        ASSERT_TRUE(QFileInfo(startup::BuiltProgramPath()).isExecutable());
        for (const char* folder : {"program", "home", "data", "config", "cache", "configdirs", "runtime"})
            ASSERT_TRUE(QDir().mkpath(Path(folder)));
        QFile::setPermissions(Path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        startup::WriteSilentSettings(Path("program"));

        environment =
            startup::ProgramEnvironment(QProcessEnvironment::systemEnvironment(), Path("program"), Path("runtime"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", Path("home"));
        environment.insert("XDG_DATA_HOME", Path("data"));
        environment.insert("XDG_CONFIG_HOME", Path("config"));
        environment.insert("XDG_CACHE_HOME", Path("cache"));
        // Only the test's own desktop: no application, default or type of the machine's.
        environment.insert("XDG_DATA_DIRS", mimeRoot->path());
        environment.insert("XDG_CONFIG_DIRS", Path("configdirs"));
        // The desktop tools' generic way, with no desktop session to talk to.
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
    }

    void TearDown() override
    {
        EndProcess(program);
        EndOpenedProgram();
    }

    QString Path(const QString& relative) const { return root.filePath(relative); }
    QString Entry() const { return Path("data/applications/") + EntryName; }

    // A tone of the given length; the extension picks the format.
    QString Tone(const QString& name, double seconds, double frequency)
    {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(MakeTone(path, seconds, 44100, 2, frequency)) << qPrintable(name);
        return path;
    }

    // The program started by the test itself, as from a command line.
    void StartProgram(const QStringList& arguments)
    {
        program.setProcessEnvironment(environment);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(Path("program.err"), QIODevice::Append);
        program.start(startup::BuiltProgramPath(), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    // A desktop tool run to its end; what it starts goes on running.
    bool RunDesktop(const QString& tool, const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        // What the tool starts keeps its output files: a pipe that the test closed would end it.
        process.setStandardErrorFile(Path("desktop.err"), QIODevice::Append);
        if (!output)
            process.setStandardOutputFile(Path("desktop.out"), QIODevice::Append);
        process.start(tool, arguments);
        if (!process.waitForFinished(60000))
            return false;
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The desktop names the program's entry as the opener of every type the test opens.
    bool ProgramIsTheOpener()
    {
        for (const char* type : OpenedTypes) {
            QString opener;
            if (!RunDesktop("xdg-mime", {"query", "default", type}, &opener) || opener.trimmed() != EntryName)
                return false;
        }
        return QFileInfo::exists(Entry());
    }

    // The files channel 1 started, in order.
    QStringList Started() const { return startup::StartedFiles(Path("program")); }
    QStringList HandedOver() const { return startup::HandedOverFiles(Path("program")); }

    // The lock of the running program names its process.
    qint64 RunningProgramId() const
    {
        const QStringList locks = QDir(Path("runtime")).entryList({"zelmarprof-*.lock"}, QDir::Files);
        if (locks.isEmpty())
            return 0;
        QLockFile lock(Path("runtime/") + locks.first());
        qint64 pid = 0;
        QString host;
        QString application;
        return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
    }
    bool ProgramRuns() const { return !QDir(Path("runtime")).entryList({"zelmarprof-*.lock"}, QDir::Files).isEmpty(); }

    // Ends the program the desktop started, as the station's shut-down does: it is no child of the test.
    bool EndOpenedProgram()
    {
        const qint64 pid = RunningProgramId();
        if (pid <= 0)
            return !ProgramRuns();
        ::kill(pid_t(pid), SIGTERM);
        if (RunEventsUntil([this] { return !ProgramRuns(); }, 30000))
            return true;
        ::kill(pid_t(pid), SIGKILL);
        return false;
    }

    QString DesktopErrors() const
    {
        QFile errors(Path("desktop.err"));
        return errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll()) : QString();
    }

    static inline std::unique_ptr<QTemporaryDir> mimeRoot;
    static inline bool mimeBuilt = false;
    QTemporaryDir root;
    QProcessEnvironment environment;
    QProcess program;
};

TEST_F(DesktopOpenTest, TheSongOnAirPlaysOnWhileTheOpenedFilesJoinChannelOneInOrder)
{
    constexpr qint64 SongMs = 12000;
    const QString song = Tone("song.wav", double(SongMs) / 1000, 440);
    const QString a = Tone("a.mp3", 1, 550);
    const QString b = Tone("b.ogg", 1, 660);
    const QString c = Tone("c.wav", 1, 770);
    const QString d = Tone("d.wav", 1, 880);
    const QString list = Path("list.m3u");
    {
        QFile m3u(list);
        ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
        m3u.write(d.toUtf8() + "\n");
    }
    // The program's start makes it the desktop's opener; a second start from a command line puts the song on air.
    StartProgram({});
    ASSERT_TRUE(RunEventsUntil([&] { return ProgramIsTheOpener(); }, 30000));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(startup::BuiltProgramPath(), {song});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    QElapsedTimer onAir;
    ASSERT_TRUE(RunEventsUntil([&] { return Started() == QStringList{song}; }, 30000));
    onAir.start();

    // Files opened one by one through the desktop's opener of their type, then two in one run of the entry.
    for (const QString& file : {a, b}) {
        ASSERT_TRUE(RunDesktop("gio", {"open", file})) << qPrintable(DesktopErrors());
        ASSERT_TRUE(RunEventsUntil([&] { return HandedOver().contains(file); }, 30000)) << qPrintable(file);
    }
    ASSERT_TRUE(RunDesktop("gio", {"launch", Entry(), c, list})) << qPrintable(DesktopErrors());
    ASSERT_TRUE(RunEventsUntil([&] { return HandedOver().size() == 5; }, 30000));
    EXPECT_EQ(Joined(HandedOver()), Joined({song, a, b, c, list}));
    // Nothing else went on the air meanwhile.
    ASSERT_LT(onAir.elapsed(), SongMs - 2000) << "the machine took too long to tell";
    EXPECT_EQ(Joined(Started()), Joined({song}));

    // The song played to its end; the opened files follow it in the order they came, the playlist with its entry.
    ASSERT_TRUE(RunEventsUntil([&] { return Started().size() == 5; }, 60000)) << Joined(Started());
    EXPECT_GE(onAir.elapsed(), SongMs - 500);
    EXPECT_EQ(Joined(Started()), Joined({song, a, b, c, d}));
    EndProcess(program);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

// The program started by the desktop's open has the files in channel 1's
// list and plays none of them. Set to play at its start, it puts its start-up
// tab on the air as ever, and the opened files follow that tab in order.
TEST_F(DesktopOpenTest, AProgramTheDesktopStartsQueuesTheFilesAndStartsNoneOfThem)
{
    struct Case {
        const char* name;
        bool playAtStartup;
    } cases[] = {{"as set by default", false}, {"playing its start-up tab", true}};
    const QString startupSong = Tone("startup/s.wav", 3, 330);
    const QString a = Tone("a.wav", 1, 550);
    const QString b = Tone("b.mp3", 1, 660);
    const QString c = Tone("c.ogg", 1, 770);
    // The station's program ran before and made itself the opener.
    StartProgram({});
    ASSERT_TRUE(RunEventsUntil([&] { return ProgramIsTheOpener(); }, 30000));
    EndProcess(program);
    ASSERT_FALSE(ProgramRuns());

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QDir(Path("program/logs")).removeRecursively();
        IniFile settings(Path("program/Zelmarprof.ini"));
        settings.WriteBool("main", "playatstartup", test.playAtStartup);
        settings.WriteString("Folder0", "name", "JINGLES");
        settings.WriteString("Folder1", "name", "STARTUP");
        settings.WriteString("FolderDirs1", Path("startup"), QString());
        ASSERT_TRUE(settings.UpdateFile());

        // The first open starts the program; two more files, in one run of the entry, reach it running.
        ASSERT_TRUE(RunDesktop("gio", {"open", a})) << qPrintable(DesktopErrors());
        ASSERT_TRUE(RunEventsUntil([&] { return HandedOver() == QStringList{a}; }, 60000));
        ASSERT_TRUE(RunDesktop("gio", {"launch", Entry(), b, c})) << qPrintable(DesktopErrors());
        ASSERT_TRUE(RunEventsUntil([&] { return HandedOver().size() == 3; }, 30000));
        EXPECT_EQ(Joined(HandedOver()), Joined({a, b, c}));
        if (test.playAtStartup) {
            ASSERT_TRUE(RunEventsUntil([&] { return Started().size() == 4; }, 60000)) << Joined(Started());
            EXPECT_EQ(Joined(Started()), Joined({startupSong, a, b, c}));
        } else {
            // Time enough for the start to load its settings and channel 1 to take the files.
            QElapsedTimer waited;
            waited.start();
            RunEventsUntil([&] { return !Started().isEmpty() || waited.elapsed() > 5000; }, 10000);
            EXPECT_EQ(Joined(Started()), "");
        }
        EXPECT_TRUE(EndOpenedProgram());
    }
}

} // namespace
