/*
 * Checks the style slots. Each slot from 1 to StyleSlotCount has a font (TStyleFont in StyleFonts)
 * and a background colour (in StyleColors). They are read from and written to the [fonts] and
 * [colors] sections of Zelmarprof.ini in a temporary program folder. Both arrays are globals, so
 * the fixture creates the fonts and resets every colour to its default before each test and frees
 * the fonts after it. Also checked are the defaults' contrast and distinctness, the slot key names
 * and the conversions between colour texts, TColor and QColor.
 */
#include "core/uStyleFonts.h"
#include "core/ColorValues.h"
#include "core/IniFile.h"
#include "core/widgets/ReadableColours.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPalette>

namespace {

class StyleFontsTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    QString IniPath() const { return folder.FilePath("Zelmarprof.ini"); }

    void SetUp() override
    {
        CreateStyleFonts();
        // Colours are reset by hand, as an earlier test may have left changed values in the global
        // array.
        for (int slot = 1; slot <= StyleSlotCount; ++slot)
            StyleColors[slot] = DefaultStyleColor(slot);
    }
    void TearDown() override { FreeStyleFonts(); }
};

} // namespace

TEST_F(StyleFontsTest, WithoutSectionsEverySlotIsDefault)
{
    IniFile ini(IniPath());
    ReadStyleFonts(ini);
    ReadStyleColors(ini);
    for (int slot = 1; slot <= StyleSlotCount; ++slot) {
        // The default font is size 8 in the application's font family.
        EXPECT_EQ(StyleFont(slot).size, 8) << slot;
        EXPECT_EQ(StyleFont(slot).name, QApplication::font().family()) << slot;
        EXPECT_EQ(StyleFont(slot).color, DefaultStyleFont(slot).color) << slot;
        EXPECT_EQ(StyleColors[slot], DefaultStyleColor(slot)) << slot;
        // Every slot's text stands out from its own background.
        EXPECT_NE(StyleFont(slot).color, StyleColors[slot]) << slot;
    }
}

// The entry playing, the selected entries and the lengths of a list each look
// unlike the other entries, before the operator chooses any style.
TEST_F(StyleFontsTest, ThePlayingAndSelectedEntriesStandOutByDefault)
{
    const struct {
        int normal, playing, selected, info;
    } lists[] = {
        {SlotChannels, SlotChannelsPlaying, SlotChannelsSelected, SlotChannelsInfo},
        {SlotFolders, SlotFolders, SlotFoldersSelected, SlotFoldersInfo},
        {SlotCombinations, SlotCombinations, SlotCombinationsSelected, SlotCombinationsInfo},
        {SlotProgramation, SlotProgramation, SlotProgramationSelected, SlotProgramation},
    };
    for (const auto& list : lists) {
        EXPECT_NE(DefaultStyleColor(list.selected), DefaultStyleColor(list.normal)) << list.normal;
        if (list.playing != list.normal) {
            EXPECT_NE(DefaultStyleColor(list.playing), DefaultStyleColor(list.normal));
            EXPECT_NE(DefaultStyleColor(list.playing), DefaultStyleColor(list.selected));
            EXPECT_TRUE(DefaultStyleFont(list.playing).style & fsBold);
        }
        if (list.info != list.normal) {
            EXPECT_NE(DefaultStyleFont(list.info).color, DefaultStyleFont(list.normal).color) << list.normal;
        }
    }
}

// A new station's lists read at a glance: every slot's text colour on its
// background, the fainter counts and cut nodes among them.
TEST_F(StyleFontsTest, EveryDefaultTextReadsOnItsBackground)
{
    for (int slot = 1; slot <= StyleSlotCount; ++slot) {
        // Both colours are TColor values, converted to QColor before their contrast is measured.
        const double ratio =
            ContrastRatio(ColorToQColor(DefaultStyleFont(slot).color), ColorToQColor(DefaultStyleColor(slot)));
        EXPECT_GE(ratio, ReadableContrast) << qPrintable(StyleSlotKey(slot));
    }
}

TEST_F(StyleFontsTest, SlotsWrittenReadBack)
{
    TStyleFont& playing = *StyleFonts[SlotChannelsPlaying];
    playing.name = "DejaVu Sans";
    playing.size = 14;
    playing.style = fsBold | fsUnderline;
    // The low byte is red, as ColorToQColor shows below, so this is red and is written as the
    // number 255.
    playing.color = 0x0000FF;
    playing.charSet = 238;
    StyleColors[SlotChannelsPlaying] = clWhite;
    StyleColors[SlotFoldersCut] = 0x00FF8000;
    {
        IniFile ini(IniPath());
        WriteStyleFonts(ini);
        WriteStyleColors(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QString text = QString::fromUtf8(folder.ReadFile("Zelmarprof.ini"));
    // Font fields are written as the slot key plus a suffix. Colours are written under the bare
    // slot key, with named colours as their cl name and others as $ followed by eight hex digits.
    EXPECT_TRUE(text.contains("channels_playing_style=5"));
    EXPECT_TRUE(text.contains("channels_playing_color=255"));
    EXPECT_TRUE(text.contains("channels_playing=clWhite"));
    EXPECT_TRUE(text.contains("Folders_cut=$00FF8000")); // the [colors] folders keys keep their capital F
    // A slot that was never changed is still written, with its default colour.
    EXPECT_TRUE(text.contains("combinations=clWhite"));

    // Fonts are recreated and every colour is zeroed so that the values checked below can only
    // come from the file.
    CreateStyleFonts();
    StyleColors.fill(0);
    IniFile ini(IniPath());
    ReadStyleFonts(ini);
    ReadStyleColors(ini);
    const TStyleFont& read = StyleFont(SlotChannelsPlaying);
    EXPECT_EQ(read.name, "DejaVu Sans");
    EXPECT_EQ(read.size, 14);
    EXPECT_EQ(read.style, fsBold | fsUnderline);
    EXPECT_EQ(read.color, 0x0000FF);
    EXPECT_EQ(read.charSet, 238);
    const QFont qt = read.ToQFont();
    EXPECT_TRUE(qt.bold() && qt.underline() && !qt.italic() && !qt.strikeOut());
    EXPECT_EQ(StyleColors[SlotChannelsPlaying], clWhite);
    EXPECT_EQ(StyleColors[SlotFoldersCut], 0x00FF8000);
    EXPECT_EQ(StyleColors[SlotCombinations], DefaultStyleColor(SlotCombinations));
}

TEST_F(StyleFontsTest, BadOrMissingValuesKeepTheDefaults)
{
    // Traced: size 12 is taken. Style "bold" is no number, so 0 stays. CharSet 300 is out of
    // range, so 1 stays. An unreadable colour keeps its default. "clred" matches regardless of
    // case. 16711680 is 0xFF0000. $1FFFFFFFF needs more than 32 bits, so the default stays.
    folder.WriteFile("Zelmarprof.ini",
                     "[fonts]\r\nfolders_size=12\r\nfolders_style=bold\r\nfolders_charSet=300\r\n"
                     "[colors]\r\nfolders=not a colour\r\nFOLDERS_INFO=clred\r\nchannels=16711680\r\n"
                     "channels_info=$1FFFFFFFF\r\n");
    IniFile ini(IniPath());
    ReadStyleFonts(ini);
    ReadStyleColors(ini);
    EXPECT_EQ(StyleFont(SlotFolders).size, 12);
    EXPECT_EQ(StyleFont(SlotFolders).style, 0);
    EXPECT_EQ(StyleFont(SlotFolders).charSet, 1);
    EXPECT_EQ(StyleColors[SlotFolders], DefaultStyleColor(SlotFolders));
    EXPECT_EQ(StyleColors[SlotFoldersInfo], 0x0000FF);
    EXPECT_EQ(StyleColors[SlotChannels], 0xFF0000);
    EXPECT_EQ(StyleColors[SlotChannelsInfo], DefaultStyleColor(SlotChannelsInfo)); // does not fit 32 bits
}

TEST_F(StyleFontsTest, FreedFontsGiveADefaultAndReadingCreatesThemAgain)
{
    // Once freed, the entries are null. StyleFont still answers with a default font, with the
    // playing slot bold, even for slots 0 and 17 outside the range.
    FreeStyleFonts();
    EXPECT_EQ(StyleFonts[SlotCombinations], nullptr);
    EXPECT_EQ(StyleFont(SlotCombinations).size, 8);
    EXPECT_EQ(StyleFont(SlotChannelsPlaying).style, fsBold); // a late drawing still shows what plays
    EXPECT_EQ(StyleFont(0).size, 8);
    EXPECT_EQ(StyleFont(17).size, 8);
    IniFile ini(IniPath());
    // Reading fonts creates them again when they are missing.
    ReadStyleFonts(ini);
    EXPECT_NE(StyleFonts[SlotCombinations], nullptr);
}

TEST(StyleSlotKeys, InTableOrder)
{
    EXPECT_EQ(StyleSlotKey(SlotCombinations), "combinations");
    EXPECT_EQ(StyleSlotKey(SlotCombinationsInfo), "combinations_info");
    EXPECT_EQ(StyleSlotKey(SlotChannels), "channels");
    EXPECT_EQ(StyleSlotKey(SlotFoldersCut), "folders_cut");
    EXPECT_EQ(StyleSlotKey(SlotProgramationSelected), "programation_selected");
    EXPECT_EQ(StyleSlotKey(0), "");
}

TEST(ColorValues, TextsAndValues)
{
    const struct {
        TColor color;
        const char* text;
    } cases[] = {
        {0x000000, "clBlack"},
        {0xFFFFFF, "clWhite"},
        {0x00FF00, "clLime"},
        {0xC0C0C0, "clSilver"},
        {TColor(0xFF00000Fu), "clBtnFace"},
        {clNone, "clNone"},
        {0x123456, "$00123456"},
        {TColor(0xFFFF8800u), "$FFFF8800"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        // Starts at a value no case uses, so a call that left it unset would be caught.
        TColor back = 1;
        ASSERT_TRUE(StringToColor(c.text, back)) << c.text;
        EXPECT_EQ(back, c.color) << c.text;
    }
    TColor color = 7;
    // Unknown names and empty text are refused and leave the colour unchanged. Text with a 0x
    // prefix is read as hex.
    EXPECT_FALSE(StringToColor("clPink", color));
    EXPECT_FALSE(StringToColor("", color));
    EXPECT_EQ(color, 7);
    EXPECT_TRUE(StringToColor("0x0000FF", color));
    EXPECT_EQ(color, 0xFF);

    EXPECT_EQ(ColorToQColor(0x0080FF), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(QColorToColor(QColor(0xFF, 0x80, 0x00)), 0x0080FF);
    // A system colour resolves through the application palette, and clNone becomes fully
    // transparent.
    EXPECT_EQ(ColorToQColor(clWindow), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
}
