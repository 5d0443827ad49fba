// The start on a PC whose sound devices are not what the settings expect. Where a crashed JACK client left JACK's
// shared database locked for good (every later JACK client waits on the lock for ever): the program gives JACK up
// after a few seconds, starts on the devices that answered, tells the operator which sound system did not, and ends
// when told to. Where a channel's card is gone and no other card is left: the operator and the log hear of it, and
// the channel plays on "No sound".

#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "players/ChannelWindow.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramWindows.h"
#include "shell/uMainZelmar.h"
#include "tests/support/AudioFixtures.h"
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

// Found on a machine without a sound card, with the settings of a machine that had one: the channel went silent on
// "No sound" without a word, where a card that cannot be opened is named in a box and in the log.
TEST(GoneCardStartUp, AChannelWhoseCardIsGoneOnAMachineWithoutCardsIsNamedAndPlaysOnNoSound)
{
    const QString gone = QStringLiteral("Gone Card (hw:7,0)");
    TempProgramFolder folder;
    WriteSettings(folder.Path());
    {
        IniFile settings(folder.FilePath("Zelmarprof.ini"));
        settings.WriteString("channel2", "device_out", gone);
        ASSERT_TRUE(settings.UpdateFile());
    }
    const QString tone = folder.FilePath("tone.wav");
    ASSERT_TRUE(MakeTone(tone, 5));
    startup::MachineKeptAway machine;
    MessageBoxRecorder boxes;
    {
        ProgramWindows windows;
        windows.CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        ASSERT_EQ(OutputDevices[DefaultOutputDevice].Status, DeviceStatusFree) << "this machine has a sound card";
        ASSERT_EQ(boxes.Requests().size(), 1u) << qPrintable(boxes.Texts().join('|'));
        EXPECT_EQ(boxes.Requests().front().title, "Media Error");
        EXPECT_EQ(boxes.Texts().front(),
                  "Can not initialize device \"" + gone + "\"\r\n\r\nError Code: 23 ERROR_DEVICE");
        EXPECT_TRUE(startup::ProgramLog(folder.Path())
                        .contains(" " + LogEvents::DeviceNotOpened().ValuesText().toUtf8()
                                  + " Can not initialize device \"" + gone.toUtf8()
                                  + "\". Error Code: 23 ERROR_DEVICE\r\n"))
            << startup::ProgramLog(folder.Path()).constData();

        // The channel plays all the same, and the settings keep the card for the day it is back.
        ChannelWindow* channel = TheProgram().ChannelWindows[2];
        ASSERT_NE(channel, nullptr);
        channel->AddItem(tone, true);
        channel->Channel().PlayPause();
        EXPECT_TRUE(RunEventsUntil([&] { return ChannelIsPlaying(2); }));
        EXPECT_TRUE(channel->Channel().OnAir());
        EXPECT_EQ(Channels[2].DeviceName, gone);
        ShutDownProgram();
    }
    EXPECT_EQ(IniFile(folder.FilePath("Zelmarprof.ini")).ReadString("channel2", "device_out", ""), gone);
    CloseTestLog();
}

} // namespace
