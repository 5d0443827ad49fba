// The start on a PC where a crashed JACK client left JACK's shared database locked for good (every later JACK
// client waits on the lock for ever): the program gives JACK up after a few seconds, starts on the devices that
// answered, tells the operator which sound system did not, and ends when told to.

#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/SoundDevices.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramWindows.h"
#include "shell/uMainZelmar.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/StaleJackLock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// The log line of the start that gave JACK up.
QByteArray JackLogLine()
{
    return " " + LogEvents::SoundSystemUnanswered().ValuesText().toUtf8() + " Sound system did not answer: JACK\r\n";
}

// Silent settings that log every line.
void WriteSettings(const QString& programFolder)
{
    startup::WriteSilentSettings(programFolder);
    IniFile settings(programFolder + QStringLiteral("/Zelmarprof.ini"));
    settings.WriteString("log", "level", "-1");
    ASSERT_TRUE(settings.UpdateFile());
}

TEST(StaleJackLockStartUp, TheBuiltProgramStartsWithoutJackAndEndsWhenTold)
{
    const QString program = startup::BuiltProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << qPrintable(program);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    WriteSettings(home.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZELMAR_HOME", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZELMAR_MIXER", "none");
    StaleJackLockRun run(program, {}, environment, {home.path()});
    if (!run.Refusal().isEmpty())
        GTEST_SKIP() << "no stale JACK lock can be made here: " << qPrintable(run.Refusal());

    // The first load of the settings ends, with the device lists, and names JACK.
    EXPECT_TRUE(RunEventsUntil(
        [&] {
            return startup::ProgramLog(home.path()).contains(JackLogLine())
                   || run.Process().state() == QProcess::NotRunning;
        },
        120000))
        << "the start is held by JACK";
    ASSERT_EQ(run.Process().state(), QProcess::Running);

    // Told to stop, while its open of JACK stays blocked inside it and the box waits for an answer, it ends cleanly.
    run.Process().terminate();
    ASSERT_TRUE(run.Process().waitForFinished(30000));
    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.Process().exitCode(), 0);
}

TEST(StaleJackLockStartUp, TheOperatorIsToldWhichSoundSystemDidNotAnswer)
{
    if (!UnderStaleJackLock())
        return RunThisTestUnderStaleJackLock();
    TempProgramFolder folder;
    WriteSettings(folder.Path());
    startup::MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        EXPECT_EQ(OutputDevices[NoSoundDevice].Name, "No sound");
        EXPECT_TRUE(startup::ProgramLog(folder.Path()).contains(JackLogLine()));
        // The box comes once the start is done, over the settings window.
        ASSERT_TRUE(RunEventsUntil([&] { return !boxes.Requests().empty(); }));
        ASSERT_EQ(boxes.Requests().size(), 1u) << qPrintable(boxes.Texts().join('|'));
        const MessageBoxRequest& box = boxes.Requests().front();
        EXPECT_EQ(box.kind, MessageBoxKind::Error);
        EXPECT_TRUE(box.text.contains("did not answer in time: JACK.")) << qPrintable(box.text);
        EXPECT_EQ(box.parent, TheProgram().FMainZelmar);
        ShutDownProgram();
    }
    CloseTestLog();
}

} // namespace
