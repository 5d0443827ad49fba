#pragma once

#include <QPoint>
#include <QVector>
#include <cstdint>

// The arithmetic of the sound box's scopes, apart from painting.

// Sample frames as the engine gives them: a signed 16-bit left sample then a right one.
struct ScopeFrames {
    const std::int16_t* samples = nullptr; // interleaved left, right
    int frames = 0;
};

// The value of frame k: Trunc((left + right) / 131070 x amplitude), so full scale on both sides moves the trace by
// just under half the amplitude. Frames past the data count as silence.
int ScopeValue(const ScopeFrames& data, int k, int amplitude);

// One spectrum bar: its new level from an FFT magnitude (Trunc(|m| x 500), at most `limit`); the bar rises at once
// and sinks by `lineFall`, its peak indicator sinks by `peakFall`; neither goes below 0.
struct SpectrumBar {
    int peak = 0;
    int level = 0;
};
int SpectrumLevel(float magnitude, int limit);
void SpectrumBarStep(SpectrumBar& bar, int level, int peakFall, int lineFall);
// The FFT bin of bar i: the first five bins are never shown. -1 past the last of `bins`.
int SpectrumBin(int bar, int step, int bins);

// The oscilloscope's 257 points: (x + n, y + s(n x step)) for n = 0..256; a positive sum lies below y.
QVector<QPoint> OscilloscopePoints(const ScopeFrames& data, int x, int y, int step, int amplitude);
// The circle scope's 255 points around (x, y), starting straight below the centre: radius s(n x step) + base at
// the angle n / 256 x 6.28 for n = 0..254 (just short of a full turn).
QVector<QPoint> CircleScopePoints(const ScopeFrames& data, int x, int y, int step, int amplitude, int baseRadius);
