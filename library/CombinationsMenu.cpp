/*
 * Works out which items of the combinations popup menu show, from the kind and count of the
 * selected nodes and from what the clipboard holds. It starts from the menu as it stood and
 * overwrites only the items each case names.
 */
#include "library/CombinationsMenu.h"

#include "core/CombinationsTree.h"

CombinationsMenuVisibility DecideCombinationsMenu(const CombinationsMenuVisibility& current,
                                                  const CombinationsMenuInput& input)
{
    CombinationsMenuVisibility v = current;
    // Unselect shows whenever the clipboard holds anything, whatever is selected.
    v.Unselect = !input.clipboardEmpty;
    const bool holdsCombinations = !input.clipboardEmpty && input.clipboardKind == ckCombination;
    const bool holdsThemes = !input.clipboardEmpty && input.clipboardKind == ckTheme;
    switch (input.selectedKind) {
    case -1:
    case ckRoot:
        v.Combinations = true;
        v.CombinationsNew = true;
        v.CombinationsDelete = false;
        v.CombinationsEmit = false;
        v.CombinationsRandom = false;
        v.Themes = false;
        v.Copy = false;
        v.Cut = false;
        // With nothing or the root selected, only combinations can be pasted; on a combination or
        // a theme, only themes can.
        v.Paste = holdsCombinations;
        break;
    case ckCombination:
        v.Combinations = true;
        v.CombinationsNew = true;
        v.CombinationsDelete = true;
        v.CombinationsEmit = true;
        v.CombinationsRandom = true;
        v.Themes = input.selectedCount == 1;
        v.ThemesAdd = true;
        v.ThemesDelete = false;
        v.ThemesEmit = false;
        v.ThemesInformation = false;
        v.Copy = true;
        v.Cut = false;
        v.Paste = holdsThemes;
        break;
    case ckTheme:
        v.Combinations = false;
        v.Themes = true;
        v.ThemesAdd = false;
        v.ThemesDelete = true;
        v.ThemesEmit = true;
        v.ThemesInformation = input.selectedCount == 1;
        v.Copy = true;
        v.Cut = true;
        v.Paste = holdsThemes;
        break;
    // An unknown kind changes nothing but Unselect.
    default:
        break;
    }
    return v;
}
