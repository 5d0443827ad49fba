#pragma once

#include <QtGlobal>

// Which items of the combinations popup menu are visible. The menu is decided
// afresh each time it opens, from the kind of the selected node; items the
// decision does not name keep what they showed before.
struct CombinationsMenuVisibility {
    bool Combinations = true;
    bool CombinationsNew = true;
    bool CombinationsDelete = true;
    bool CombinationsEmit = true;
    bool CombinationsRandom = true;
    bool Themes = true;
    bool ThemesAdd = true; // "Add theme", "Add directory", "Add directory (+ subdirs)"
    bool ThemesDelete = true;
    bool ThemesEmit = true;
    bool ThemesInformation = true;
    bool Copy = true;
    bool Cut = false;
    bool Paste = false;
    bool Unselect = false;

    bool operator==(const CombinationsMenuVisibility&) const = default;
};

struct CombinationsMenuInput {
    qint32 selectedKind = -1; // kind of the selected node's record; -1 for none
    int selectedCount = 0;
    bool clipboardEmpty = true;
    qint32 clipboardKind = -1;
};

// The menu as it opens (PFL and Search are never hidden, so they are not here).
CombinationsMenuVisibility DecideCombinationsMenu(const CombinationsMenuVisibility& current,
                                                  const CombinationsMenuInput& input);
