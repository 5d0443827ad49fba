#pragma once

#include "core/uStyleFonts.h"

#include <array>
#include <functional>
#include <vector>

// The working copy of the sixteen list styles while the fonts and colours
// dialog is open. Nothing reaches the styles before Apply, which copies the
// copy back group by group and has each group's windows redraw with it.
class StyleEditor {
public:
    // The windows that draw with one group of slots, and how they take them.
    struct Group {
        std::vector<int> Slots; // in the order they are copied back
        std::function<void()> ApplyStyle;
    };

    // The four groups in the order Apply takes them: combinations, folders,
    // channels, schedule.
    explicit StyleEditor(std::array<std::function<void()>, 4> applyStyles);

    // The copy starts from the styles as they are now.
    void Load();
    const TStyleFont& Font(int slot) const { return fonts_[size_t(slot)]; }
    TColor Color(int slot) const { return colors_[size_t(slot)]; }
    void SetFont(int slot, const TStyleFont& font) { fonts_[size_t(slot)] = font; }
    void SetColor(int slot, TColor color) { colors_[size_t(slot)] = color; }

    void Apply();

private:
    std::vector<Group> groups_;
    std::array<TStyleFont, StyleSlotCount + 1> fonts_;
    std::array<TColor, StyleSlotCount + 1> colors_{};
};
