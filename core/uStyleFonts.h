#pragma once

#include "core/ColorValues.h"

#include <QFont>
#include <QString>
#include <array>
#include <memory>

class IniFile;
class QAbstractItemView;

// One style font as the settings keep it: face name, character set, colour,
// size in points and the style bits below.
enum TFontStyleBits : int {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

struct TStyleFont {
    QString name;
    int charSet = 1; // kept for the settings file; Qt chooses glyphs by itself
    TColor color = clWindowText;
    int size = 8;  // points
    int style = 0; // TFontStyleBits

    // A fresh font: the application's default face, 8 points, no style.
    static TStyleFont Default();
    QFont ToQFont() const;
    // Takes face, size and style from a chosen Qt font; colour and character set stay.
    void AssignQFont(const QFont& font);
};

// The sixteen style slots shared by every list of the program, numbered 1 to 16
// as the settings name them; index 0 is unused.
enum TStyleSlot : int {
    SlotCombinations = 1,
    SlotCombinationsCopied,
    SlotCombinationsCut,
    SlotCombinationsSelected,
    SlotCombinationsInfo,
    SlotChannels,
    SlotChannelsPlaying,
    SlotChannelsSelected,
    SlotChannelsInfo,
    SlotFolders,
    SlotFoldersCopied,
    SlotFoldersCut,
    SlotFoldersSelected,
    SlotFoldersInfo,
    SlotProgramation,
    SlotProgramationSelected,
};
constexpr int StyleSlotCount = 16;

// The slot's key in [fonts] (prefix of its five keys) and [colors].
QString StyleSlotKey(int slot);

// What a slot holds until the settings give another font or colour. The
// slots differ, so that the entry playing, the selected entries and the
// lengths stand out from the other entries of a list.
TStyleFont DefaultStyleFont(int slot);
TColor DefaultStyleColor(int slot);

extern std::array<std::unique_ptr<TStyleFont>, StyleSlotCount + 1> StyleFonts;
extern std::array<TColor, StyleSlotCount + 1> StyleColors;

// A slot's font; a default font while the fonts are not created (or already
// freed), so a window drawing late never reaches a freed font.
const TStyleFont& StyleFont(int slot);

// Makes sixteen fresh fonts of the slots' defaults, replacing (and freeing) any before.
void CreateStyleFonts();
void FreeStyleFonts();

// A list or tree of the program in a style slot: the slot's font, its colour
// as the background, the rows laid out again for the font and repainted.
void ApplyStyleSlot(QAbstractItemView& view, int slot);

// The five [fonts] keys of one font (Key + "_name", "_charSet", "_color",
// "_size", "_style"). The reader keeps the font's own value for every key that
// is missing or not a number in range.
void ReadStyleFont(const IniFile& ini, const QString& section, const QString& key, TStyleFont& font);
void WriteStyleFont(IniFile& ini, const QString& section, const QString& key, const TStyleFont& font);

// The sixteen fonts in section [fonts]; the reader creates the fonts first when
// they do not exist.
void ReadStyleFonts(const IniFile& ini);
void WriteStyleFonts(IniFile& ini);

// The sixteen colours in section [colors] as colour texts ("clWhite",
// "$00FF8000"). A missing key or a text that is no colour gives the slot's default.
void ReadStyleColors(const IniFile& ini);
void WriteStyleColors(IniFile& ini);
