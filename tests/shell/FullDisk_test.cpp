// A full disk under the program folder, on a real small file system (a tmpfs of the test's own): no file the program
// keeps is replaced by a worse one, and every save that fails is told, naming the file and the reason. At the
// operator's exit the one question to end all the same names them; at an end by a signal the activity log does.
#include "core/CombinationsFile.h"
#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/PeakFiles.h"
#include "core/audio/PluginFolder.h"
#include "core/audio/WinampDSP.h"
#include "core/media/ExtendedFileInfo.h"
#include "core/uOptions.h"
#include "core/uUserPasswords.h"
#include "library/CombinationsFileKeeper.h"
#include "players/ChannelWindow.h"
#include "players/TrenBlock.h"
#include "players/uTren.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramWindows.h"
#include "shell/uDevicesInfo.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FakeAudioMixer.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <optional>

namespace {

// The station of the report: a 1 MB file system holds the program folder.
constexpr qint64 StationDiskBytes = 1024 * 1024;

const QString NoSpace = qt_error_string(ENOSPC);

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A short tone: the blocks and combinations need files that read.
QString Tone(const TempProgramFolder& folder, const QString& name)
{
    const QString path = folder.FilePath(name);
    EXPECT_TRUE(MakeTone(path, 0.5, 8000, 1, 440, {"-b", "16"}));
    return path;
}

// A combination "Morning" of the files.
QByteArray CombinationsOf(const QStringList& files)
{
    CombinationsTree tree;
    const CombiNodeId root = tree.AddNode(0, "COMBINACIONES", TCombiData{"COMBINACIONES", ckRoot, 0, 0});
    const CombiNodeId morning = tree.AddNode(root, "Morning", TCombiData{"Morning", ckCombination, 1, 0});
    for (const QString& file : files)
        tree.AddNode(morning, QFileInfo(file).fileName(), TCombiData{file, ckTheme, 2, 1});
    return WriteCombinationsStream(tree.Records());
}

// What a combinations file holds, without the nodes' expansion, which the window keeps as it shows them.
QStringList Combinations(const QByteArray& bytes)
{
    std::vector<CombiNodeRecord> records;
    QString error;
    EXPECT_TRUE(ReadCombinationsStream(bytes, records, error)) << qPrintable(error);
    QStringList held;
    for (const CombiNodeRecord& record : records)
        held << QString::number(record.Level) + ' ' + record.Text + ' ' + record.Data.Name;
    return held;
}

QString Lines(const QStringList& files)
{
    return files.join("\r\n") + "\r\n";
}

// The station's program folder on the small file system: settings that keep it off the machine's sound, two short
// tones and the combination "Morning" of them.
struct Station {
    Station()
    {
        startup::WriteSilentSettings(folder.Path());
        tones = {Tone(folder, "one.wav"), Tone(folder, "two.wav")};
        combinations = CombinationsOf(tones);
        folder.WriteFile("combinations.dat", combinations);
    }

    TempProgramFolder folder;
    QStringList tones;
    QByteArray combinations;
};

} // namespace

// Every writer of the program against a full disk: the file it would replace keeps its bytes (and a file that was not
// there stays away), nothing of the save is left behind, and the reason is told.
TEST(FullDisk, NoFileTheProgramKeepsIsReplacedAndEachFailureSaysWhy)
{
    if (SmallTmpfsFolder().isEmpty())
        return RunThisTestOnSmallTmpfs(StationDiskBytes);
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    const QStringList tones{Tone(folder, "one.wav"), Tone(folder, "two.wav")};
    const QString mp3 = folder.FilePath("song.mp3");
    ASSERT_TRUE(MakeTone(mp3, 0.5, 8000, 1));
    const QString source = folder.FilePath("Zelmarprof.ini");
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nlanguage=english\r\n");

    // What a writer said: its error, or nothing for a writer that is silent by design (peak files).
    using Said = std::optional<QString>;
    const struct {
        const char* name;
        const char* file;
        QByteArray before; // empty: no file before
        mode_t mode;
        std::function<Said(const QString& path)> save;
    } writers[] = {
        {"the settings", "Zelmarprof.ini", "[main]\r\nlanguage=english\r\n", 0644,
         [](const QString& path) -> Said {
             IniFile settings(path);
             settings.WriteInteger("main", "beepnumber", 9);
             EXPECT_FALSE(settings.UpdateFile());
             return settings.LastError();
         }},
        {"the combinations", "combinations.dat", CombinationsOf(tones), 0644,
         [](const QString& path) -> Said {
             CombinationsTree tree;
             tree.AddNode(0, "COMBINACIONES", TCombiData{"COMBINACIONES", ckRoot, 0, 0});
             QString error;
             EXPECT_FALSE(SaveTreeToFile(tree, path, error));
             return error;
         }},
        {"an unreadable combinations file, kept aside before it is replaced", "combinations.dat", "\x01\x02", 0644,
         [&](const QString& path) -> Said {
             CombinationsFileName = path;
             CombinationsTree tree;
             CombinationsFileKeeper keeper(tree);
             keeper.Load();
             boxes.Clear();
             EXPECT_FALSE(keeper.Save(true));
             EXPECT_TRUE(QDir(folder.Path()).entryList({"combinations.dat.bad*"}).isEmpty());
             return boxes.Texts().value(0);
         }},
        {"an edited tren block", "A1.txt", Lines(tones).toUtf8(), 0644,
         [](const QString&) -> Said {
             TrenBlock block;
             block.SetBlockName("A1");
             block.LoadItems();
             EXPECT_EQ(block.Count(), 2);
             block.DeleteEntries({0});
             EXPECT_FALSE(block.SaveItems());
             return block.LastError();
         }},
        {"a sidecar", "one.wav.zmr", "[main]\r\ncategory=jingle\r\n", 0644,
         [&](const QString&) -> Said {
             TExtendedFileInfo sidecar(tones[0]);
             TExtendedFile record;
             EXPECT_TRUE(sidecar.Load(record));
             record.Category = "news";
             EXPECT_FALSE(sidecar.Save(record));
             return sidecar.LastError();
         }},
        {"the streaming plug-in's settings, kept owner-only", "plugins/stream.ini",
         "[FChannel1]\r\npassword=s3cret\r\n", 0600,
         [](const QString& path) -> Said {
             const DiagnosticsRecorder diagnostics;
             EXPECT_EQ(PluginFolder::Host()->ini_write(path.toUtf8().constData(), "FChannel1", "password", "other"), 0);
             return diagnostics.LinesWith("zelmar.settings", "Plug-in settings not saved").value(0);
         }},
        {"a new user's copy of the settings", "users/anna/Zelmarprof.ini", "[main]\r\nlanguage=galego\r\n", 0644,
         [&](const QString& path) -> Said {
             EXPECT_FALSE(CopyFileTo(source, path));
             return std::nullopt; // the login tells "Error copying"
         }},
        {"a peak file",
         "song.mp3.vol",
         {},
         0644,
         [&](const QString&) -> Said {
             WritePeakFileIfMissing(mp3);
             return std::nullopt;
         }},
        {"the device report", "report.txt", "Device: 1\n", 0644,
         [&](const QString& path) -> Said {
             FakeAudioMixer mixers;
             mixers.Devices.push_back(FakeAudioMixer::SoundCard("Card"));
             Program program;
             program.Mixers = &mixers;
             program.SaveFile = [path](QWidget*, const QString&, const QString&) { return path; };
             const ScopedProgram scoped(std::move(program));
             TFDeviceInformation window;
             boxes.Clear();
             window.LMDBSaveClick();
             return boxes.Texts().value(0);
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const QString path = folder.FilePath(w.file);
        if (!w.before.isEmpty()) {
            folder.WriteFile(w.file, w.before);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), w.mode), 0);
        }
        const QStringList before = Names(QFileInfo(path).path());
        ASSERT_TRUE(FillFileSystem(SmallTmpfsFolder()));

        const Said said = w.save(path);
        if (said) {
            EXPECT_TRUE(said->contains(NoSpace)) << qPrintable(*said);
        }
        EXPECT_EQ(Read(path), w.before);
        EXPECT_EQ(QFileInfo::exists(path), !w.before.isEmpty());
        if (!w.before.isEmpty()) {
            struct stat info {};
            ::stat(QFile::encodeName(path).constData(), &info);
            EXPECT_EQ(info.st_mode & 07777, w.mode);
        }
        EXPECT_EQ(Names(QFileInfo(path).path()), before);
        ASSERT_TRUE(QFile::remove(SmallTmpfsFolder() + "/filler"));
    }
}

// The fault as the station met it: the disk under the program folder is full, the operator has deleted an entry of
// block A1 and leaves the program. Combinations and block keep their bytes, and the one question to end all the
// same names them; the program runs on. With room again, the next exit saves what the operator did.
TEST(FullDisk, AnExitKeepsTheCombinationsAndTheEditedBlockAndNamesThem)
{
    if (SmallTmpfsFolder().isEmpty())
        return RunThisTestOnSmallTmpfs(StationDiskBytes);
    const Station station;
    const TempProgramFolder& folder = station.folder;
    const QStringList& tones = station.tones;
    const QByteArray block = Lines(tones).toUtf8();
    folder.WriteFile("A1.txt", block);
    startup::MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        TFTren* a1 = TheProgram().ChannelWindows[1]->Tren(1);
        ASSERT_NE(a1, nullptr);
        ASSERT_EQ(a1->Block().Count(), 2);
        a1->Block().DeleteEntries({0});
        const QByteArray settings = folder.ReadFile("Zelmarprof.ini");
        ASSERT_TRUE(FillFileSystem(SmallTmpfsFolder()));

        boxes.QueueAnswer(MbYes); // "Ok to exit?"
        boxes.QueueAnswer(MbNo);  // not ended all the same
        EXPECT_FALSE(RequestProgramExit());
        ASSERT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
        const QString question = boxes.Texts()[1];
        for (const char* file : {"A1.txt", "combinations.dat", "Zelmarprof.ini"})
            EXPECT_TRUE(question.contains("Error saving " + folder.FilePath(file) + ": " + NoSpace + "\n"))
                << file << "\n"
                << qPrintable(question);
        EXPECT_TRUE(question.endsWith("End it all the same?")) << qPrintable(question);
        EXPECT_EQ(boxes.Requests()[1].kind, MessageBoxKind::Question);
        EXPECT_EQ(folder.ReadFile("combinations.dat"), station.combinations);
        EXPECT_EQ(folder.ReadFile("A1.txt"), block);
        EXPECT_EQ(folder.ReadFile("Zelmarprof.ini"), settings);

        ASSERT_TRUE(QFile::remove(SmallTmpfsFolder() + "/filler"));
        boxes.Clear();
        boxes.QueueAnswer(MbYes);
        EXPECT_TRUE(RequestProgramExit());
        EXPECT_EQ(boxes.Texts(), QStringList{"Ok to exit?"});
        EXPECT_EQ(Combinations(folder.ReadFile("combinations.dat")), Combinations(station.combinations));
        EXPECT_EQ(folder.ReadFile("A1.txt"), Lines({tones[1]}).toUtf8());
        ShutDownProgram();
    }
    CloseTestLog();
    startup::RunTheApplicationLoopAgain();
}

// The operator changes the streaming settings while the disk is full. OK says, in a box over the dialog and in the
// language in use, that they could not be saved: the plug-in uses them all the same and keeps them, the file keeps
// its bytes, and the exit's question names the file. With room again, the next exit saves them, still readable by
// their owner only.
TEST(FullDisk, AStreamingSettingsChangeIsToldKeptAndSavedAtTheExit)
{
    if (SmallTmpfsFolder().isEmpty())
        return RunThisTestOnSmallTmpfs(StationDiskBytes);
    const Station station;
    const TempProgramFolder& folder = station.folder;
    folder.CopyProgramDataFile("espanol.lng");
    IniFile settings(folder.FilePath("Zelmarprof.ini"));
    settings.WriteString("main", "language", "espanol");
    ASSERT_TRUE(settings.UpdateFile());
    // The plug-in as the build made it, linked rather than copied: the small disk would not hold a sanitizer build's.
    folder.WriteFile("plugins/.keep", {});
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR") + "/plugins/dsp_sc.so",
                            folder.FilePath("plugins/dsp_sc.so")));
    const QString streaming = folder.FilePath("plugins/dsp_sc.ini");
    startup::MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        QWidget* channel = TheProgram().ChannelWindows[1];
        const QByteArray section = channel->objectName().toUtf8();
        const QByteArray before = "[" + section + "]\r\nserver=127.0.0.1\r\nport=8000\r\npassword=s3cret\r\n";
        folder.WriteFile("plugins/dsp_sc.ini", before);
        ASSERT_EQ(::chmod(QFile::encodeName(streaming).constData(), 0600), 0);
        const int plugin = LoadWinampDSP(channel, "dsp_sc.so");
        ASSERT_GE(plugin, 0);
        ASSERT_TRUE(FillFileSystem(SmallTmpfsFolder()));

        // The operator sets another port and confirms it.
        QWidget* dialog = nullptr;
        QTimer::singleShot(0, [&] {
            dialog = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<QDialog*>(dialog), nullptr);
            dialog->findChild<QSpinBox*>("Port")->setValue(8123);
            qobject_cast<QDialog*>(dialog)->accept();
        });
        ASSERT_TRUE(ConfigureWinampDSP(plugin));
        ASSERT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
        EXPECT_EQ(boxes.Requests()[0].parent, dialog);
        EXPECT_EQ(boxes.Requests()[0].kind, MessageBoxKind::Error);
        const QString told = boxes.Texts()[0];
        // The system's reason, as Qt words it in the language in use.
        const QString noSpace = qt_error_string(ENOSPC);
        EXPECT_EQ(noSpace, QStringLiteral("No queda espacio en el dispositivo"));
        EXPECT_TRUE(told.contains("No se han podido guardar") && told.contains(streaming) && told.contains(noSpace))
            << qPrintable(told);
        EXPECT_EQ(folder.ReadFile("plugins/dsp_sc.ini"), before);
        // In use and kept: the plug-in goes to the new port, and its settings read back hold it.
        QString status;
        EXPECT_TRUE(RunEventsUntil(
            [&] { return WinampDSPStatus(plugin, status) >= 0 && status.contains("127.0.0.1:8123"); }, 20000))
            << qPrintable(status);
        char port[16] = {};
        PluginFolder::Host()->ini_read(streaming.toUtf8().constData(), section.constData(), "port", "", port,
                                       sizeof(port));
        EXPECT_STREQ(port, "8123");

        boxes.Clear();
        boxes.QueueAnswer(MbYes); // "Ok to exit?"
        boxes.QueueAnswer(MbNo);  // not ended all the same
        EXPECT_FALSE(RequestProgramExit());
        ASSERT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
        EXPECT_TRUE(boxes.Texts()[1].contains("Error saving " + streaming + ": " + noSpace + "\n"))
            << qPrintable(boxes.Texts()[1]);
        EXPECT_EQ(folder.ReadFile("plugins/dsp_sc.ini"), before);

        ASSERT_TRUE(QFile::remove(SmallTmpfsFolder() + "/filler"));
        boxes.Clear();
        boxes.QueueAnswer(MbYes);
        EXPECT_TRUE(RequestProgramExit());
        EXPECT_EQ(boxes.Texts(), QStringList{"Ok to exit?"});
        const IniFile saved(streaming);
        EXPECT_EQ(saved.ReadString(section, "port", ""), "8123");
        EXPECT_EQ(saved.ReadString(section, "password", ""), "s3cret");
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(streaming).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        ShutDownProgram();
    }
    CloseTestLog();
    startup::RunTheApplicationLoopAgain();
}

// The program told to end (a session's end, a service manager) on a full disk: nobody can be asked, so the activity
// log names each file that was not saved and why, and the files keep their bytes. The station keeps its logs on
// another disk here, so the log itself has room.
TEST(FullDisk, AnEndBySignalWritesWhatWasNotSavedIntoTheLog)
{
    if (SmallTmpfsFolder().isEmpty())
        return RunThisTestOnSmallTmpfs(StationDiskBytes);
    const Station station;
    const TempProgramFolder& folder = station.folder;
    QTemporaryDir logs(qEnvironmentVariable("HOME") + "/logs-XXXXXX");
    ASSERT_TRUE(logs.isValid());
    ASSERT_TRUE(QFile::link(logs.path(), folder.FilePath("logs")));
    QTemporaryDir runtime;

    QProcess program;
    program.setProcessEnvironment(
        startup::ProgramEnvironment(QProcessEnvironment::systemEnvironment(), folder.Path(), runtime.path()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // A file to play: its start in the log tells that the program has loaded its settings.
    program.start(startup::BuiltProgramPath(), {station.tones[0]});
    ASSERT_TRUE(program.waitForStarted(30000));
    const QByteArray started = " " + LogEvents::FileStarted(1).ValuesText().toUtf8() + " ";
    ASSERT_TRUE(RunEventsUntil(
        [&] { return startup::ProgramLog(folder.Path()).contains(started) || program.state() == QProcess::NotRunning; },
        180000));
    ASSERT_EQ(program.state(), QProcess::Running) << startup::ProgramLog(folder.Path()).constData();
    const QByteArray settings = folder.ReadFile("Zelmarprof.ini");
    ASSERT_TRUE(FillFileSystem(SmallTmpfsFolder()));

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(folder.ReadFile("combinations.dat"), station.combinations);
    EXPECT_EQ(folder.ReadFile("Zelmarprof.ini"), settings);
    const QByteArray log = startup::ProgramLog(folder.Path());
    const QByteArray notSaved = " " + LogEvents::FileNotSaved().ValuesText().toUtf8() + " Error saving ";
    for (const char* file : {"combinations.dat", "Zelmarprof.ini"})
        EXPECT_TRUE(log.contains(notSaved + folder.FilePath(file).toUtf8() + ": " + NoSpace.toUtf8() + "\r\n"))
            << file << "\n"
            << log.constData();
}
