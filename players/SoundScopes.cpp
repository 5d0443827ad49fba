/*
 * Paints the three sound-box scopes. Each Draw opens a painter on the off-screen Buffer, starts
 * the frame through BeginFrame, plots points from the scope arithmetic, and then, after the inner
 * scope has ended that painter, copies the whole Buffer to the target at (0, 0). The spectrum
 * keeps per-bar state in BarsState between calls, so its bars and peaks fall over successive
 * frames.
 */
#include "players/SoundScopes.h"

#include <QPainter>

namespace {
// The frame's pen: one pixel wide, no smoothing, so points land on exact pixels.
void UsePen(QPainter& painter, TColor color)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ColorToQColor(color), 1));
}

void DrawPolyline(QPainter& painter, const QVector<QPoint>& points, int drawType, const QPoint& spokeCentre,
                  bool spokesFromLine)
{
    // Iteration starts at 1 so each step has a previous point. In line mode point 0 starts the
    // first segment; in spoke and dot modes it is skipped.
    for (qsizetype n = 1; n < points.size(); ++n) {
        switch (drawType) {
        case 0:
            painter.drawLine(points[n - 1], points[n]);
            break;
        case 1:
            // In spoke mode, the oscilloscope draws vertical strokes from the line y to each
            // point, while the circle scope draws rays from its centre.
            painter.drawLine(spokesFromLine ? QPoint(points[n].x(), spokeCentre.y()) : spokeCentre, points[n]);
            break;
        default:
            // Any type other than 0 or 1 plots dots.
            painter.drawPoint(points[n]);
            break;
        }
    }
}
} // namespace

// Sizes below 1 become 1, so neither image has a zero side.
ScopeSurface::ScopeSurface(int width, int height)
    : Buffer(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32),
      BackBitmap(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32)
{
    Buffer.fill(Qt::black);
    BackBitmap.fill(Qt::black);
}

void ScopeSurface::BeginFrame(QPainter& painter, bool backBitmapReplacesFill)
{
    // With ClearBackground off, the last frame stays and the new one is drawn over it.
    if (ClearBackground) {
        // The fill is skipped only when the background picture is both used and meant to replace
        // it. Only the oscilloscope asks for that.
        if (!(UseBackBitmap && backBitmapReplacesFill))
            painter.fillRect(Buffer.rect(), ColorToQColor(BackColor));
        if (UseBackBitmap)
            painter.drawImage(0, 0, BackBitmap);
    }
    UsePen(painter, PenColor);
}

void TSpectrum::Draw(QPainter& target, const float* fft, int x, int y)
{
    // Bars grow upward from the row y + h, where h is the buffer's height.
    const int h = Buffer.height();
    {
        QPainter painter(&Buffer);
        BeginFrame(painter, false);
        for (int i = 0; i < Bars; ++i) {
            const int bin = SpectrumBin(i, Step, Bins);
            SpectrumBar& bar = BarsState[static_cast<std::size_t>(i)];
            // Bars past the last bin get level 0, so they sink away over the following frames.
            SpectrumBarStep(bar, bin < 0 ? 0 : SpectrumLevel(fft[bin], LevelLimit), PeakFall, LineFall);
            // Type 0 draws one-pixel lines side by side, one per bar, with the peak as a single
            // dot.
            if (DrawType == 0) {
                painter.drawLine(x + i, y + h, x + i, y + h - bar.level);
                if (ShowPeaks)
                    painter.drawPoint(x + i, y + h - bar.peak);
                continue;
            }
            // Other types draw bars BarWidth wide with a one-pixel gap; BarWidth 5 puts bar 2 at x
            // + 12.
            const int left = x + (BarWidth + 1) * i;
            if (ShowPeaks) {
                // The peak pen stays set after this. The bar fill takes its colour directly, so
                // the pen does not affect it.
                painter.setPen(QPen(ColorToQColor(PeakColor), 1));
                painter.drawLine(left, y + h - bar.peak, left + BarWidth, y + h - bar.peak);
            }
            painter.fillRect(QRect(left, y + h - bar.level, BarWidth, bar.level), ColorToQColor(PenColor));
        }
    }
    target.drawImage(0, 0, Buffer);
}

void TOcilloScope::Draw(QPainter& target, const ScopeFrames& data, int x, int y)
{
    {
        QPainter painter(&Buffer);
        BeginFrame(painter, true);
        DrawPolyline(painter, OscilloscopePoints(data, x, y, Step, Amplitude), DrawType, QPoint(x, y), true);
    }
    target.drawImage(0, 0, Buffer);
}

void TCircleScope::Draw(QPainter& target, const ScopeFrames& data, int x, int y)
{
    {
        QPainter painter(&Buffer);
        BeginFrame(painter, false);
        const QVector<QPoint> points = CircleScopePoints(data, x, y, Step, Amplitude, BaseRadius);
        DrawPolyline(painter, points, DrawType, QPoint(x, y), false);
        // Closes the figure from where the pen stands back to the first point (dots leave the pen there).
        if (DrawType != 2)
            painter.drawLine(points.last(), points.first());
    }
    target.drawImage(0, 0, Buffer);
}
