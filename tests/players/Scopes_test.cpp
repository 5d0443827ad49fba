// The sound box's scopes: their arithmetic by tables, and pictures drawn from known samples.
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "players/ChannelSoundBox.h"
#include "players/ScopeGeometry.h"
#include "players/SoundScopes.h"
#include "tests/support/SoundTestSuite.h"

#include <gtest/gtest.h>
#include <QPainter>

namespace {

// The cases agree with truncating the frame's sum × amplitude / 131070: 65534 × 50 / 131070 is
// 24.99, giving 24; -65536 × 50 / 131070 gives -25; opposite halves cancel to 0; and 32767 × 30 /
// 131070 is 7.49, giving 7.
TEST(ScopeGeometry, TheTraceValueOfAFrame)
{
    const struct {
        std::int16_t left, right;
        int amplitude;
        int value;
    } cases[] = {
        {32767, 32767, 50, 24}, {-32768, -32768, 50, -25}, {0, 0, 50, 0}, {16384, -16384, 50, 0}, {32767, 0, 30, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
        const std::int16_t frame[2] = {c.left, c.right};
        EXPECT_EQ(ScopeValue({frame, 1}, 0, c.amplitude), c.value);
    }
    // Index 1 of a one-frame span lies past its end, so the full-scale frame is ignored and the
    // value is 0.
    const std::int16_t frame[2] = {32767, 32767};
    EXPECT_EQ(ScopeValue({frame, 1}, 1, 50), 0); // past the data: silence
}

// Per call, the first field falls by the first step (1) and the second by the second (3), neither
// below 0. A louder level lifts either straight to it: in the last case 60 falls to 59 while 30
// rises to 40.
TEST(ScopeGeometry, SpectrumBarsRiseAtOnceAndFall)
{
    const struct {
        SpectrumBar before;
        int level;
        SpectrumBar after;
    } cases[] = {
        {{10, 30}, 0, {9, 27}},
        {{0, 2}, 0, {0, 0}},
        {{10, 30}, 50, {50, 50}},
        {{60, 30}, 40, {59, 40}},
    };
    for (const auto& c : cases) {
        SpectrumBar bar = c.before;
        SpectrumBarStep(bar, c.level, 1, 3);
        EXPECT_EQ(bar.peak, c.after.peak);
        EXPECT_EQ(bar.level, c.after.level);
    }
    EXPECT_EQ(SpectrumLevel(0.3f, 80), 80);
    EXPECT_EQ(SpectrumLevel(0.3f, 200), 150);
    EXPECT_EQ(SpectrumLevel(-0.01f, 80), 5);
    // Bins start at 5 and advance by the step per bar: 5 + 128 × 2 = 261. With step 4, 5 + 512 is
    // past the 512 bins, so -1.
    EXPECT_EQ(SpectrumBin(0, 2, 512), 5);
    EXPECT_EQ(SpectrumBin(128, 2, 512), 261);
    EXPECT_EQ(SpectrumBin(128, 4, 512), -1);
}

TEST(ScopeGeometry, SilenceIsAFlatTraceAndARingOfTheBaseRadius)
{
    const std::vector<std::int16_t> silence(1024, 0);
    // Every second of 512 frames gives 512 / 2 + 1 = 257 points, x running 0..256, all on the
    // centre line at 30 for silence.
    const QVector<QPoint> trace = OscilloscopePoints({silence.data(), 512}, 0, 30, 2, 50);
    ASSERT_EQ(trace.size(), 257);
    EXPECT_EQ(trace.first(), QPoint(0, 30));
    EXPECT_EQ(trace.last(), QPoint(256, 30));
    const QVector<QPoint> ring = CircleScopePoints({silence.data(), 512}, 50, 40, 2, 50, 20);
    ASSERT_EQ(ring.size(), 255);
    EXPECT_EQ(ring.first(), QPoint(50, 60)); // straight below the centre
    for (const QPoint& p : ring)
        EXPECT_NEAR(std::hypot(p.x() - 50, p.y() - 40), 20.0, 1.5);
}

TEST(SoundScopes, TheOscilloscopeDrawsFullScaleBelowTheCentreLine)
{
    TOcilloScope scope(300, 80);
    scope.PenColor = 0x8000;
    scope.DrawType = 2; // dots, so each point stands alone
    std::vector<std::int16_t> loud(1024, 32767);
    QImage target(300, 80, QImage::Format_RGB32);
    QPainter painter(&target);
    // Full scale lands 24 rows below the centre line at 40, so positive samples plot downward.
    scope.Draw(painter, {loud.data(), 512}, 0, 40);
    EXPECT_EQ(scope.Buffer.pixelColor(10, 64), QColor(0, 128, 0));
    EXPECT_EQ(scope.Buffer.pixelColor(10, 40), QColor(Qt::black));
    EXPECT_EQ(target.pixelColor(10, 64), QColor(0, 128, 0)); // the whole buffer reached the target
}

class ScopesOnATone : public SoundTestSuite {
protected:
    void TearDown() override { ChannelStopBoth(1); }

    // The tone plays on channel 1 for 0.3 s so the mixer has audio to hand back. The request names
    // what ChannelGetData returns (an FFT or raw samples), and bytes sizes the buffer it fills.
    QByteArray PlayAndTake(double frequency, std::uint32_t request, qsizetype bytes)
    {
        const QString file = Tone(QStringLiteral("tone%1.wav").arg(frequency), 2, frequency);
        Channels[1].ItemIndex = 1;
        int length = 0;
        QString error;
        EXPECT_TRUE(ChannelPlayFile(1, file, "t", -1, length, error));
        audiotest::RunFor(0.3);
        QByteArray data(bytes, 0);
        EXPECT_GT(ChannelGetData(1, data.data(), request), 0);
        return data;
    }
};

TEST_F(ScopesOnATone, APureToneGivesOneSpectrumPeakAtItsFrequency)
{
    // Bar 20 shows bin 5 + 20 x 2 = 45, which is 45 x 44100 / 1024 Hz.
    const double frequency = 45 * 44100.0 / 1024;
    const QByteArray fft = PlayAndTake(frequency, BassDataFft1024, 512 * sizeof(float));
    ChannelSoundBox box;
    box.resize(800, 90);
    box.ShowScope(ChannelSoundBox::SpectrumMode, fft);
    const auto& bars = box.Spectrum().BarsState;
    const auto tallest = std::max_element(bars.begin(), bars.end(),
                                          [](const SpectrumBar& a, const SpectrumBar& b) { return a.level < b.level; });
    EXPECT_EQ(tallest - bars.begin(), 20);
    EXPECT_EQ(tallest->level, 80); // a half-scale tone reaches the top
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Bars 19 and 21 may catch leakage from the neighbouring bins, so only bars beyond them
        // must stay near silent.
        if (i < 19 || i > 21) {
            EXPECT_LT(bars[i].level, 8) << i;
        }
    }
    // The picture: a green bar at 6 x 20 pixels from the left reaching the top, black beside it.
    EXPECT_EQ(box.Frame().pixelColor(122, 85), QColor(0, 128, 0));
    EXPECT_EQ(box.Frame().pixelColor(122, 12), QColor(0, 128, 0));
    EXPECT_EQ(box.Frame().pixelColor(60, 85), QColor(Qt::black));
}

TEST_F(ScopesOnATone, TheCircleScopeOfAToneSwingsAroundItsRing)
{
    const QByteArray samples = PlayAndTake(441, 2048, 2048);
    ChannelSoundBox box;
    box.resize(200, 120);
    box.ShowScope(ChannelSoundBox::CircleMode, samples);
    // A half-scale tone moves the radius by up to Trunc(32767 / 131070 x 50) = 12 around 20.
    int nearest = 1000, farthest = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if (box.Frame().pixelColor(x, y) != QColor(Qt::black)) {
                // Distance from the frame centre (100, 60) to each drawn pixel, rounded to whole
                // pixels.
                const int r = qRound(std::hypot(x - 100, y - 60));
                nearest = std::min(nearest, r);
                farthest = std::max(farthest, r);
            }
    // 20 ± 12 gives 8 and 32; each bound allows a pixel or two of line width and rounding.
    EXPECT_GE(nearest, 7);
    EXPECT_LE(nearest, 10);
    EXPECT_GE(farthest, 30);
    EXPECT_LE(farthest, 33);
}

} // namespace
