// The scheduler as the program starts it: its window shown by the start-up
// (so the tick runs), its place kept in the settings, and, end to end, the
// built program on a display of its own sending a prepared program into its
// channel on the minute.

#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/uLog.h"
#include "core/uZelmarGeneral.h"
#include "scheduler/ScheduleDatabase.h"
#include "scheduler/Scheduler.h"
#include "scheduler/WallTime.h"
#include "scheduler/uProgramationMain.h"
#include "shell/ProgramWindows.h"
#include "shell/uMainZelmar.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Starts from the silent settings, then writes each (section, key, value) over them in
// Zelmarprof.ini. A failed ASSERT here only returns from this void function, so the caller carries
// on without the settings.
void WriteSettings(const QString& folder, const std::vector<std::tuple<const char*, const char*, const char*>>& keys)
{
    startup::WriteSilentSettings(folder);
    IniFile settings(folder + QStringLiteral("/Zelmarprof.ini"));
    for (const auto& [section, key, value] : keys)
        settings.WriteString(section, key, value);
    ASSERT_TRUE(settings.UpdateFile());
}

// Closes the log and clears the global log state, so the next case in the loop starts with no log
// of an earlier folder.
void ForgetLog()
{
    CloseLogFile();
    Log.Level = LogLevelNone;
    LogFolder.clear();
    Log.FileName.clear();
}

} // namespace

TEST(SchedulerStartUp, TheWindowIsShownWhenItsSavedVisibilityIsOnAndOnlyThenSends)
{
    // name labels the failure messages. shown is the expected visibility, and the window's set-up,
    // its tick and the schedule file are all expected to follow it.
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, const char*>> settings;
        bool shown;
    } cases[] = {
        {"a first installation", {{"programation", "enabled", "1"}}, true},
        {"shown when last saved", {{"main", "firstinstall", "0"}, {"programation", "enabled", "1"}}, true},
        {"hidden when last saved",
         {{"main", "firstinstall", "0"}, {"programation", "enabled", "1"}, {"programation", "visible", "0"}},
         false},
    };
    // Each case gets a fresh folder, machine and box recorder.
    for (const Case& c : cases) {
        TempProgramFolder folder;
        WriteSettings(folder.Path(), c.settings);
        startup::MachineKeptAway machine;
        MessageBoxRecorder boxes;
        {
            ProgramWindows windows;
            windows.CreateWindows();
            ASSERT_TRUE(startup::SettingsLoaded()) << c.name;
            ASSERT_NE(TheProgram().FProgramationMain, nullptr) << c.name;
            EXPECT_EQ(TheProgram().FProgramationMain->isVisible(), c.shown) << c.name;
            // A window left hidden is not set up, runs no tick and creates no programation.pro. A
            // shown one does all three.
            EXPECT_EQ(TheProgram().FProgramationMain->IsSetUp(), c.shown) << c.name;
            EXPECT_EQ(TheProgram().FProgramationMain->Schedule().TickRunning(), c.shown) << c.name;
            EXPECT_EQ(QFileInfo::exists(folder.FilePath("programation.pro")), c.shown) << c.name;
            ASSERT_TRUE(TheProgram().FMainZelmar->SaveSettings()) << c.name;
        }
        const IniFile saved(folder.FilePath("Zelmarprof.ini"));
        // The default !c.shown makes a missing key fail in both directions.
        EXPECT_EQ(saved.ReadBool("programation", "visible", !c.shown), c.shown) << c.name;
        // The window's place is saved whether it was shown or not.
        EXPECT_TRUE(saved.ValueExists("programation", "width")) << c.name;
        EXPECT_TRUE(saved.ReadBool("programation", "enabled", false)) << c.name;
        EXPECT_TRUE(boxes.Texts().isEmpty()) << c.name << ": " << qPrintable(boxes.Texts().join('|'));
        // Done at the end of each pass, before the folder goes out of scope.
        ForgetLog();
    }
}

// The built program under an X server of the test's own, with a schedule file
// that holds a program for the next minute.
TEST(SchedulerStartUp, TheProgramSendsAPreparedProgramOnItsMinuteAndItsChannelPlaysIt)
{
    // The program is started from its built executable as a separate process on an X display of
    // its own.
    const QString program = startup::BuiltProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << qPrintable(program);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is installed by scripts/setup-deps.sh";
    // home becomes ZELMAR_HOME, so the run's settings, schedule and log live there; runtime gives
    // XDG_RUNTIME_DIR a folder of its own.
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    WriteSettings(home.path(), {{"programation", "enabled", "1"}});
    const QString song = home.filePath(QStringLiteral("news.wav"));
    // A 4 s tone for the scheduled program to play on channel 2.
    ASSERT_TRUE(MakeTone(song, 4.0, 44100, 2, 440.0, {"-b", "16"}));

    // The next minute, with time enough to start the program before it.
    const QDateTime now = WallTimeOf(QDateTime::currentDateTime());
    // start is the minute after WallMinute(now), pushed one minute further when less than 15 s
    // remain. For example, if WallMinute gives 10:00 for now = 10:00:50, the first try is 10:01,
    // 10 s away, so start becomes 10:02. At 10:00:20 it stays 10:01 with 40 s to spare.
    QDateTime start = WallMinute(now).addSecs(60);
    if (now.secsTo(start) < 15)
        start = start.addSecs(60);
    {
        ScheduleDatabase db;
        // Created asserts there was no schedule before, so the program finds only this one
        // program.
        ASSERT_EQ(db.Open(home.filePath(QStringLiteral("programation.pro"))), ScheduleDatabase::OpenResult::Created);
        const Appointment appointment = NewAppointment(start, start.addSecs(60), QStringLiteral("Scheduled news"));
        TProgram p = DefaultProgram(appointment, start.date());
        p.Files = {song};
        p.ChannelToEmit = 2;
        p.HowEmit = heInterrupt;
        // Saved with true as the third argument; any result other than srNothing stops the test
        // with the database's last error.
        ASSERT_EQ(db.SaveEditedProgram(appointment, p, true), srNothing) << qPrintable(db.LastError());
    }

    QProcess server;
    // With -displayfd 1, Xvfb chooses a free display and writes its number, followed by a newline,
    // to standard output. -nolisten tcp keeps the server off the network.
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray display;
    QDeadlineTimer serverUp(30000);
    // Reads until a newline has arrived, 30 s pass, or the server exits.
    while (!display.contains('\n') && !serverUp.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        display += server.readAllStandardOutput();
    }
    ASSERT_TRUE(display.contains('\n')) << "Xvfb named no display";

    QProcess zelmar;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZELMAR_HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    // The trimmed number gets a leading colon, so output of "99\n" gives DISPLAY=":99".
    environment.insert("DISPLAY", QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    zelmar.setProcessEnvironment(environment);
    // The program's error output goes straight to the test's, while its standard output stays with
    // the QProcess.
    zelmar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    zelmar.start(program, {});
    ASSERT_TRUE(zelmar.waitForStarted(10000));

    // The text the log must hold when the program is sent: year, month, day, hour and minute of
    // start as plain numbers, then ",0".
    const QByteArray sending = QStringLiteral("SI Emiting =%1,%2,%3,%4,%5,0")
                                   .arg(start.date().year())
                                   .arg(start.date().month())
                                   .arg(start.date().day())
                                   .arg(start.time().hour())
                                   .arg(start.time().minute())
                                   .toUtf8();
    // The marker of channel 2 starting the song: FileStarted's values, the song's path, then the "
    // (" that follows it.
    const QByteArray playing = " " + LogEvents::FileStarted(2).ValuesText().toUtf8() + " " + song.toUtf8() + " (";
    QByteArray log;
    // The wait lasts until start plus 90 s. For start 40 s away that is 130000 ms.
    QDeadlineTimer deadline(QDateTime::currentDateTime().msecsTo(QDateTime(start.date(), start.time())) + 90000);
    while (!(log.contains(sending) && log.contains(playing)) && !deadline.hasExpired()
           && zelmar.state() == QProcess::Running) {
        // waitForFinished(250) serves as a 250 ms pause that also ends early if the program exits.
        // The log is read again from the home folder on each pass.
        zelmar.waitForFinished(250);
        log = startup::ProgramLog(home.path());
    }
    const QByteArray sentValues = " " + LogEvents::ProgramSent().ValuesText().toUtf8() + " ";
    // Each expected line is checked whole, ending in CRLF, after ProgramSent's values.
    EXPECT_TRUE(log.contains(sentValues + sending + "\r\n")) << log.constData();
    EXPECT_TRUE(log.contains(sentValues + "Scheduled news\r\n")) << log.constData();
    EXPECT_TRUE(log.contains(playing)) << log.constData();

    // terminate asks the program to end. NormalExit checks that it ended on that request rather
    // than crashing.
    zelmar.terminate();
    EXPECT_TRUE(zelmar.waitForFinished(30000));
    EXPECT_EQ(zelmar.exitStatus(), QProcess::NormalExit);
    // Xvfb is killed if it has not stopped within 10 s.
    server.terminate();
    if (!server.waitForFinished(10000))
        server.kill();

    ScheduleDatabase db;
    // Opened, not Created: the file the test wrote is still there. The one appointment in the
    // minute must now be marked AlreadyEmited.
    ASSERT_EQ(db.Open(home.filePath(QStringLiteral("programation.pro"))), ScheduleDatabase::OpenResult::Opened);
    const QList<Appointment> sent = db.AppointmentsStartingBetween(start, start.addSecs(60));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(db.FindProgram(sent[0].EventID)->AlreadyEmited);
}
