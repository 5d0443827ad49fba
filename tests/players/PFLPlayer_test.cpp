// The pre-listen player: what it plays and shows for each kind of item, on slot 4 beside a playing channel, its
// position bar, the end of a file, and a stream from a real server.
#include "core/Program.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/WinampDSP.h"
#include "core/media/PlaylistItems.h"
#include "core/uOptions.h"
#include "players/uNetRadio.h"
#include "players/uPFLPlayer.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/support/ManualTime.h"
#include "tests/support/SoundTestSuite.h"
#include "tests/support/TestPlugins.h"
#include "zsound/zsoundTesting.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

namespace {

using audiotest::RunFor;

class PFLPlayerTest : public SoundTestSuite {
protected:
    static void SetUpTestSuite()
    {
        SoundTestSuite::SetUpTestSuite();
        longTone = Tone("long.wav", 20, 440);
        shortTone = Tone("short.wav", 0.5, 880);
    }
    void SetUp() override { Options.Volume[PFLPlayer::Slot] = 100; }
    void TearDown() override
    {
        ChannelStopBoth(1);
        ChannelStopBoth(PFLPlayer::Slot);
        CancelURLStart(PFLPlayer::Slot);
    }

    QString Status() const { return pfl.findChild<QStatusBar*>("SB")->currentMessage(); }
    QSlider* Bar() const { return pfl.findChild<QSlider*>("TB"); }

    static inline QString longTone;
    static inline QString shortTone;
    ManualTime time;
    MessageBoxRecorder boxes;
    TFNetRadio status;
    TFPFLPlayer pfl{&time};
};

TEST_F(PFLPlayerTest, WhatEachKindOfItemDoes)
{
    // A missing file: the stop before it, and nothing shown.
    pfl.Play(folder->FilePath("missing.mp3"), lkAudioFile);
    EXPECT_FALSE(pfl.isVisible());
    EXPECT_EQ(Status(), "");
    // An existing file of another kind: the window with its name, nothing plays.
    pfl.Play(longTone, lkLineIn);
    EXPECT_TRUE(pfl.isVisible());
    EXPECT_EQ(Status(), "long.wav");
    EXPECT_FALSE(ChannelIsPlayingOrPaused(PFLPlayer::Slot));
    // Any text as a stream: shown, and the stream starts (an address it cannot play fails in the status window).
    pfl.hide();
    pfl.Play("not an address", lkMusicURL);
    EXPECT_TRUE(pfl.isVisible());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(status.Texts().status, "Not playing. Can't play the stream");
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Its frame offers a close box only; a station's address that ends in "/"
// has no file-name part, and the player names it by the whole address.
TEST_F(PFLPlayerTest, TheWindowOffersOnlyACloseBoxAndNamesEveryItem)
{
    // A tool window: what the window manager draws on it is checked on a real one (WindowManager_test).
    EXPECT_EQ(pfl.windowType(), Qt::Tool);
    EXPECT_TRUE(pfl.windowFlags() & Qt::WindowStaysOnTopHint);
    const struct {
        const char* item;
        const char* shown;
    } names[] = {{"http://127.0.0.1:1/", "http://127.0.0.1:1/"}, {"http://127.0.0.1:1/live", "live"}};
    for (const auto& n : names) {
        pfl.Play(QString::fromLatin1(n.item), lkMusicURL);
        EXPECT_EQ(Status(), n.shown);
        CancelURLStart(PFLPlayer::Slot);
    }
}

TEST_F(PFLPlayerTest, PlaysAFileOnItsOwnSlotAndDeviceWhileChannelOnePlays)
{
    Channels[1].ItemIndex = 1;
    int length = 0;
    QString error;
    ASSERT_TRUE(ChannelPlayFile(1, longTone, "on air", -1, length, error));
    pfl.Play(shortTone, lkAudioFile);
    RunFor(0.2);
    EXPECT_TRUE(ChannelIsPlaying(1));
    EXPECT_TRUE(ChannelIsPlaying(PFLPlayer::Slot));
    EXPECT_EQ(Status(), "short.wav");
    // Slot 4 plays its second stream, on the device its settings name.
    EXPECT_EQ(GetChannelStream(PFLPlayer::Slot), Channels[PFLPlayer::Slot].StreamB);
    zsound::ChannelInfo info;
    ASSERT_TRUE(zsound::ChannelGetInfo(GetChannelStream(PFLPlayer::Slot), &info));
    EXPECT_EQ(info.device, FindDeviceIndex(OutputDevices, Channels[PFLPlayer::Slot].DeviceName));
    EXPECT_GT(audiotest::AmplitudeAt(880, audiotest::MixedFrames() / 44100.0 - 0.15), 0.4);
    EXPECT_GT(audiotest::AmplitudeAt(440, audiotest::MixedFrames() / 44100.0 - 0.15), 0.4);
    // At its end the player stops by itself: no name, the bar back at its start; channel 1 plays on.
    RunFor(0.5);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ChannelIsPlaying(PFLPlayer::Slot));
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Bar()->value(), 1);
    EXPECT_TRUE(ChannelIsPlaying(1));
}

TEST_F(PFLPlayerTest, TheBarSeeksWhenMovedByHandOnly)
{
    pfl.Play(longTone, lkAudioFile);
    RunFor(2.0);
    time.Advance(500); // the position timer moves the bar: 2 s of 20 s
    EXPECT_EQ(Bar()->value(), 10);
    EXPECT_EQ(ChannelGetPositionSeconds(PFLPlayer::Slot), 2);
    Bar()->setValue(50); // the operator: to the middle
    EXPECT_EQ(ChannelGetPositionSeconds(PFLPlayer::Slot), 10);
    RunFor(1.0);
    time.Advance(500);
    EXPECT_EQ(Bar()->value(), 55);
    EXPECT_EQ(ChannelGetPositionSeconds(PFLPlayer::Slot), 11);
    // The stop button stops and rewinds the bar; a click on restart plays the item again from its start.
    pfl.findChild<QToolButton*>("SBStop")->click();
    EXPECT_FALSE(ChannelIsPlayingOrPaused(PFLPlayer::Slot));
    EXPECT_EQ(Bar()->value(), 1);
    pfl.findChild<QToolButton*>("SBReload")->click();
    RunFor(0.1);
    EXPECT_TRUE(ChannelIsPlaying(PFLPlayer::Slot));
    EXPECT_EQ(ChannelGetPositionSeconds(PFLPlayer::Slot), 0);
    // Closing the window stops it.
    pfl.close();
    EXPECT_FALSE(ChannelIsPlayingOrPaused(PFLPlayer::Slot));
}

TEST_F(PFLPlayerTest, AFileThatCannotPlayIsReported)
{
    const QString bad = folder->FilePath("bad.mp3");
    folder->WriteFile("bad.mp3", "not audio");
    pfl.Play(bad, lkAudioFile);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "Error opening theme. BAD theme? \"" + bad + "\"");
}

// A file whose sound is gone but for a few samples ends at the sound card's first period after its start: the
// player stops by itself as at any file's end, instead of showing it as playing for good.
TEST_F(PFLPlayerTest, AFileCutShortAfterItsHeaderEndsThePlayer)
{
    folder->WriteFile("cut.wav", folder->ReadFile("short.wav").left(100));
    const QString cut = folder->FilePath("cut.wav");
    zsound::testing::SetMixOnPlay(441); // a card takes its next period before the player's next call
    pfl.Play(cut, lkAudioFile);
    zsound::testing::SetMixOnPlay(0);
    RunFor(0.1);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_FALSE(ChannelIsPlayingOrPaused(PFLPlayer::Slot));
    EXPECT_EQ(Status(), "");
}

TEST_F(PFLPlayerTest, PlaysAStreamBesideChannelOneAndRestartsIt)
{
    streamtest::IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    Channels[1].ItemIndex = 1;
    int length = 0;
    QString error;
    ASSERT_TRUE(ChannelPlayFile(1, longTone, "on air", -1, length, error));
    pfl.Play(server.Url(), lkMusicURL);
    EXPECT_EQ(Status(), "live");
    ASSERT_TRUE(audiotest::WaitFor([&] {
        RunFor(0.01);
        return !URLStartPending(PFLPlayer::Slot) && ChannelIsPlaying(PFLPlayer::Slot);
    }));
    EXPECT_TRUE(ChannelIsPlaying(1));
    EXPECT_EQ(status.Texts().status, "Test Station");
    const StreamHandle first = GetChannelStream(PFLPlayer::Slot);
    pfl.findChild<QToolButton*>("SBReload")->click();
    EXPECT_EQ(pfl.Player().LastItem(), server.Url());
    EXPECT_TRUE(URLStartPending(PFLPlayer::Slot));
    ASSERT_TRUE(audiotest::WaitFor([&] {
        RunFor(0.01);
        return !URLStartPending(PFLPlayer::Slot) && ChannelIsPlaying(PFLPlayer::Slot);
    }));
    EXPECT_NE(GetChannelStream(PFLPlayer::Slot), first);
    ChannelStopBoth(PFLPlayer::Slot);
    BassStreamFree(GetChannelStream(PFLPlayer::Slot));
}

// A stream stopped by the operator lets go of its station at once: the station no longer counts a listener that
// hears nothing, and the stream's download and decoding threads are gone.
TEST_F(PFLPlayerTest, AStoppedStreamLetsGoOfItsStationAtOnce)
{
    streamtest::IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    const auto streamThreads = [] {
        const QStringList names = ThreadNames();
        return names.count(QStringLiteral("zs-download")) + names.count(QStringLiteral("zs-netdecode"));
    };
    pfl.Play(server.Url(), lkMusicURL);
    ASSERT_TRUE(audiotest::WaitFor([&] {
        RunFor(0.01);
        return !URLStartPending(PFLPlayer::Slot) && ChannelIsPlaying(PFLPlayer::Slot);
    }));
    ASSERT_EQ(server.Listeners(), 1);
    ASSERT_EQ(streamThreads(), 2);

    pfl.findChild<QToolButton*>("SBStop")->click();
    // The device goes on (its mixer lets go of what it played last), and the server gets a moment to see the
    // connection closed.
    audiotest::WaitFor(
        [&] {
            RunFor(0.01);
            return server.Listeners() == 0 && streamThreads() == 0;
        },
        2000);
    EXPECT_EQ(server.Listeners(), 0);
    EXPECT_EQ(streamThreads(), 0) << ThreadNames().join(' ').toStdString();
    EXPECT_EQ(Status(), "");
}

// A station that answers slowly is let go of the moment the operator stops it, while it is still connecting: the
// station sees its connection closed at once, not at the end of the connection's time-out, and nothing plays later.
TEST_F(PFLPlayerTest, StopLetsGoOfAStationStillConnectingAtOnce)
{
    const QString mp3 = folder->FilePath("slow.mp3");
    ASSERT_TRUE(MakeTone(mp3, 3.0, 44100, 2, 1000, {"-C", "128"}));
    streamtest::PacedHttpServer station(
        {{"HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + folder->ReadFile("slow.mp3"), 200}});
    pfl.Play(station.Url(), lkMusicURL);
    // Its answer has begun and the stream waits for its audio.
    ASSERT_TRUE(
        audiotest::WaitFor([&] { return station.Accepted() == 1 && station.NowMs() > station.OpenedAtMs(0) + 1000; }));
    ASSERT_TRUE(URLStartPending(PFLPlayer::Slot));

    const qint64 stoppedAt = station.NowMs();
    pfl.findChild<QToolButton*>("SBStop")->click();
    EXPECT_FALSE(URLStartPending(PFLPlayer::Slot)) << "the start is over";
    ASSERT_TRUE(audiotest::WaitFor([&] { return station.ClosedAtMs(0) >= 0; }, 8000));
    EXPECT_LT(station.ClosedAtMs(0) - stoppedAt, 300);
    RunFor(0.1);
    EXPECT_FALSE(ChannelIsPlayingOrPaused(PFLPlayer::Slot));
    EXPECT_EQ(Status(), "");
}

TEST_F(PFLPlayerTest, TheFirstShowOpensItsDeviceAndItsStreamingPluginWhenSwitchedOn)
{
    ASSERT_TRUE(InstallBuiltPlugin(*folder, "dsp_sc.so"));
    Options.Shoutcast[PFLPlayer::Slot] = true;
    std::vector<int> opened;
    Program links;
    links.OpenOutputDevice = [&opened](int slot, void*) {
        opened.push_back(slot);
        return true;
    };
    ScopedProgram program(std::move(links));
    TFPFLPlayer window(&time);
    window.show();
    EXPECT_EQ(opened, std::vector<int>({PFLPlayer::Slot}));
    EXPECT_GE(window.Player().PluginHandle(), 0);
    // The plug-in's window, shown once the player's is, names the player as the operator knows it.
    QWidget* stream = nullptr;
    EXPECT_TRUE(RunEventsUntil([&stream] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "StreamWindow" && w->isVisible())
                stream = w;
        return stream != nullptr;
    }));
    if (stream) {
        EXPECT_EQ(stream->windowTitle(), "Streaming - Pre-listen");
    }
    // Opened again (a new device chosen), the player keeps its one instance of the plug-in.
    const int handle = window.Player().PluginHandle();
    window.InitOutputDevice();
    EXPECT_EQ(window.Player().PluginHandle(), handle);
    FreeWinampDSP();
    Options.Shoutcast[PFLPlayer::Slot] = false;
}

} // namespace
