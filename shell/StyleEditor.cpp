/*
 * Keeps an editable copy of the style fonts and colours for slots 1 to StyleSlotCount, filled from
 * the live styles by Load. Apply writes the copy back one group at a time and then runs that
 * group's callback.
 */
#include "shell/StyleEditor.h"

StyleEditor::StyleEditor(std::array<std::function<void()>, 4> applyStyles)
{
    groups_ = {
        {{SlotCombinations, SlotCombinationsCopied, SlotCombinationsCut, SlotCombinationsSelected,
          SlotCombinationsInfo},
         std::move(applyStyles[0])},
        {{SlotFolders, SlotFoldersSelected, SlotFoldersCopied, SlotFoldersCut, SlotFoldersInfo},
         std::move(applyStyles[1])},
        {{SlotChannels, SlotChannelsSelected, SlotChannelsPlaying, SlotChannelsInfo}, std::move(applyStyles[2])},
        {{SlotProgramation, SlotProgramationSelected}, std::move(applyStyles[3])},
    };
    Load();
}

void StyleEditor::Load()
{
    // Slot 0 stays unused, so a slot number indexes the arrays directly.
    for (int slot = 1; slot <= StyleSlotCount; ++slot) {
        fonts_[size_t(slot)] = StyleFont(slot);
        colors_[size_t(slot)] = StyleColors[size_t(slot)];
    }
}

void StyleEditor::Apply()
{
    for (const Group& group : groups_) {
        for (int slot : group.Slots) {
            if (!StyleFonts[size_t(slot)])
                StyleFonts[size_t(slot)] = std::make_unique<TStyleFont>();
            *StyleFonts[size_t(slot)] = fonts_[size_t(slot)];
        }
        for (int slot : group.Slots)
            StyleColors[size_t(slot)] = colors_[size_t(slot)];
        // Runs only once the group's fonts and colours are all written; an empty callback is
        // skipped.
        if (group.ApplyStyle)
            group.ApplyStyle();
    }
}
