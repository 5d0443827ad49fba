// Where a button bar's controls stand as its width shrinks.

#include "scheduler/WrappingBarLayout.h"

#include <gtest/gtest.h>

TEST(WrappingBarLayout, ControlsWrapToNewRowsAndTheLastStandsAtTheRight)
{
    // Rows are as high as the tallest control, 22, and stand 24 apart with the gap of 2. The
    // 20-high control sits centred 1 lower, as at 25 in its own row at width 100.
    const QList<QSize> bar = {{40, 22}, {20, 22}, {100, 20}, {40, 22}};
    struct Case {
        const char* name;
        QList<QSize> sizes;
        int width;
        QList<QPoint> places;
    } cases[] = {
        {"one row, the last at the right end", bar, 300, {{0, 0}, {42, 0}, {64, 1}, {260, 0}}},
        {"the last alone on a second row", bar, 170, {{0, 0}, {42, 0}, {64, 1}, {130, 24}}},
        {"three rows", bar, 100, {{0, 0}, {42, 0}, {0, 25}, {60, 48}}},
        {"a control wider than the bar still has its row", bar, 30, {{0, 0}, {0, 24}, {0, 49}, {0, 72}}},
        {"a single control", {{40, 22}}, 100, {{60, 0}}},
        {"none", {}, 100, {}},
    };
    for (const Case& c : cases) {
        // At width 170 the first three end at 164, so the last, 40 wide, takes a second row at 170
        // - 40 = 130.
        const QList<QRect> rects = WrappedBarRects(c.sizes, c.width, 2);
        ASSERT_EQ(rects.size(), c.places.size()) << c.name;
        for (qsizetype i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].topLeft(), c.places[i]) << c.name << " #" << i;
            // Sizes come back unchanged, even for a control wider than the bar.
            EXPECT_EQ(rects[i].size(), c.sizes[i]) << c.name << " #" << i;
        }
    }
}
