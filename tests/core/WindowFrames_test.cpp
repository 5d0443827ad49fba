// Where a small window goes to stand clear of another on the screen.

#include "core/WindowFrames.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowFrames, AWindowStandsClearOfAnotherBelowAboveRightOrLeftOfIt)
{
    // The screen is 1000x800 and the window 300x100. The cases show the sides tried in order:
    // below, above, right, left.
    const QRect screen(0, 0, 1000, 800);
    const QSize frame(300, 100);
    const struct {
        const char* where;
        QRect other;
        std::optional<QPoint> place;
    } cases[] = {
        {"below, centred along it", QRect(350, 300, 300, 120), QPoint(350, 420)},
        {"above, with no room below", QRect(350, 650, 300, 120), QPoint(350, 550)},
        {"slid along into the screen", QRect(0, 300, 100, 120), QPoint(0, 420)},
        {"to the right, with no room below or above", QRect(100, 50, 300, 700), QPoint(400, 350)},
        {"to the left, with room on no other side", QRect(600, 50, 400, 700), QPoint(300, 350)},
        {"nowhere, on a screen it fills", QRect(0, 0, 1000, 800), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const std::optional<QPoint> place = PlaceClearOf(frame, c.other, screen);
        EXPECT_EQ(place, c.place);
        // Every place found must fit on the screen and not overlap the other window.
        if (place) {
            EXPECT_TRUE(screen.contains(QRect(*place, frame)));
            EXPECT_FALSE(QRect(*place, frame).intersects(c.other));
        }
    }
}

} // namespace
