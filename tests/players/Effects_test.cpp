// The effects window: its three sample effects frame by frame and on a channel's tone (rotate, which turns the sound
// from one speaker to the other and back; echo, which brings each side's sound back on the other side at half
// strength every 1200 frames; flanger, which adds the sound again at full strength after a delay that sweeps to and
// fro between 0 and 350 frames), and what its bars, boxes and buttons do to a playing channel.
#include "core/audio/ChannelEffects.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "players/EffectsDsp.h"
#include "players/uFX.h"
#include "tests/support/ControlLook.h"
#include "tests/support/SoundTestSuite.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <complex>

namespace {

using audiotest::Amplitude;
using audiotest::MixedFrames;
using audiotest::RunFor;

TEST(EffectsDsp, RotateTurnsTheSoundBetweenTheSpeakers)
{
    RotateState rotate;
    std::vector<float> frames(20001 * 2, 1.0f);
    Rotate(rotate, frames.data(), 20001);
    // The phase adds up in single precision, so far from the start it strays a little from the exact sum.
    for (const int k : {0, 1, 10000, 20000}) {
        SCOPED_TRACE(k);
        const double phase = std::numbers::pi / 4 + 0.00003 * k;
        EXPECT_NEAR(frames[k * 2], std::fabs(std::sin(phase)), 1e-3);
        EXPECT_NEAR(frames[k * 2 + 1], std::fabs(std::cos(phase)), 1e-3);
    }
    EXPECT_NEAR(frames[0], 0.7071, 1e-4);
    // The phase stays within 0..π however long it runs.
    rotate.phase = 3.14158f;
    std::vector<float> more(20, 1.0f);
    Rotate(rotate, more.data(), 10);
    EXPECT_LT(rotate.phase, std::numbers::pi_v<float>);
}

TEST(EffectsDsp, EchoCrossFeedsHalfTheOtherSide1200FramesLater)
{
    EchoState echo;
    std::vector<float> frames(2401 * 2, 0.0f);
    frames[0] = 1.0f; // an impulse on the left
    Echo(echo, frames.data(), 2401);
    const struct {
        int frame;
        float left;
        float right;
    } expected[] = {{0, 1, 0}, {1, 0, 0}, {1200, 0, 0.5f}, {2400, 0.25f, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.frame);
        EXPECT_FLOAT_EQ(frames[e.frame * 2], e.left);
        EXPECT_FLOAT_EQ(frames[e.frame * 2 + 1], e.right);
    }
}

TEST(EffectsDsp, FlangerAddsTheSweepingDelayedSoundAtFullStrength)
{
    FlangerState flanger;
    flanger.buffer[175 * 2] = 0.25f; // what the first output reads, with weight 1
    flanger.buffer[176 * 2] = 0.5f;  // and with weight 0
    float frame[2] = {0.1f, 0.2f};
    Flanger(flanger, frame, 1);
    EXPECT_FLOAT_EQ(frame[0], 0.25f + 0.1f);
    EXPECT_FLOAT_EQ(frame[1], 0.2f);
    EXPECT_FLOAT_EQ(flanger.buffer[0], 0.1f); // the input is kept where the position stood
    EXPECT_EQ(flanger.position, 1);
    EXPECT_FLOAT_EQ(flanger.delay, 175.002f);
    // The delay sweeps to the end of the buffer and turns back.
    flanger.delay = 349.999f;
    std::vector<float> frames(4, 0.0f);
    Flanger(flanger, frames.data(), 2);
    EXPECT_LT(flanger.step, 0.0f);
}

class EffectsWindowTest : public SoundTestSuite {
protected:
    static void SetUpTestSuite()
    {
        SoundTestSuite::SetUpTestSuite();
        tone = Tone("tone.wav", 10, 1000);
    }
    void TearDown() override { ChannelStopBoth(1); }

    void PlayTone()
    {
        Channels[1].ItemIndex = 1;
        int length = 0;
        QString error;
        ASSERT_TRUE(ChannelPlayFile(1, tone, "t", -1, length, error));
        RunFor(0.05);
    }
    template <typename W>
    W* Control(const char* name)
    {
        return window.findChild<W*>(name);
    }
    BassParamEqParameters Band(int band)
    {
        BassParamEqParameters parameters{};
        EXPECT_TRUE(EffectGetParameters(window.Control().BandHandle(band), parameters));
        return parameters;
    }
    BassReverbParameters Reverb()
    {
        BassReverbParameters parameters{};
        EXPECT_TRUE(EffectGetParameters(window.Control().ReverbHandle(), parameters));
        return parameters;
    }
    double Level(int side, double seconds)
    {
        const std::size_t from = MixedFrames();
        RunFor(seconds);
        // Goertzel on one side of the mix.
        const auto& mix = audiotest::Mixed();
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * 1000 / 44100);
        double s1 = 0, s2 = 0;
        const std::size_t count = std::min<std::size_t>(4410, MixedFrames() - from - 441);
        for (std::size_t i = from + 441; i < from + 441 + count; ++i) {
            const double s0 = mix[i * 2 + side] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return 2.0 * std::sqrt(std::max(s1 * s1 + s2 * s2 - coefficient * s1 * s2, 0.0)) / count;
    }

    static inline QString tone;
    MessageBoxRecorder boxes;
    TFFX window;
};

TEST_F(EffectsWindowTest, OpeningOnAPlayingChannelPutsNeutralEffectsOnItsStream)
{
    PlayTone();
    window.ShowForChannel(1);
    EXPECT_EQ(Control<QLabel>("LChannel")->text(), "Channel 1");
    const float centres[] = {125, 1000, 8000};
    for (int band = 0; band < 3; ++band) {
        EXPECT_EQ(Band(band).center, centres[band]);
        EXPECT_EQ(Band(band).bandwidth, 18.0f);
        EXPECT_EQ(Band(band).gain, 0.0f);
    }
    EXPECT_EQ(Reverb().reverbMix, -96.0f);
    EXPECT_EQ(Reverb().reverbTime, 1200.0f);
    EXPECT_FLOAT_EQ(Reverb().highFreqRatio, 0.1f);
    EXPECT_NEAR(Level(0, 0.2), 0.5, 0.02);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(EffectsWindowTest, TheBarsSetTheBandsGainAndTheReverbMix)
{
    PlayTone();
    window.ShowForChannel(1);
    const struct {
        const char* bar;
        int band;
        int position;
        float gain;
    } bands[] = {{"TB125", 0, 0, 15}, {"TB125", 0, 30, -15}, {"TB1000", 1, 21, -6}, {"TB8000", 2, 10, 5}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.bar);
        Control<QSlider>(b.bar)->setValue(b.position);
        EXPECT_EQ(Band(b.band).gain, b.gain);
    }
    EXPECT_NEAR(Level(0, 0.2), 0.5 * std::pow(10.0, -6 / 20.0), 0.03); // the 1 kHz band at -6 dB
    Control<QSlider>("TBReverb")->setValue(5);
    EXPECT_FLOAT_EQ(Reverb().reverbMix, -1.5f);
    EXPECT_EQ(Control<QLabel>("Label5")->text(), "15");
    Control<QSlider>("TBReverb")->setValue(10);
    EXPECT_FLOAT_EQ(Reverb().reverbMix, -12.0f);

    Control<QPushButton>("BDefaults")->click();
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ(Band(band).gain, 0.0f);
    EXPECT_EQ(Reverb().reverbMix, -96.0f);
    EXPECT_EQ(Control<QLabel>("Label5")->text(), "0");
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(EffectsWindowTest, TheSampleEffectsChangeThePlayingTone)
{
    PlayTone();
    window.ShowForChannel(1);
    Control<QCheckBox>("CBRotate")->setChecked(true);
    // The phase starts at π/4 and grows by 0.00003 a frame: over the first measure (its middle 2646 frames in) the
    // left side stands at |sin| of the phase there.
    EXPECT_NEAR(Level(0, 0.1), 0.5 * std::sin(std::numbers::pi / 4 + 0.00003 * 2646), 0.01);
    const double after = Level(1, 2.0);
    EXPECT_LT(after, 0.5 * 0.69); // the right side turns down as the phase grows
    Control<QCheckBox>("CBRotate")->setChecked(false);
    EXPECT_NEAR(Level(1, 0.1), 0.5, 0.02);

    // Echo: the tone meets itself 1200 frames later from the other side, at half strength: for 1 kHz that is
    // 27.2 periods, so the level settles at |1 / (1 - 0.5 e^{-iωd})| of the tone's.
    Control<QCheckBox>("CBEcho")->setChecked(true);
    const double delayPhase = 2 * std::numbers::pi * 1000 * 1200 / 44100.0;
    const double echoGain = 1.0 / std::abs(std::complex<double>(1, 0) - 0.5 * std::polar(1.0, -delayPhase));
    EXPECT_NEAR(Level(0, 0.5), 0.5 * echoGain, 0.03);
    Control<QCheckBox>("CBEcho")->setChecked(false);

    // Flanger: the delayed tone added at full strength changes the level as the delay sweeps.
    Control<QCheckBox>("CBFlanger")->setChecked(true);
    const double first = Level(0, 0.1);
    EXPECT_GT(std::fabs(first - 0.5), 0.05);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(EffectsWindowTest, OnAStoppedChannelTheControlsChangeOnlyThemselves)
{
    window.ShowForChannel(1);
    Control<QCheckBox>("CBRotate")->setChecked(true);
    EXPECT_TRUE(Control<QCheckBox>("CBRotate")->isChecked());
    Control<QSlider>("TB125")->setValue(0);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // A new stream gets nothing from them while the window is hidden.
    window.close();
    PlayTone();
    window.ApplyEffects();
    EXPECT_EQ(window.Control().BandHandle(0), 0u);
    EXPECT_NEAR(Level(0, 0.2), 0.5, 0.02);
}

TEST_F(EffectsWindowTest, TheBoxesReadOnTheBlackWindowTickedOrNot)
{
    window.ShowForChannel(1);
    for (const char* box : {"CBRotate", "CBEcho", "CBFlanger"})
        ExpectReadableCheckBox(Control<QCheckBox>(box), Qt::black);
}

} // namespace
