#pragma once

#include "core/ColorValues.h"
#include "players/ScopeGeometry.h"

#include <QImage>
#include <array>

class QPainter;

// The three pictures of a channel's sound box. Each draws one frame from a block of sound data into its own
// off-screen image and copies the whole image to the target in one operation, so the box never flickers. They
// neither fetch data nor keep time: the channel window's drawing timer calls Draw. Thread: main thread.
class ScopeSurface {
public:
    ScopeSurface(int width, int height);

    TColor BackColor = clBlack;
    TColor PenColor = clWhite;
    int DrawType = 0;
    int Step = 1;
    bool ClearBackground = true;
    bool UseBackBitmap = false;

    QImage Buffer;     // the drawing surface
    QImage BackBitmap; // an optional background the owner may paint

protected:
    // The common start of a frame: fill with BackColor, then (when asked) the background picture over it, or in
    // its place for a scope that copies rather than fills.
    void BeginFrame(QPainter& painter, bool backBitmapReplacesFill);
};

// A bar or line spectrum of 129 bars from 512 FFT magnitudes.
class TSpectrum : public ScopeSurface {
public:
    static constexpr int Bars = 129;
    static constexpr int Bins = 512;
    TSpectrum(int width, int height) : ScopeSurface(width, height) {}

    int LevelLimit = 100;
    TColor PeakColor = 0xFFFF;
    int PeakFall = 1;
    int LineFall = 3;
    int BarWidth = 5;
    bool ShowPeaks = true;
    std::array<SpectrumBar, Bars> BarsState{};

    // fft holds Bins magnitudes.
    void Draw(QPainter& target, const float* fft, int x, int y);
};

// A trace of 257 points from 16-bit stereo frames, centred on the line y.
class TOcilloScope : public ScopeSurface {
public:
    TOcilloScope(int width, int height) : ScopeSurface(width, height) {}
    int Amplitude = 50;
    void Draw(QPainter& target, const ScopeFrames& data, int x, int y);
};

// A ring around (x, y) pushed in and out by the sound.
class TCircleScope : public ScopeSurface {
public:
    TCircleScope(int width, int height) : ScopeSurface(width, height) { Step = 2; }
    int BaseRadius = 30;
    int Amplitude = 30;
    void Draw(QPainter& target, const ScopeFrames& data, int x, int y);
};
