// The combinations popup as it opens, by the kind of the selected node, the
// number selected and what the clipboard holds.

#include "library/CombinationsMenu.h"
#include "core/CombinationsTree.h"

#include <gtest/gtest.h>

namespace {

using Flag = bool CombinationsMenuVisibility::*;

// Gives a short name to each visibility flag. Everything and Shown walk this table, so the
// expected strings below list items in its order.
const std::pair<const char*, Flag> Items[] = {
    {"Combinations", &CombinationsMenuVisibility::Combinations},
    {"New", &CombinationsMenuVisibility::CombinationsNew},
    {"Delete", &CombinationsMenuVisibility::CombinationsDelete},
    {"Emit", &CombinationsMenuVisibility::CombinationsEmit},
    {"Random", &CombinationsMenuVisibility::CombinationsRandom},
    {"Themes", &CombinationsMenuVisibility::Themes},
    {"AddTheme", &CombinationsMenuVisibility::ThemesAdd},
    {"DeleteTheme", &CombinationsMenuVisibility::ThemesDelete},
    {"EmitTheme", &CombinationsMenuVisibility::ThemesEmit},
    {"Information", &CombinationsMenuVisibility::ThemesInformation},
    {"Copy", &CombinationsMenuVisibility::Copy},
    {"Cut", &CombinationsMenuVisibility::Cut},
    {"Paste", &CombinationsMenuVisibility::Paste},
    {"Unselect", &CombinationsMenuVisibility::Unselect},
};

// Returns a visibility with every listed flag set to the same value.
CombinationsMenuVisibility Everything(bool shown)
{
    CombinationsMenuVisibility v;
    for (const auto& [name, flag] : Items)
        v.*flag = shown;
    return v;
}

// Joins the names of the set flags with single spaces, in table order. It gives an empty string
// when none is set.
std::string Shown(const CombinationsMenuVisibility& v)
{
    std::string names;
    for (const auto& [name, flag] : Items) {
        if (v.*flag)
            names += std::string(names.empty() ? "" : " ") + name;
    }
    return names;
}

} // namespace

// Items a kind does not decide keep what they showed: from a menu that showed
// everything, those are shown too.
TEST(CombinationsMenuTest, ItemsFollowTheSelectedKind)
{
    // Each case runs from a menu with everything hidden and from one with everything shown. The
    // two strings differ exactly in the items that input leaves alone. For nothing selected,
    // AddTheme, DeleteTheme, EmitTheme and Information appear only in the second string. For one
    // combination, both strings match, so that input decides every item.
    const struct {
        const char* what;
        CombinationsMenuInput input;
        const char* fromHidden;
        const char* fromShown;
    } cases[] = {
        {"nothing selected",
         {-1, 0, true, -1},
         "Combinations New",
         "Combinations New AddTheme DeleteTheme EmitTheme Information"},
        {"root, combinations held",
         {ckRoot, 1, false, ckCombination},
         "Combinations New Paste Unselect",
         "Combinations New AddTheme DeleteTheme EmitTheme Information Paste Unselect"},
        {"root, themes held",
         {ckRoot, 1, false, ckTheme},
         "Combinations New Unselect",
         "Combinations New AddTheme DeleteTheme EmitTheme Information Unselect"},
        {"one combination",
         {ckCombination, 1, true, -1},
         "Combinations New Delete Emit Random Themes AddTheme Copy",
         "Combinations New Delete Emit Random Themes AddTheme Copy"},
        {"two combinations, themes held",
         {ckCombination, 2, false, ckTheme},
         "Combinations New Delete Emit Random AddTheme Copy Paste Unselect",
         "Combinations New Delete Emit Random AddTheme Copy Paste Unselect"},
        {"one theme",
         {ckTheme, 1, true, -1},
         "Themes DeleteTheme EmitTheme Information Copy Cut",
         "New Delete Emit Random Themes DeleteTheme EmitTheme Information Copy Cut"},
        {"two themes, combinations held",
         {ckTheme, 2, false, ckCombination},
         "Themes DeleteTheme EmitTheme Copy Cut Unselect",
         "New Delete Emit Random Themes DeleteTheme EmitTheme Copy Cut Unselect"},
        {"a kind of its own",
         {7, 1, true, -1},
         "",
         "Combinations New Delete Emit Random Themes AddTheme DeleteTheme "
         "EmitTheme Information Copy Cut Paste"},
    };
    // For kind 7, every item starts hidden and stays hidden. Starting from all shown, only
    // Unselect is hidden, so that kind decides Unselect alone.
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(DecideCombinationsMenu(Everything(false), c.input)), c.fromHidden) << c.what;
        EXPECT_EQ(Shown(DecideCombinationsMenu(Everything(true), c.input)), c.fromShown) << c.what;
    }
}
