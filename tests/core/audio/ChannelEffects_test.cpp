// Effects and DSPs on a slot's stream, measured in the mix of the test-driven device: the equaliser's gain at its
// centre, the reverb's tail (and the silence of a reverb just added), and DSPs that end with their stream.
#include "core/audio/ChannelEffects.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "tests/support/SoundTestSuite.h"

#include <gtest/gtest.h>

namespace {

using audiotest::Amplitude;
using audiotest::MixedFrames;
using audiotest::RunFor;

constexpr int Slot = 1;

class ChannelEffectsTest : public SoundTestSuite {
protected:
    static void SetUpTestSuite()
    {
        SoundTestSuite::SetUpTestSuite();
        tone = Tone("tone.wav", 10, 1000);
        // A 0.2 s burst of 1 kHz at half scale, then silence: what follows the burst is the reverb's alone.
        std::vector<std::int16_t> burst(44100 * 2 * 2, 0);
        for (int i = 0; i < 8820; ++i)
            burst[i * 2] = burst[i * 2 + 1] =
                static_cast<std::int16_t>(16383 * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0));
        burstFile = folder->FilePath("burst.wav");
        ASSERT_TRUE(audiotest::WriteWav16(burstFile, burst, 2));
    }
    void TearDown() override { ChannelStopBoth(Slot); }

    // Plays the file as item `item` of the slot; returns the mix frame where it starts.
    static std::size_t Play(const QString& file, int item = 1)
    {
        Channels[Slot].ItemIndex = item;
        int length = 0;
        QString error;
        EXPECT_TRUE(ChannelPlayFile(Slot, file, "t", -1, length, error));
        return MixedFrames();
    }

    // RMS of the left side of the mix over a span.
    static double Rms(std::size_t first, std::size_t count)
    {
        double sum = 0;
        for (std::size_t i = first; i < first + count; ++i)
            sum += double(audiotest::Mixed()[i * 2]) * audiotest::Mixed()[i * 2];
        return std::sqrt(sum / static_cast<double>(count));
    }

    static inline QString tone;
    static inline QString burstFile;
};

TEST_F(ChannelEffectsTest, TheEqualiserSetsItsGainAtItsCentreAndLeavesOtherFrequencies)
{
    const struct {
        float centre;
        float gain;
        double expected; // the 1 kHz tone's level, half scale unchanged
    } cases[] = {
        {1000, 0, 0.5},
        {1000, -6, 0.5 * std::pow(10.0, -6 / 20.0)},
        {1000, -15, 0.5 * std::pow(10.0, -15 / 20.0)},
        {8000, -15, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << " Hz, " << c.gain << " dB");
        Play(tone);
        const FxHandle fx = ChannelSetFX(Slot, EffectParamEq, 1);
        ASSERT_NE(fx, 0u);
        BassParamEqParameters band;
        ASSERT_TRUE(EffectGetParameters(fx, band));
        EXPECT_EQ(band.gain, 0.0f); // a new band changes nothing
        band.center = c.centre;
        band.bandwidth = 12;
        band.gain = c.gain;
        ASSERT_TRUE(EffectSetParameters(fx, band));
        const std::size_t from = MixedFrames();
        RunFor(0.5);
        EXPECT_NEAR(Amplitude(1000, from + 11025, 8820), c.expected, 0.02);
        ChannelHalt(Slot);
    }
    // Out of range: refused, the band keeps its values.
    Play(tone);
    const FxHandle fx = ChannelSetFX(Slot, EffectParamEq, 1);
    BassParamEqParameters wild{1000, 12, 40};
    EXPECT_FALSE(EffectSetParameters(fx, wild));
}

TEST_F(ChannelEffectsTest, AReverbLeavesATailAfterTheSoundAndANewOneAddsNothing)
{
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "reverb set" : "reverb as added");
        const std::size_t start = Play(burstFile);
        const FxHandle fx = ChannelSetFX(Slot, EffectReverb, 1);
        ASSERT_NE(fx, 0u);
        BassReverbParameters reverb;
        ASSERT_TRUE(EffectGetParameters(fx, reverb));
        if (set) {
            reverb.reverbMix = 0;
            reverb.reverbTime = 1500;
            reverb.highFreqRatio = 0.5;
            ASSERT_TRUE(EffectSetParameters(fx, reverb));
        }
        RunFor(1.2);
        const double tail = Rms(start + 13230, 13230); // 0.3 .. 0.6 s: the burst has ended
        const double later = Rms(start + 39690, 8820); // 0.9 .. 1.1 s
        if (set) {
            EXPECT_GT(tail, 0.003) << tail;
            EXPECT_GT(later, 0.0003) << later;
            EXPECT_LT(later, tail); // the tail dies away
        } else {
            EXPECT_LT(tail, 1e-4);
        }
        ChannelHalt(Slot);
    }
}

void Silence(DspHandle, StreamHandle, float* buffer, std::uint32_t bytes, void*)
{
    std::fill(buffer, buffer + bytes / sizeof(float), 0.0f);
}

TEST_F(ChannelEffectsTest, ADspEndsWithItsStreamAndItsHandleThenFailsQuietly)
{
    Play(tone, 1);
    const DspHandle dsp = ChannelAddDSP(Slot, Silence, nullptr, 0);
    ASSERT_NE(dsp, 0u);
    std::size_t from = MixedFrames();
    RunFor(0.2);
    EXPECT_LT(Amplitude(1000, from + 2205, 4410), 0.001);
    ChannelHalt(Slot);
    Play(tone, 2); // the next item, on the slot's other stream
    from = MixedFrames();
    RunFor(0.2);
    EXPECT_NEAR(Amplitude(1000, from + 2205, 4410), 0.5, 0.02);
    EXPECT_FALSE(ChannelRemoveDSP(Slot, dsp));
    EXPECT_EQ(BassErrorGetCode(), zsound::ErrorHandle);
}

} // namespace
