/*
 * Keeps the fonts and background colours of the sixteen list style slots. Their defaults come from
 * two tables indexed by slot minus one. The fonts and colours are read from and written to the
 * [fonts] and [colors] settings sections, and a slot can be applied to a list view. Fonts live on
 * the heap and may be absent; StyleFont then hands out a static default, so readers never meet a
 * null font. Colours are plain values, filled with defaults at start and replaced slot by slot by
 * ReadStyleColors.
 */
#include "core/uStyleFonts.h"

#include "core/IniFile.h"

#include <QAbstractItemView>
#include <QGuiApplication>

// Index 0 stays empty; slots 1..16 are filled by CreateStyleFonts or ReadStyleFonts and emptied by
// FreeStyleFonts.
std::array<std::unique_ptr<TStyleFont>, StyleSlotCount + 1> StyleFonts;
// Filled during static initialisation from the constexpr kSlotLooks table, so the colours hold
// their defaults before any settings load; index 0 gets clWhite.
std::array<TColor, StyleSlotCount + 1> StyleColors = [] {
    std::array<TColor, StyleSlotCount + 1> colors;
    for (int slot = 0; slot <= StyleSlotCount; ++slot)
        colors[size_t(slot)] = DefaultStyleColor(slot);
    return colors;
}();

namespace {

const QString kFontsSection = QStringLiteral("fonts");
const QString kColorsSection = QStringLiteral("colors");

struct SlotKeys {
    const char* key;           // [fonts] and the reader of [colors]
    // Equal to key except for the five folders slots, whose colour key is written with a capital F
    // while the reader asks for the lowercase key.
    const char* colorWriteKey; // how [colors] has always been written
};

// Slots 1..16 in table order.
constexpr SlotKeys kSlotKeys[StyleSlotCount] = {
    {"combinations", "combinations"},           {"combinations_copied", "combinations_copied"},
    {"combinations_cut", "combinations_cut"},   {"combinations_selected", "combinations_selected"},
    {"combinations_info", "combinations_info"}, {"channels", "channels"},
    {"channels_playing", "channels_playing"},   {"channels_selected", "channels_selected"},
    {"channels_info", "channels_info"},         {"folders", "Folders"},
    {"folders_copied", "Folders_copied"},       {"folders_cut", "Folders_cut"},
    {"folders_selected", "Folders_selected"},   {"folders_info", "Folders_info"},
    {"programation", "programation"},           {"programation_selected", "programation_selected"},
};

// All four style bits together, 15: the largest style value the reader accepts.
constexpr int kAllStyleBits = fsBold | fsItalic | fsUnderline | fsStrikeOut;

// Colours as 0x00BBGGRR.
constexpr TColor kLime = 0x00FF00;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kNavy = 0x800000;
constexpr TColor kDarkRed = 0x0000C0;
// Dark enough to read on white (5.5 to 1), still fainter than the names.
constexpr TColor kGray = 0x696969;
constexpr TColor kLightYellow = 0xC0FFFF;

// One slot's defaults: background feeds StyleColors, text and style feed the default font's colour
// and style bits.
struct SlotLook {
    TColor background;
    TColor text;
    int style;
};

// Slots 1..16: the channel and folder lists are lime on black like the
// program's other result lists; the entry playing is white on red, selected
// entries white on navy, lengths yellow. Trees and the schedule are black on
// white; in the combinations tree, cut nodes and the counts are grey.
constexpr SlotLook kSlotLooks[StyleSlotCount] = {
    {clWhite, clBlack, 0}, {kLightYellow, clBlack, 0}, {clWhite, kGray, 0},         {kNavy, clWhite, 0},
    {clWhite, kGray, 0},   {clBlack, kLime, 0},        {kDarkRed, clWhite, fsBold}, {kNavy, clWhite, 0},
    {clBlack, kYellow, 0}, {clBlack, kLime, 0},        {clBlack, kLime, 0},         {clBlack, kLime, 0},
    {kNavy, clWhite, 0},   {clBlack, kYellow, 0},      {clWhite, clBlack, 0},       {kNavy, clWhite, 0},
};

bool ValidSlot(int slot)
{
    return slot >= 1 && slot <= StyleSlotCount;
}

// Before the application object exists there is no application font to ask, so a fixed family name
// is used instead.
QString DefaultFaceName()
{
    if (QGuiApplication::instance())
        return QGuiApplication::font().family();
    return QStringLiteral("Sans Serif");
}

// A value outside low..high keeps current: a style of 16 against high 15 leaves the style as it
// was.
int ReadIntegerInRange(const IniFile& ini, const QString& section, const QString& key, int current, int low, int high)
{
    const int value = ini.ReadInteger(section, key, current);
    return value >= low && value <= high ? value : current;
}

} // namespace

TStyleFont TStyleFont::Default()
{
    TStyleFont font;
    font.name = DefaultFaceName();
    return font;
}

// Only face, size and style bits reach the QFont; colour and charSet have no place in it. A size
// of 0 or less leaves Qt's default point size.
QFont TStyleFont::ToQFont() const
{
    QFont font(name);
    if (size > 0)
        font.setPointSize(size);
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

// pointSize() is -1 for a font sized in pixels, and then the stored size is kept.
void TStyleFont::AssignQFont(const QFont& font)
{
    name = font.family();
    if (font.pointSize() > 0)
        size = font.pointSize();
    style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0)
            | (font.strikeOut() ? fsStrikeOut : 0);
}

// Slot 0 and any invalid slot get the plain default: window-text colour and no style bits.
TStyleFont DefaultStyleFont(int slot)
{
    TStyleFont font = TStyleFont::Default();
    if (ValidSlot(slot)) {
        font.color = kSlotLooks[slot - 1].text;
        font.style = kSlotLooks[slot - 1].style;
    }
    return font;
}

TColor DefaultStyleColor(int slot)
{
    return ValidSlot(slot) ? kSlotLooks[slot - 1].background : clWhite;
}

QString StyleSlotKey(int slot)
{
    return ValidSlot(slot) ? QLatin1String(kSlotKeys[slot - 1].key) : QString();
}

// The fallbacks are built on the first call and live until the program ends. A reference to a
// created font is valid only until the next CreateStyleFonts or FreeStyleFonts replaces or frees
// it.
const TStyleFont& StyleFont(int slot)
{
    static const std::array<TStyleFont, StyleSlotCount + 1> fallbacks = [] {
        std::array<TStyleFont, StyleSlotCount + 1> fonts;
        for (int s = 0; s <= StyleSlotCount; ++s)
            fonts[size_t(s)] = DefaultStyleFont(s);
        return fonts;
    }();
    if (!ValidSlot(slot))
        return fallbacks[0];
    if (!StyleFonts[slot])
        return fallbacks[size_t(slot)];
    return *StyleFonts[slot];
}

// Assigning the new pointer frees the font the slot held before.
void CreateStyleFonts()
{
    for (int slot = 1; slot <= StyleSlotCount; ++slot)
        StyleFonts[slot] = std::make_unique<TStyleFont>(DefaultStyleFont(slot));
}

void FreeStyleFonts()
{
    for (auto& font : StyleFonts)
        font.reset();
}

// Example: key "channels" reads channels_name, channels_charSet, channels_color, channels_size and
// channels_style. Name, colour and size are taken as read; only charSet (0..255) and style (0..15)
// are range-checked.
void ReadStyleFont(const IniFile& ini, const QString& section, const QString& key, TStyleFont& font)
{
    font.name = ini.ReadString(section, key + QStringLiteral("_name"), font.name);
    font.charSet = ReadIntegerInRange(ini, section, key + QStringLiteral("_charSet"), font.charSet, 0, 255);
    font.color = ini.ReadInteger(section, key + QStringLiteral("_color"), font.color);
    font.size = ini.ReadInteger(section, key + QStringLiteral("_size"), font.size);
    font.style = ReadIntegerInRange(ini, section, key + QStringLiteral("_style"), font.style, 0, kAllStyleBits);
}

void WriteStyleFont(IniFile& ini, const QString& section, const QString& key, const TStyleFont& font)
{
    ini.WriteString(section, key + QStringLiteral("_name"), font.name);
    ini.WriteInteger(section, key + QStringLiteral("_charSet"), font.charSet);
    ini.WriteInteger(section, key + QStringLiteral("_color"), font.color);
    ini.WriteInteger(section, key + QStringLiteral("_size"), font.size);
    ini.WriteInteger(section, key + QStringLiteral("_style"), font.style);
}

// Fonts that already exist keep their current values for missing keys; only absent fonts start
// from the slot defaults.
void ReadStyleFonts(const IniFile& ini)
{
    for (int slot = 1; slot <= StyleSlotCount; ++slot) {
        if (!StyleFonts[slot])
            StyleFonts[slot] = std::make_unique<TStyleFont>(DefaultStyleFont(slot));
        ReadStyleFont(ini, kFontsSection, StyleSlotKey(slot), *StyleFonts[slot]);
    }
}

// Goes through StyleFont, so slots whose fonts were never created are written with their defaults.
void WriteStyleFonts(IniFile& ini)
{
    for (int slot = 1; slot <= StyleSlotCount; ++slot)
        WriteStyleFont(ini, kFontsSection, StyleSlotKey(slot), StyleFont(slot));
}

// Unlike the fonts, every slot is reset. A missing key reads back the default's own text, and a
// text that StringToColor rejects also yields the default, whatever it left in color.
void ReadStyleColors(const IniFile& ini)
{
    for (int slot = 1; slot <= StyleSlotCount; ++slot) {
        const TColor fallback = DefaultStyleColor(slot);
        TColor color = fallback;
        if (!StringToColor(ini.ReadString(kColorsSection, StyleSlotKey(slot), ColorToString(fallback)), color))
            color = fallback;
        StyleColors[slot] = color;
    }
}

// Writes under colorWriteKey, not under the key the reader uses.
void WriteStyleColors(IniFile& ini)
{
    for (int slot = 1; slot <= StyleSlotCount; ++slot)
        ini.WriteString(kColorsSection, QLatin1String(kSlotKeys[slot - 1].colorWriteKey),
                        ColorToString(StyleColors[slot]));
}

// StyleColors is indexed here without a check, so the slot must lie in 1..16. The colour goes both
// into the palette's Base role and into a style sheet, which in Qt takes precedence over the
// palette when present; the new style sheet replaces any the view had.
void ApplyStyleSlot(QAbstractItemView& view, int slot)
{
    view.setFont(StyleFont(slot).ToQFont());
    const QColor background = ColorToQColor(StyleColors[size_t(slot)]);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, background);
    view.setPalette(palette);
    view.setStyleSheet(QStringLiteral("QAbstractItemView { background-color: %1; }").arg(background.name()));
    // The rows take their height from the delegate; a new layout asks it again.
    view.doItemsLayout();
    view.viewport()->update();
}
