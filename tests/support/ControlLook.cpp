/*
 * Judges whether a check box reads on screen from the pixels its window grabs. StandsOutFrom and
 * StandsOutBetween scan a clipped area for any pixel whose lightness differs by Contrast.
 * ExpectReadableCheckBox draws the box unticked and ticked, then checks its indicator and caption
 * rectangles against the background and against each other.
 */
#include "tests/support/ControlLook.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <cstdlib>

namespace {
// A third of the 0 to 255 lightness scale, 85 after integer division: lightness 100 differs enough
// from 185, but not from 184.
constexpr int Contrast = 255 / 3;

bool Differs(const QColor& a, const QColor& b)
{
    return std::abs(a.lightness() - b.lightness()) >= Contrast;
}
} // namespace

QImage DrawnInWindow(const QWidget* control)
{
    QWidget* window = control->window();
    window->ensurePolished();
    // The grab is taken from the window rather than the control, so backgrounds its parents paint
    // show behind it.
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->grab(area).toImage();
}

bool StandsOutFrom(const QImage& image, const QRect& area, const QColor& colour)
{
    // A rectangle reaching past the image is clipped to it, and an empty intersection gives false.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Differs(image.pixelColor(x, y), colour))
                return true;
    return false;
}

bool StandsOutBetween(const QImage& before, const QImage& after, const QRect& area)
{
    const QRect inside = area.intersected(before.rect()).intersected(after.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Differs(before.pixelColor(x, y), after.pixelColor(x, y)))
                return true;
    return false;
}

void ExpectReadableCheckBox(QCheckBox* box, const QColor& background)
{
    SCOPED_TRACE(box->objectName().toStdString());
    box->setChecked(false);
    const QImage unticked = DrawnInWindow(box);
    box->setChecked(true);
    const QImage ticked = DrawnInWindow(box);
    box->setChecked(false);

    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    // Both rectangles come from the box's own style, in the box's coordinates, which match the
    // grab's origin.
    const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    EXPECT_TRUE(StandsOutFrom(unticked, square, background)) << "the unticked box is lost in the background";
    EXPECT_TRUE(StandsOutFrom(ticked, square, background)) << "the ticked box is lost in the background";
    EXPECT_TRUE(StandsOutBetween(unticked, ticked, square)) << "the tick is lost in its box";
    EXPECT_TRUE(StandsOutFrom(unticked, caption, background)) << "the caption is lost in the background";
}
