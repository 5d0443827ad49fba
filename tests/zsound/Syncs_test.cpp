// Syncs and slides on the test-driven device: where they fire, how often, and what the mixer does at that frame.
#include "tests/zsound/EngineFixture.h"

using namespace zsound;

namespace {

// Adds nothing of its own; the tests drive the mixer frame by frame through Advance and read the
// mixed output with Left and Right.
class SyncsTest : public TestDeviceFixture {};

// Left channel of interleaved 16-bit stereo at a frame, scaled by 1/32768 to the level the output
// is compared at.
float Sample(const std::vector<int16_t>& samples, size_t frame)
{
    return samples[frame * 2] / 32768.0f;
}

// The sync callback fades the channel that fired it to silence over fadeMs and starts nextFile as
// an auto-free stream. The new handle is kept in next so the test can see the stream was created.
struct Crossfade {
    std::string nextFile;
    uint32_t fadeMs = 0;
    Handle next = 0;
    static void Proc(Handle, Handle channel, uintptr_t, void* user)
    {
        auto* self = static_cast<Crossfade*>(user);
        ChannelSlideAttribute(channel, AttribVolume, 0.0f, self->fadeMs);
        self->next = StreamCreateFile(self->nextFile.c_str(), 0, 0, StreamAutoFree);
        ChannelPlay(self->next, false);
    }
};

TEST_F(SyncsTest, CrossfadeStartsTheNextStreamAtTheSyncFrameWhileTheFirstFades)
{
    // A is 3 s of 440 Hz at 0.5, B is 3 s of 1000 Hz at 0.4, and the fade lasts 1000 ms.
    const size_t lengthA = 3 * kRate;
    const auto a = wavfixture::Sine(lengthA, 2, kRate, 440, 0.5);
    const auto b = wavfixture::Sine(3 * kRate, 2, kRate, 1000, 0.4);
    Crossfade crossfade{Wav("b.wav", b), 1000};
    const Handle streamA = Open(Wav("a.wav", a), StreamAutoFree);

    // As a channel sets it: the stream's length minus half the crossfade interval.
    const uint64_t halfCrossfade = ChannelSeconds2Bytes(streamA, 0.5);
    // Half a second is 22050 frames, or 88200 bytes. From a length of 529200 bytes that puts the
    // sync at byte 441000, frame 110250.
    const uint64_t syncBytes = ChannelGetLength(streamA, PosByte) - halfCrossfade;
    ASSERT_NE(ChannelSetSync(streamA, SyncPosition | SyncOnce, syncBytes, &Crossfade::Proc, &crossfade), 0u);
    ASSERT_TRUE(ChannelPlay(streamA, false));
    // Runs the length of A plus one more second, so B is heard after A ends.
    zsound::testing::Advance(static_cast<uint32_t>(lengthA + kRate));

    const size_t syncFrame = syncBytes / 4;
    ASSERT_NE(crossfade.next, 0u);
    ASSERT_GE(OutputFrames(), lengthA + 1000);
    // Before the sync frame the output is A alone, sample for sample.
    for (size_t i = 0; i < syncFrame; ++i)
        ASSERT_FLOAT_EQ(Left(i), Sample(a, i)) << "frame " << i;
    const double fadeFrames = kRate;
    for (size_t i = syncFrame; i < lengthA; ++i) {
        // The fade lowers A by 1/44100 a frame and already applies on the sync frame itself (+1),
        // while B comes in at full level from its frame 0. A ends 22050 frames into the
        // 44100-frame fade, at about half volume.
        const double volume = 1.0 - (i - syncFrame + 1) / fadeFrames;
        const double expected = Sample(a, i) * volume + Sample(b, i - syncFrame);
        ASSERT_NEAR(Left(i), expected, 1e-4) << "frame " << i;
        ASSERT_NEAR(Right(i), expected, 1e-4) << "frame " << i;
    }
    // Once A is over, only B remains, offset by the sync frame.
    for (size_t i = lengthA; i < lengthA + 1000; ++i)
        ASSERT_NEAR(Left(i), Sample(b, i - syncFrame), 1e-6);

    // The same seen per 10 ms: no trace of B before the sync, B at full level right after it.
    std::vector<float> mono(OutputFrames());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = Left(i);
    // In the 441 frames before the sync, 1000 Hz is absent. In the 441 frames after it, 1000 Hz is
    // present at B's amplitude of 0.4.
    EXPECT_LT(wavfixture::Goertzel(&mono[syncFrame - 441], 441, 1000, kRate), 0.05);
    EXPECT_NEAR(wavfixture::Goertzel(&mono[syncFrame], 441, 1000, kRate), 0.4, 0.05);
    // The auto-free A is gone: it reads as stopped and sets ErrorHandle.
    EXPECT_EQ(ChannelIsActive(streamA), ActiveStopped);
    EXPECT_EQ(ErrorGetCode(), ErrorHandle) << "the auto-free stream is gone after its end";
}

TEST_F(SyncsTest, EndSyncFiresOnceAfterTheLastFrame)
{
    // 10000 frames at 8000, which is 40000 bytes.
    const Handle stream = Open(Wav("tone.wav", wavfixture::Constant(10000, 2, 8000)));
    SyncLog log;
    const Handle end = ChannelSetSync(stream, SyncEnd, 0, &SyncLog::Proc, &log);
    ASSERT_TRUE(ChannelPlay(stream, false));
    zsound::testing::Advance(9999);
    EXPECT_EQ(log.Count(end), 0u) << "one frame is still to come";
    zsound::testing::Advance(1);
    ASSERT_EQ(log.Count(end), 1u) << "the step that mixed the last frame ends with the end sync";
    // The sync reports the end position: 10000 frames × 4 = 40000 bytes.
    EXPECT_EQ(log.entries[0].position, 40000u);
    zsound::testing::Advance(5000);
    EXPECT_EQ(log.Count(end), 1u);
    EXPECT_EQ(ChannelIsActive(stream), ActiveStopped);
    // The last frame still carries the tone, and the frame after it is silence.
    EXPECT_FLOAT_EQ(Left(9999), 8000 / 32768.0f);
    EXPECT_FLOAT_EQ(Left(10000), 0.0f);
}

TEST_F(SyncsTest, AFileEndingOnAPeriodBoundaryEndsInThatPeriod)
{
    // Two periods exactly: the end sync comes with the second period, so the next file can follow without a gap.
    const Handle stream = Open(Wav("two.wav", wavfixture::Constant(882, 2, 8000)));
    SyncLog log;
    const Handle end = ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &SyncLog::Proc, &log);
    ASSERT_TRUE(ChannelPlay(stream, false));
    zsound::testing::Advance(441);
    EXPECT_EQ(log.Count(end), 0u);
    zsound::testing::Advance(441);
    ASSERT_EQ(log.Count(end), 1u);
    // 882 frames × 4 = 3528 bytes, reported with the second period.
    EXPECT_EQ(log.entries[0].position, 882u * 4);
    EXPECT_EQ(ChannelIsActive(stream), ActiveStopped);
}

TEST_F(SyncsTest, StopAndFreeFireNoEndOrSlideSync)
{
    const auto samples = wavfixture::Constant(4410, 2, 1000);
    const Handle stopped = Open(Wav("a.wav", samples));
    const Handle freed = Open(Wav("b.wav", samples));
    const Handle autoFree = Open(Wav("c.wav", samples), StreamAutoFree);
    SyncLog log;
    // Each stream gets an end sync and a slide sync, then starts a 50 ms volume slide of 2205
    // frames. All three are cut after 441 frames, long before the slide or the end is reached.
    for (Handle h : {stopped, freed, autoFree}) {
        ChannelSetSync(h, SyncEnd | SyncOnce, 0, &SyncLog::Proc, &log);
        ChannelSetSync(h, SyncSlide, 0, &SyncLog::Proc, &log);
        ChannelPlay(h, false);
        ChannelSlideAttribute(h, AttribVolume, 0.0f, 50);
    }
    zsound::testing::Advance(441);
    ChannelStop(stopped);
    StreamFree(freed);
    ChannelStop(autoFree);
    zsound::testing::Advance(10000);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(ChannelIsActive(stopped), ActiveStopped);
    // Stopping an auto-free stream frees it.
    EXPECT_FALSE(ChannelPlay(autoFree, false));
    EXPECT_EQ(ErrorGetCode(), ErrorHandle) << "a stopped auto-free stream is freed";
}

TEST_F(SyncsTest, PositionSyncBehindThePositionFiresAtOnce)
{
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(44100, 2, 1000)));
    ChannelPlay(stream, false);
    zsound::testing::Advance(4410);
    SyncLog log;
    // Set at frame 100 while the position already stands at frame 4410. It fires on the next step,
    // reporting the current position.
    const Handle sync = ChannelSetSync(stream, SyncPosition, 400, &SyncLog::Proc, &log);
    zsound::testing::Advance(1);
    ASSERT_EQ(log.Count(sync), 1u);
    EXPECT_EQ(log.entries[0].position, 4410u * 4) << "it fired before the next frame was mixed";
    zsound::testing::Advance(4410);
    // It stays silent afterwards, since the position never comes back across frame 100.
    EXPECT_EQ(log.Count(sync), 1u);
}

TEST_F(SyncsTest, PositionSyncFiresAtItsExactFrameAndOnSeeksAcrossIt)
{
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(44100, 2, 1000)));
    SyncLog log;
    const Handle sync = ChannelSetSync(stream, SyncPosition, 1234 * 4, &SyncLog::Proc, &log);
    ChannelPlay(stream, false);
    zsound::testing::Advance(2000);
    ASSERT_EQ(log.Count(sync), 1u);
    EXPECT_EQ(log.entries[0].position, 1234u * 4);

    // A seek back to 0 and 441 frames of play stay short of frame 1234. The jump to frame 3000
    // then crosses it, and the sync fires again because it is not SyncOnce.
    ASSERT_TRUE(ChannelSetPosition(stream, 0, PosByte));
    zsound::testing::Advance(441);
    ASSERT_TRUE(ChannelSetPosition(stream, 3000 * 4, PosByte));
    zsound::testing::Advance(1);
    EXPECT_EQ(log.Count(sync), 2u) << "a seek forward across the sync fires it";
}

TEST_F(SyncsTest, OneTimePositionSyncPastTheEndFiresJustBeforeTheEndSync)
{
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(5000, 2, 1000)));
    SyncLog log;
    // Frame 9000 lies beyond the 5000-frame file. Such a sync still fires at the end, just before
    // the end sync.
    const Handle late = ChannelSetSync(stream, SyncPosition | SyncOnce, 9000 * 4, &SyncLog::Proc, &log);
    const Handle end = ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &SyncLog::Proc, &log);
    ChannelPlay(stream, false);
    zsound::testing::Advance(8000);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].sync, late);
    EXPECT_EQ(log.entries[1].sync, end);
}

TEST_F(SyncsTest, SlideReachesItsTargetAndFiresTheSlideSyncAtItsLastFrame)
{
    // 16384 is a level of 0.5. A 100 ms slide to 0 spans 4410 frames, so the sync fires with the
    // 4410th.
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(44100, 2, 16384)));
    SyncLog log;
    const Handle slide = ChannelSetSync(stream, SyncSlide, 0, &SyncLog::Proc, &log);
    ChannelPlay(stream, false);
    ASSERT_TRUE(ChannelSlideAttribute(stream, AttribVolume, 0.0f, 100));
    EXPECT_TRUE(ChannelIsSliding(stream, AttribVolume));
    zsound::testing::Advance(4409);
    EXPECT_EQ(log.Count(slide), 0u);
    zsound::testing::Advance(1);
    EXPECT_EQ(log.Count(slide), 1u);
    float volume = -1;
    ChannelGetAttribute(stream, AttribVolume, &volume);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_FALSE(ChannelIsSliding(stream, AttribVolume));
    // Frame 2204 is halfway through the slide: a volume of about 0.5 times the 0.5 level.
    EXPECT_NEAR(Left(2204), 0.5 * 0.5, 0.001) << "the level falls linearly";
    // The slide's last frame is already at 0.
    EXPECT_EQ(Left(4409), 0.0f);
}

TEST_F(SyncsTest, ASlideTheEndCutsShortFiresItsSlideSyncJustBeforeTheEndSync)
{
    // Who waits for the end of a fade must not wait for ever when the stream ends first.
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(5000, 2, 1000)));
    SyncLog log;
    const Handle slide = ChannelSetSync(stream, SyncSlide, 0, &SyncLog::Proc, &log);
    const Handle end = ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &SyncLog::Proc, &log);
    ChannelPlay(stream, false);
    zsound::testing::Advance(3000);
    ASSERT_TRUE(ChannelSlideAttribute(stream, AttribVolume, 0.0f, 100)); // 4410 frames, 2000 left
    // The stream ends at frame 5000, 2000 frames into the 4410-frame slide.
    zsound::testing::Advance(3000);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].sync, slide);
    EXPECT_EQ(log.entries[1].sync, end);
    float volume = -1;
    ChannelGetAttribute(stream, AttribVolume, &volume);
    EXPECT_EQ(volume, 0.0f) << "the slide is over";

    // A stream that ends with no slide under way fires no slide sync.
    const Handle quiet = Open(Wav("b.wav", wavfixture::Constant(2000, 2, 1000)));
    SyncLog none;
    ChannelSetSync(quiet, SyncSlide, 0, &SyncLog::Proc, &none);
    ChannelPlay(quiet, false);
    zsound::testing::Advance(3000);
    EXPECT_TRUE(none.entries.empty());
}

TEST_F(SyncsTest, RemovedSyncNeverFires)
{
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(5000, 2, 1000)));
    SyncLog log;
    const Handle sync = ChannelSetSync(stream, SyncPosition, 100 * 4, &SyncLog::Proc, &log);
    ASSERT_TRUE(ChannelRemoveSync(stream, sync));
    // Removing the sync a second time fails, because it is already gone.
    EXPECT_FALSE(ChannelRemoveSync(stream, sync));
    ChannelPlay(stream, false);
    // The playback passes frame 100, where the removed sync would have fired.
    zsound::testing::Advance(1000);
    EXPECT_TRUE(log.entries.empty());
}

} // namespace
