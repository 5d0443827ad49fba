/*
 * Computes the numbers behind the sound scopes: sample values scaled by an amplitude, spectrum bar
 * levels with falling peaks, and the point lists of the oscilloscope and circle traces. Frames
 * outside the data read as zero, so callers may step past the end.
 */
#include "players/ScopeGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// Example: with amplitude 50 and both samples at 16384, 32768 / 131070 x 50 = 12.5002, which
// truncates to 12.
constexpr double FullScaleSum = 131070.0;
constexpr float LevelScale = 500.0f;
constexpr int FirstShownBin = 5;
constexpr int TracePoints = 256;
constexpr int CirclePoints = 254;
constexpr float CircleTurn = 6.28f;
} // namespace

int ScopeValue(const ScopeFrames& data, int k, int amplitude)
{
    if (!data.samples || k < 0 || k >= data.frames)
        return 0;
    // The samples are summed in int, so two full-scale values do not overflow the 16-bit type.
    const int sum = int(data.samples[k * 2]) + int(data.samples[k * 2 + 1]);
    return static_cast<int>(std::trunc(sum / FullScaleSum * amplitude));
}

int SpectrumLevel(float magnitude, int limit)
{
    const float scaled = std::fabs(magnitude) * LevelScale;
    // The test is written as a negated less-than so that a NaN magnitude also yields limit.
    if (!(scaled < static_cast<float>(limit)))
        return limit;
    return static_cast<int>(std::trunc(scaled));
}

void SpectrumBarStep(SpectrumBar& bar, int level, int peakFall, int lineFall)
{
    // A rise takes the new level at once; otherwise each value falls by its own rate. For example,
    // a peak of 40 with peakFall 1 becomes 39.
    bar.peak = level >= bar.peak ? level : bar.peak - peakFall;
    bar.level = level >= bar.level ? level : bar.level - lineFall;
    bar.peak = std::max(bar.peak, 0);
    bar.level = std::max(bar.level, 0);
}

int SpectrumBin(int bar, int step, int bins)
{
    // With step 4, bar 0 reads bin 5 and bar 128 reads bin 517, which is past 512 and so gives -1.
    const int bin = FirstShownBin + bar * step;
    return bin >= 0 && bin < bins ? bin : -1;
}

QVector<QPoint> OscilloscopePoints(const ScopeFrames& data, int x, int y, int step, int amplitude)
{
    QVector<QPoint> points;
    points.reserve(TracePoints + 1);
    // n runs to 256 inclusive, giving 257 points one pixel apart.
    for (int n = 0; n <= TracePoints; ++n)
        points.append(QPoint(x + n, y + ScopeValue(data, n * step, amplitude)));
    return points;
}

QVector<QPoint> CircleScopePoints(const ScopeFrames& data, int x, int y, int step, int amplitude, int baseRadius)
{
    QVector<QPoint> points;
    points.reserve(CirclePoints + 1);
    // The first point is placed without trigonometry. Angle 0 lies straight below because sine
    // gives x and cosine gives y.
    points.append(QPoint(x, y + ScopeValue(data, 0, amplitude) + baseRadius));
    for (int n = 1; n <= CirclePoints; ++n) {
        // Each point advances 6.28 / 256, so n = 254 ends near 6.23 radians, short of a full turn.
        const float theta = static_cast<float>(n) / 256.0f * CircleTurn;
        const float r = static_cast<float>(ScopeValue(data, n * step, amplitude) + baseRadius);
        points.append(QPoint(x + static_cast<int>(std::trunc(std::sin(theta) * r)),
                             y + static_cast<int>(std::trunc(std::cos(theta) * r))));
    }
    return points;
}
