// The combinations popup as it opens, by the kind of the selected node, the
// number selected and what the clipboard holds.

#include "library/CombinationsMenu.h"
#include "core/CombinationsTree.h"

#include <gtest/gtest.h>

namespace {

CombinationsMenuVisibility Everything(bool shown)
{
    CombinationsMenuVisibility v;
    v.Combinations = v.CombinationsNew = v.CombinationsDelete = v.CombinationsEmit = v.CombinationsRandom = shown;
    v.Themes = v.ThemesAdd = v.ThemesDelete = v.ThemesEmit = v.ThemesInformation = shown;
    v.Copy = v.Cut = v.Paste = v.Unselect = shown;
    return v;
}

} // namespace

TEST(CombinationsMenuTest, ItemsFollowTheSelectedKind)
{
    const struct {
        const char* what;
        CombinationsMenuInput input;
        bool combinations, combinationActions, themes, themesAdd, themeActions, information, copy, cut, paste, unselect;
    } cases[] = {
        {"nothing selected", {-1, 0, true, -1}, true, false, false, false, false, false, false, false, false, false},
        {"root, combinations held",
         {ckRoot, 1, false, ckCombination},
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         true},
        {"root, themes held",
         {ckRoot, 1, false, ckTheme},
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         true},
        {"one combination",
         {ckCombination, 1, true, -1},
         true,
         true,
         true,
         true,
         false,
         false,
         true,
         false,
         false,
         false},
        {"two combinations, themes held",
         {ckCombination, 2, false, ckTheme},
         true,
         true,
         false,
         true,
         false,
         false,
         true,
         false,
         true,
         true},
        {"one theme", {ckTheme, 1, true, -1}, false, false, true, false, true, true, true, true, false, false},
        {"two themes, combinations held",
         {ckTheme, 2, false, ckCombination},
         false,
         false,
         true,
         false,
         true,
         false,
         true,
         true,
         false,
         true},
    };
    for (bool before : {false, true}) {
        for (const auto& c : cases) {
            const CombinationsMenuVisibility v = DecideCombinationsMenu(Everything(before), c.input);
            EXPECT_EQ(v.Combinations, c.combinations) << c.what;
            if (c.combinations) {
                EXPECT_TRUE(v.CombinationsNew) << c.what;
                EXPECT_EQ(v.CombinationsDelete, c.combinationActions) << c.what;
                EXPECT_EQ(v.CombinationsEmit, c.combinationActions) << c.what;
                EXPECT_EQ(v.CombinationsRandom, c.combinationActions) << c.what;
            }
            EXPECT_EQ(v.Themes, c.themes) << c.what;
            if (c.input.selectedKind >= ckCombination) {
                EXPECT_EQ(v.ThemesAdd, c.themesAdd) << c.what;
                EXPECT_EQ(v.ThemesDelete, c.themeActions) << c.what;
                EXPECT_EQ(v.ThemesEmit, c.themeActions) << c.what;
                EXPECT_EQ(v.ThemesInformation, c.information) << c.what;
            }
            EXPECT_EQ(v.Copy, c.copy) << c.what;
            EXPECT_EQ(v.Cut, c.cut) << c.what;
            EXPECT_EQ(v.Paste, c.paste) << c.what;
            EXPECT_EQ(v.Unselect, c.unselect) << c.what;
        }
    }
}

// Items the decision does not name for a kind keep what they showed.
TEST(CombinationsMenuTest, UnnamedItemsKeepTheirState)
{
    for (bool before : {false, true}) {
        const CombinationsMenuVisibility root = DecideCombinationsMenu(Everything(before), {ckRoot, 1, true, -1});
        EXPECT_EQ(root.ThemesAdd, before);
        EXPECT_EQ(root.ThemesDelete, before);
        const CombinationsMenuVisibility theme = DecideCombinationsMenu(Everything(before), {ckTheme, 1, true, -1});
        EXPECT_EQ(theme.CombinationsNew, before);
        EXPECT_EQ(theme.CombinationsDelete, before);
    }
}
