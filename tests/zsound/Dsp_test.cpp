// DSP callbacks and effects in a stream's chain on the test-driven device.
#include <string>

#include "tests/zsound/EngineFixture.h"

using namespace zsound;

namespace {

class DspTest : public TestDeviceFixture {};

// order keeps only the first four names, which is one pass over four DSPs, while calls counts
// every call.
struct CallLog {
    std::string order;
    int calls = 0;
};

// Name is the letter this instance adds to the log, so one template gives each registered DSP its
// own mark.
template <char Name>
void Record(Handle, Handle, float*, uint32_t, void* user)
{
    auto* log = static_cast<CallLog*>(user);
    if (log->order.size() < 4)
        log->order += Name;
    ++log->calls;
}

// Each float sample takes 4 bytes, so bytes/4 is the count of samples to zero.
void Silence(Handle, Handle, float* buffer, uint32_t bytes, void*)
{
    for (uint32_t i = 0; i < bytes / 4; ++i)
        buffer[i] = 0;
}

TEST_F(DspTest, HigherPriorityRunsFirstAndEqualPrioritiesInTheOrderAdded)
{
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(4410, 2, 1000)));
    CallLog log;
    ChannelSetDSP(stream, &Record<'a'>, &log, 1);
    ChannelSetDSP(stream, &Record<'b'>, &log, 5);
    ChannelSetDSP(stream, &Record<'c'>, &log, 5);
    ChannelSetDSP(stream, &Record<'d'>, &log, 10);
    ChannelPlay(stream, false);
    zsound::testing::Advance(441);
    // Priority 10 runs first, then the two 5s in the order added (b before c), then 1, giving
    // "dbca".
    EXPECT_EQ(log.order, "dbca");
}

TEST_F(DspTest, DspShapesTheOutputAndNeverRunsAfterRemovalOrFree)
{
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(44100, 2, 8000)));
    const Handle mute = ChannelSetDSP(stream, &Silence, nullptr, 0);
    CallLog log;
    ChannelSetDSP(stream, &Record<'x'>, &log, 0);
    ChannelPlay(stream, false);
    zsound::testing::Advance(441);
    EXPECT_EQ(Left(100), 0.0f);
    ASSERT_TRUE(ChannelRemoveDSP(stream, mute));
    EXPECT_FALSE(ChannelRemoveDSP(stream, mute));
    zsound::testing::Advance(441);
    // 8000/32768 is the float value of the 16-bit sample 8000, so the constant now passes through
    // unchanged.
    EXPECT_FLOAT_EQ(Left(500), 8000 / 32768.0f);
    const int calls = log.calls;
    EXPECT_GT(calls, 0);
    StreamFree(stream);
    zsound::testing::Advance(4410);
    // After StreamFree, a further 4410 frames add no calls.
    EXPECT_EQ(log.calls, calls);
}

TEST_F(DspTest, EqualiserBandBoostsItsFrequencyAndChecksItsParameters)
{
    const Handle stream = Open(Wav("a.wav", wavfixture::Sine(kRate, 2, kRate, 1000, 0.1)));
    const Handle fx = ChannelSetFX(stream, FxParamEq, 0);
    ASSERT_NE(fx, 0u);
    ParamEqParameters band{1000.0f, 12.0f, 12.0f};
    ASSERT_TRUE(FXSetParameters(fx, &band));
    ParamEqParameters read;
    ASSERT_TRUE(FXGetParameters(fx, &read));
    EXPECT_EQ(read.gain, 12.0f);
    ParamEqParameters wrong{1000.0f, 12.0f, 40.0f};
    // The first two values stay as in band, but a third value of 40 is refused where 12 was
    // accepted.
    EXPECT_FALSE(FXSetParameters(fx, &wrong));
    EXPECT_EQ(ErrorGetCode(), ErrorIllegalParam);
    // 3 is not an effect type, so no handle is returned.
    EXPECT_EQ(ChannelSetFX(stream, 3, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ErrorIllegalType);

    ChannelPlay(stream, false);
    zsound::testing::Advance(8820);
    std::vector<float> mono(4410);
    // Reads frames 4410 to 8819, which leaves out the first 100 ms while the filter settles.
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = Left(4410 + i);
    // A 12 dB boost of the 0.1 sine gives 0.1 × 10^(12/20) ≈ 0.398 at 1000 Hz, checked to within
    // 0.03.
    EXPECT_NEAR(wavfixture::Goertzel(mono.data(), mono.size(), 1000, kRate), 0.1 * std::pow(10.0, 12.0 / 20), 0.03);
}

TEST_F(DspTest, ReverbLeavesATailAfterTheSoundStops)
{
    // 4410 frames (100 ms) of 500 Hz, then a second of silence.
    std::vector<int16_t> burst = wavfixture::Sine(4410, 2, kRate, 500, 0.5);
    const auto silence = wavfixture::Constant(kRate, 2, 0);
    burst.insert(burst.end(), silence.begin(), silence.end());
    const Handle stream = Open(Wav("a.wav", burst));
    const Handle fx = ChannelSetFX(stream, FxReverb, 0);
    ReverbParameters reverb{0.0f, 0.0f, 1500.0f, 0.5f};
    ASSERT_TRUE(FXSetParameters(fx, &reverb));
    ChannelPlay(stream, false);
    zsound::testing::Advance(22050);
    double tail = 0;
    // The burst ends at frame 4410, so frames 8820 to 13229 lie 100 to 200 ms into the silence,
    // where only the reverb can leave sound.
    for (size_t i = 8820; i < 13230; ++i)
        tail = std::max(tail, std::abs(static_cast<double>(Left(i))));
    EXPECT_GT(tail, 0.001);
    ASSERT_TRUE(ChannelRemoveFX(stream, fx));
    EXPECT_FALSE(FXGetParameters(fx, &reverb));
    EXPECT_EQ(ErrorGetCode(), ErrorHandle);
}

} // namespace
