/*
 * Tests a player slot's playback against the test device's mix, with times counted in mix frames
 * advanced by RunFor. MiniChannel stands in for a player: the fixture registers it as the slot's
 * receiver, so each crossfade or end sync reaches it as a WM_PLAYNEXT, on which it plays the next
 * file and sets that file's sync. SetUp clears both of the slot's handles and sets the item index
 * to -1 before Start posts and delivers the first message. TearDown stops both streams,
 * unregisters the receiver and drops messages still queued for it. Other tests cover fade-out,
 * pitch, volume, positions, sample data and error reporting.
 */
#include "core/audio/ChannelPlayback.h"
#include "core/WindowMessages.h"
#include "core/audio/AudioEngine.h"
#include "core/audio/ChannelSyncs.h"
#include "core/uOptions.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QObject>

using namespace audiotest;

namespace {

constexpr int Slot = 1;

// The least a channel does on WM_PLAYNEXT: move to the next entry, play it on
// the handle of its parity, and set a crossfade sync (or the end sync on the last entry).
class MiniChannel : public QObject {
public:
    // Entry n is files[n]; the slot's ItemIndex holds the entry now playing.
    QStringList files;
    // Passed to ChannelAddCrossfadeSync: a 4 s item with 2 here gets its sync at 4 - 2/2 = 3 s.
    int crossfadeSeconds = 2;
    int playNextCount = 0;
    // One frame per played entry: the mix frame at the moment it began.
    std::vector<std::size_t> startFrames;
    std::vector<StreamHandle> streams;
    // Holds the last crossfade sync set, so a test can hand it to ChannelFadeOut.
    SyncHandle crossfadeSync = 0;

    bool event(QEvent* e) override
    {
        // Other events go to QObject, so Qt's own handling still runs.
        if (e->type() != static_cast<QEvent::Type>(WM_PLAYNEXT))
            return QObject::event(e);
        ++playNextCount;
        const int next = Channels[Slot].ItemIndex + 1;
        // Past the last entry the message is counted and consumed but nothing plays.
        if (next >= files.size())
            return true;
        Channels[Slot].ItemIndex = next;
        int length = 0;
        QString error;
        EXPECT_TRUE(ChannelPlayFile(Slot, files[next], "title", -1, length, error)) << error.toStdString();
        ChannelSetVolume(Slot, 100);
        // Only an entry with a successor gets a crossfade sync; the last gets an end sync, so one
        // more WM_PLAYNEXT still comes when it ends.
        if (next + 1 < files.size())
            crossfadeSync = ChannelAddCrossfadeSync(Slot, crossfadeSeconds);
        else
            ChannelAddEndSync(Slot);
        startFrames.push_back(MixedFrames());
        streams.push_back(GetChannelStream(Slot));
        return true;
    }
};

class ChannelPlaybackTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MiniChannel channel;

    void SetUp() override
    {
        OpenTestDevice();
        // With both handles zero, no stream from an earlier test is taken for this one's.
        Channels[Slot].StreamA = Channels[Slot].StreamB = 0;
        // -1 makes the first WM_PLAYNEXT move to entry 0.
        Channels[Slot].ItemIndex = -1;
        SetChannelReceiver(Slot, &channel);
        SetChannelEntryCount(Slot, INT_MAX);
    }
    void TearDown() override
    {
        ChannelStopBoth(Slot);
        SetChannelReceiver(Slot, nullptr);
        // Drops messages that syncs posted but that were not yet delivered, before the channel is
        // destroyed.
        QCoreApplication::removePostedEvents(&channel);
    }

    QString Tone(const QString& name, double seconds, double frequency, int rate = Rate)
    {
        const QString path = folder.FilePath(name);
        EXPECT_TRUE(MakeTone(path, seconds, rate, 2, frequency));
        return path;
    }
    void Start()
    {
        PostWindowMessage(&channel, WM_PLAYNEXT);
        // Delivering at once means the first file is already playing when Start returns.
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(ChannelPlaybackTest, CrossfadeStartsTheNextItemOnTheOtherHandleHalfAnIntervalBeforeTheEnd)
{
    Options.CrossfadeEnabled[Slot] = true;
    Options.FadeInterval[Slot] = 1;
    channel.files = {Tone("a.wav", 4.0, 440.0), Tone("b.wav", 4.0, 1000.0)};
    SetChannelEntryCount(Slot, 2);
    Mixed().clear();
    Start();
    ASSERT_EQ(channel.streams.size(), 1u);
    EXPECT_EQ(Channels[Slot].StreamB, channel.streams[0]); // entry 0 is even

    RunFor(7.5);

    ASSERT_EQ(channel.streams.size(), 2u);
    EXPECT_EQ(Channels[Slot].StreamA, channel.streams[1]); // entry 1 is odd
    EXPECT_NE(channel.streams[0], channel.streams[1]);
    // Stream A's sync lies at 4 s - 2 s / 2 = 3 s: B is started in the period that follows it.
    const std::size_t syncFrame = 3 * Rate;
    EXPECT_GE(channel.startFrames[1], syncFrame);
    EXPECT_LE(channel.startFrames[1], syncFrame + Period);
    const std::ptrdiff_t heard = FirstFrameWith(1000.0, 0.2);
    EXPECT_GE(heard, static_cast<std::ptrdiff_t>(syncFrame) - static_cast<std::ptrdiff_t>(Period));
    EXPECT_LE(heard, static_cast<std::ptrdiff_t>(syncFrame + Period));
    // A plays at full level until the sync, is half way down its 1 s slide at 3.5 s and is gone after its end.
    EXPECT_NEAR(AmplitudeAt(440.0, 2.5), 0.5, 0.03);
    EXPECT_NEAR(AmplitudeAt(440.0, 3.5), 0.25, 0.04);
    EXPECT_LT(AmplitudeAt(440.0, 4.1), 0.01);
    EXPECT_NEAR(AmplitudeAt(1000.0, 4.1), 0.5, 0.03);
    // The last entry ends with its end sync, which moves the channel on once more.
    EXPECT_EQ(channel.playNextCount, 3);
}

TEST_F(ChannelPlaybackTest, FadeOutRemovesTheCrossfadeSyncSoTheItemMovesOnOnce)
{
    Options.CrossfadeEnabled[Slot] = true;
    Options.FadeInterval[Slot] = 1;
    channel.files = {Tone("a.wav", 2.0, 440.0), Tone("b.wav", 2.0, 1000.0), Tone("c.wav", 2.0, 660.0)};
    channel.crossfadeSeconds = 1;
    Start();
    RunFor(0.5);
    SyncHandle endSync = 0;
    SyncHandle pending = channel.crossfadeSync;
    ASSERT_NE(pending, 0u);
    // Handing over the pending crossfade sync lets the fade-out remove it, and zero is written
    // back.
    const SyncHandle fadeSync = ChannelFadeOut(Slot, 300, endSync, pending);
    EXPECT_NE(fadeSync, 0u);
    EXPECT_EQ(pending, 0u);
    // The 300 ms fade started at 0.5 s ends at 0.8 s, and its sync moves the channel on to B.
    RunFor(0.4); // the fade ends; B starts
    EXPECT_EQ(channel.playNextCount, 2);
    RunFor(1.0); // past A's former crossfade point and its end
    // Had A's crossfade sync stayed, it would have fired at 1.5 s and made this 3.
    EXPECT_EQ(channel.playNextCount, 2);
    EXPECT_EQ(Channels[Slot].ItemIndex, 1);
}

TEST_F(ChannelPlaybackTest, CrossfadeSwitchedOffMeanwhileWaitsForTheEndInsteadOfStopping)
{
    channel.files = {Tone("a.wav", 1.0, 440.0), Tone("b.wav", 1.0, 1000.0)};
    channel.crossfadeSeconds = 1;
    Options.CrossfadeEnabled[Slot] = true;
    Start();
    // Switched off after A's crossfade sync was set, so the sync at 0.5 s must no longer move the
    // channel on.
    SetChannelFadeSettings(Slot, false, 1000);
    RunFor(0.7); // past the crossfade point at 0.5 s
    EXPECT_EQ(channel.playNextCount, 1);
    RunFor(0.4); // past the end at 1 s
    EXPECT_EQ(channel.playNextCount, 2);
}

TEST_F(ChannelPlaybackTest, SyncsNeverWaitForAPositionThatNeverComes)
{
    Options.CrossfadeEnabled[Slot] = true;
    Options.FadeInterval[Slot] = 1;
    // Shorter than half the crossfade interval: the sync position lies before the start.
    channel.files = {Tone("short.wav", 0.5, 440.0), Tone("b.wav", 3.0, 1000.0), Tone("c.wav", 1.0, 660.0)};
    // 0.5 s - 2 s / 2 = -0.5 s: a position before the start.
    channel.crossfadeSeconds = 2;
    Start();
    RunFor(0.02);
    EXPECT_EQ(channel.playNextCount, 2) << "the crossfade of a too-short item fires at once";

    // A position past the real end (a length estimate that was too long) fires at the end.
    int fired = 0;
    auto countFired = [](SyncHandle, StreamHandle, std::uintptr_t, void* user) { ++*static_cast<int*>(user); };
    // Twice the length in bytes: a position the stream never reaches.
    ChannelAddSync(Slot, BassSyncPos | BassSyncOnce, countFired, ChannelGetLengthBytes(Slot) * 2, &fired);
    RunFor(2.9);
    EXPECT_EQ(fired, 0);
    // B started at 0.02 s and lasts 3 s, so its end falls between the 2.92 s and 3.12 s checks.
    RunFor(0.2);
    EXPECT_EQ(fired, 1);
}

TEST_F(ChannelPlaybackTest, SampleDataWithoutABufferIsMinusOne)
{
    int length = 0;
    QString error;
    ASSERT_TRUE(ChannelPlayFile(Slot, Tone("a.wav", 1.0, 440.0), "", -1, length, error));
    RunFor(0.1);
    // A null buffer with a plain byte count gives -1, not a count.
    EXPECT_EQ(ChannelGetData(Slot, nullptr, 4096), -1);
    std::vector<float> fft(512);
    // FFT1024 fills 512 floats, so 2048 bytes.
    EXPECT_EQ(ChannelGetData(Slot, fft.data(), BassDataFft1024), 2048);
    std::vector<std::int16_t> samples(2048);
    // 4096 bytes fill the 2048 16-bit samples.
    EXPECT_EQ(ChannelGetData(Slot, samples.data(), 4096), 4096);
}

TEST_F(ChannelPlaybackTest, ItemsAlternateHandlesAndAHandleIsFreedOnlyWhenReused)
{
    const QString file = Tone("a.wav", 3.0, 440.0);
    int length = 0;
    QString error;
    std::vector<StreamHandle> streams;
    // Even items go to StreamB and odd ones to StreamA, so item 6 reuses item 4's handle, which
    // stops item 4's stream while item 5 plays on.
    for (int index : {4, 5, 6}) {
        Channels[Slot].ItemIndex = index;
        ASSERT_TRUE(ChannelPlayFile(Slot, file, "", -1, length, error));
        streams.push_back(GetChannelStream(Slot));
        if (index == 5) {
            EXPECT_EQ(BassChannelIsActive(streams[0]), BassActivePlaying) << "item 4 keeps playing beside item 5";
        }
    }
    EXPECT_EQ(length, 3);
    EXPECT_EQ(BassChannelIsActive(streams[0]), BassActiveStopped);
    EXPECT_EQ(BassChannelIsActive(streams[1]), BassActivePlaying);
    EXPECT_EQ(BassChannelIsActive(streams[2]), BassActivePlaying);
    EXPECT_EQ(Channels[Slot].StreamA, streams[1]);
    EXPECT_EQ(Channels[Slot].StreamB, streams[2]);
}

TEST_F(ChannelPlaybackTest, PlayFailuresGiveTheirTextAndCodeAndStaleHandlesFailQuietly)
{
    MessageBoxRecorder boxes;
    int length = 7;
    QString error;
    Channels[Slot].ItemIndex = 1;
    EXPECT_FALSE(ChannelPlayFile(Slot, folder.FilePath("missing.mp3"), "", -1, length, error));
    EXPECT_EQ(error, "Can not play the file");
    // Code 2 is the one ShowBassError names ERROR_FILEOPEN below.
    EXPECT_EQ(GetBassErrorCode(), 2);
    EXPECT_EQ(Channels[Slot].StreamA, 0u);

    folder.WriteFile("notes.mp3", "These are not sounds, only words.\r\n");
    EXPECT_FALSE(ChannelPlayFile(Slot, folder.FilePath("notes.mp3"), "", -1, length, error));
    // A file that exists but holds no sound fails with another code than a missing one.
    EXPECT_EQ(GetBassErrorCode(), 41);

    // With no stream on the handle, a volume change fails with code 5; after the auto-free stream
    // is halted the same code comes again.
    Channels[Slot].StreamA = 0;
    EXPECT_FALSE(ChannelSetVolume(Slot, 50));
    EXPECT_EQ(GetBassErrorCode(), 5);
    ASSERT_TRUE(ChannelPlayFile(Slot, Tone("a.wav", 0.5, 440.0), "", -1, length, error));
    ChannelHalt(Slot); // an auto-free stream is gone once stopped
    EXPECT_FALSE(ChannelIsPlayingOrPaused(Slot));
    EXPECT_FALSE(ChannelSetVolume(Slot, 50));
    EXPECT_EQ(GetBassErrorCode(), 5);
    EXPECT_FALSE(ChannelSetPitch(Slot, 3));
    EXPECT_EQ(ChannelGetLengthSeconds(Slot), 0);
    EXPECT_EQ(ChannelGetPositionSeconds(Slot), 0);
    EXPECT_FALSE(ChannelSetPositionFraction(Slot, 0.5));
    // Pause and resume report true even with no stream left.
    EXPECT_TRUE(ChannelPause(Slot));
    EXPECT_TRUE(ChannelResumeBoth(Slot));
    // None of these failures opens a message box.
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ChannelPlaybackTest, APlayerWithAnUnknownOrEmptyDeviceNamePlaysOnNoSoundWhenTheMachineHasNoDevice)
{
    // Clearing the default output device's entry acts as a machine with no sound device.
    OutputDevices[DefaultOutputDevice].Clear();
    int length = 0;
    QString error;
    for (const QString& name : {QStringLiteral("Some card"), QString()}) {
        Channels[Slot].DeviceName = name;
        EXPECT_TRUE(ChannelPlayFile(Slot, Tone("a.wav", 0.5, 440.0), "", -1, length, error)) << error.toStdString();
        EXPECT_TRUE(ChannelIsPlaying(Slot));
    }
}

TEST_F(ChannelPlaybackTest, ShowBassErrorNamesTheLastErrorInTheMediaErrorBox)
{
    MessageBoxRecorder boxes;
    int length = 0;
    QString error;
    ChannelPlayFile(Slot, folder.FilePath("missing.wav"), "", -1, length, error);
    ShowBassError("Can not play the file");
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].title, "Media Error");
    EXPECT_EQ(boxes.Requests()[0].kind, MessageBoxKind::Error);
    EXPECT_EQ(boxes.Requests()[0].buttons, MbOk);
    // The text is the message, a blank line, then "Error Code: " with the number and its name.
    EXPECT_EQ(boxes.Texts()[0], "Can not play the file\r\n\r\nError Code: 2 ERROR_FILEOPEN");

    boxes.Clear();
    // Opening the already-open device fails with code 14, which becomes the last error.
    BassInit(NoSoundDevice, nullptr); // open already
    ShowBassError("T");
    EXPECT_EQ(boxes.Texts().value(0), "T\r\n\r\nError Code: 14 ERROR_ALREADY");
}

TEST_F(ChannelPlaybackTest, PitchStepsAreRelativeToTheStreamsOwnRate)
{
    const struct {
        float step;
        int at44100;
        int at48000;
    } rates[] = {{-10.0f, 39690, 43200}, {0.0f, 44100, 48000},     {10.0f, 48510, 52800},
                 {-100.0f, 100, 100},    {200.0f, 100000, 100000}, {1.5f, 44761, 48720}};
    for (const auto& r : rates) {
        EXPECT_EQ(PitchRate(44100, r.step), r.at44100) << r.step;
        EXPECT_EQ(PitchRate(48000, r.step), r.at48000) << r.step;
    }
    const QString at44 = Tone("a44.wav", 0.5, 440.0, 44100);
    const QString at48 = Tone("a48.wav", 0.5, 440.0, 48000);
    int length = 0;
    QString error;
    for (const auto& [file, ownRate] : {std::pair{at44, 44100}, std::pair{at48, 48000}}) {
        ASSERT_TRUE(ChannelPlayFile(Slot, file, "", -1, length, error));
        for (float step : {-10.0f, 0.0f, 10.0f}) {
            ASSERT_TRUE(ChannelSetPitch(Slot, step));
            float rate = 0;
            // The frequency attribute is read back to check the rate really set on the stream.
            zsound::ChannelGetAttribute(GetChannelStream(Slot), zsound::AttribFrequency, &rate);
            EXPECT_EQ(static_cast<int>(rate), PitchRate(static_cast<std::uint32_t>(ownRate), step))
                << ownRate << " Hz, step " << step;
        }
    }
}

TEST_F(ChannelPlaybackTest, VolumeIsClampedAndPositionsFollowTheStream)
{
    int length = 0;
    QString error;
    ASSERT_TRUE(ChannelPlayFile(Slot, Tone("a.wav", 4.0, 440.0), "", -1, length, error));
    const struct {
        int percent;
        float volume;
    } volumes[] = {{150, 1.0f}, {-5, 0.0f}, {40, 0.4f}};
    for (const auto& v : volumes) {
        ASSERT_TRUE(ChannelSetVolume(Slot, v.percent));
        float volume = -1;
        zsound::ChannelGetAttribute(GetChannelStream(Slot), zsound::AttribVolume, &volume);
        EXPECT_FLOAT_EQ(volume, v.volume) << v.percent;
    }
    // 4 s × Rate frames × 4 bytes per stereo 16-bit frame.
    EXPECT_EQ(ChannelGetLengthBytes(Slot), 4 * Rate * 4);
    EXPECT_EQ(ChannelGetLengthSeconds(Slot), 4);
    EXPECT_EQ(ChannelSecondsToBytes(Slot, 2.5), static_cast<std::int64_t>(2.5 * Rate * 4));
    ASSERT_TRUE(ChannelSetPositionFraction(Slot, 0.5));
    RunFor(0.05);
    // Half of 4 s, read in whole seconds just after the seek.
    EXPECT_EQ(ChannelGetPositionSeconds(Slot), 2);
    EXPECT_TRUE(ChannelIsPlaying(Slot));
    // Paused: not playing, but still playing-or-paused.
    ChannelPause(Slot);
    EXPECT_FALSE(ChannelIsPlaying(Slot));
    EXPECT_TRUE(ChannelIsPlayingOrPaused(Slot));
    ChannelResume(Slot);
    EXPECT_TRUE(ChannelIsPlaying(Slot));
}

} // namespace
