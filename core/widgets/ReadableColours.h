#pragma once

#include <QColor>

// Colours a text needs to stand out from what is drawn behind it, judged by
// the contrast of their relative luminance: 1 to 1 for one colour, 21 to 1
// for black on white.

// What a text needs to be read at a glance from the operator's chair.
constexpr double ReadableContrast = 4.5;

double ContrastRatio(const QColor& a, const QColor& b);

// The wanted colour where it reads on the background; else the same hue,
// darker on a light background or lighter on a dark one, until it reads
// with some room to spare (the smoothed edges of small type read fainter
// than the colour itself).
QColor ReadableOn(const QColor& wanted, const QColor& background);

// The tint laid over the background (a chosen slot, say) only as strongly as
// the text drawn on it still reads.
QColor TintUnder(const QColor& text, const QColor& tint, const QColor& background);

// Halfway between two colours: a text that says less than its neighbours.
QColor Between(const QColor& a, const QColor& b);
