// The combinations tree's drawing arithmetic: information texts, the style
// of each node state, and the lines and button of a row.

#include "library/CombinationsDrawing.h"
#include "core/CombinationsTree.h"

#include <gtest/gtest.h>

TEST(CombinationsDrawingTest, InformationTexts)
{
    const struct {
        qint32 kind;
        int count;
        int themes;
        qint64 seconds;
        const char* text;
    } cases[] = {
        {ckCombination, 3, 0, 60 + 90 + 30, "Temas:   3 (03:00) "},
        {ckCombination, 12, 0, 59 * 60 + 59, "Temas:  12 (59:59) "},
        {ckCombination, 1, 0, 3600, "Temas:   1 (01:00:00) "},
        {ckCombination, 1000, 0, 25 * 3600, "Temas: 1000 (01:00:00) "},
        {ckRoot, 2, 5, 754, "Tot: 2, Temas:   5 (12:34) "},
        {ckTheme, 0, 0, 200, "(03:20)"},
        {ckTheme, 0, 0, 0, "(00:00)"},
        {7, 3, 3, 60, ""},
        {-1, 3, 3, 60, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NodeInfoText(c.kind, c.count, c.themes, c.seconds), c.text) << c.text;
}

// Held by Cut wins over everything, then held by Copy, then selected.
TEST(CombinationsDrawingTest, StatesAndTheirSlots)
{
    const struct {
        bool held, cut, selected;
        NodeLook look;
        int slot;
    } cases[] = {
        {false, false, false, NodeLook::Normal, 1}, {false, false, true, NodeLook::Selected, 4},
        {true, false, true, NodeLook::Copied, 2},   {true, true, true, NodeLook::Cut, 3},
        {true, true, false, NodeLook::Cut, 3},      {false, true, true, NodeLook::Selected, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NodeLookOf(c.held, c.cut, c.selected), c.look);
        EXPECT_EQ(NodeLookSlot(c.look), c.slot);
    }
}

TEST(CombinationsDrawingTest, LinesAndButtonOfARow)
{
    // A collapsed combination with children, below the root, with a sibling after it.
    TreeLinesInput combination{20, 100, 120, 20, 5, true, false, false, true, {false}};
    TreeLines lines = TreeLinesFor(combination);
    EXPECT_EQ(lines.lines, (QList<QLine>{QLine(35, 110, 45, 110), QLine(30, 110, 30, 99), QLine(30, 110, 30, 121)}));
    ASSERT_TRUE(lines.button);
    EXPECT_EQ(lines.buttonCircle, QRect(QPoint(25, 105), QPoint(35, 115)));
    EXPECT_EQ(lines.buttonSign, (QList<QLine>{QLine(27, 110, 33, 110), QLine(30, 107, 30, 113)})); // a plus

    combination.expanded = true;
    EXPECT_EQ(TreeLinesFor(combination).buttonSign, QList<QLine>{QLine(27, 110, 33, 110)}); // a minus

    // The last theme of a combination that has a sibling: no line below its centre,
    // but its combination's line runs on past it.
    const TreeLinesInput lastTheme{40, 140, 160, 20, 5, false, false, false, false, {true, false}};
    lines = TreeLinesFor(lastTheme);
    EXPECT_FALSE(lines.button);
    EXPECT_EQ(lines.lines, (QList<QLine>{QLine(50, 150, 65, 150), QLine(50, 150, 50, 139), QLine(30, 140, 30, 160)}));
}
