#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QCheckBox;
class QWidget;

// How a control reads on screen, judged from the pixels its window draws
// (the offscreen platform draws them as a real screen would).

// The control as its window draws it, backgrounds behind it included.
QImage DrawnInWindow(const QWidget* control);

// True when some pixels of the area stand out from the colour: their
// lightness differs by at least a third of the scale.
bool StandsOutFrom(const QImage& image, const QRect& area, const QColor& colour);

// True when some pixels of the area differ that much between the two images.
bool StandsOutBetween(const QImage& before, const QImage& after, const QRect& area);

// Expects a check box that reads on its window's background: its square
// stands out from the background both unticked and ticked, its tick from the
// square, and its caption from the background. The box ends unticked.
void ExpectReadableCheckBox(QCheckBox* box, const QColor& background);
