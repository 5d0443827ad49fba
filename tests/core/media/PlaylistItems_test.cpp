/*
 * Checks that the playlist-line helpers agree with one another. The Make*Line builders write
 * bracketed items of the form "[KIND number text ]", and GetPlaylistLineKind,
 * GetPlaylistLineDuration and GetPlaylistLineField must read them back. Field 0 is the whole item,
 * field 1 the number (or a label's text), field 2 the text, and higher fields are empty. Malformed
 * items give a length of 0 and no text. Strings that are not bracket items are classed by their
 * extension, and a path lasts as long as its file.
 */
#include "core/media/PlaylistItems.h"
#include "tests/core/media/ModelFixtures.h"

#include <gtest/gtest.h>

using namespace model_test;

namespace {

TEST(PlaylistItems, MadeItemsReadBack)
{
    // Each builder puts a blank between the text and the closing bracket; an item without that
    // blank counts as malformed below.
    EXPECT_EQ(MakeLineInLine("Mic", 90), "[LINEIN 90 Mic ]");
    EXPECT_EQ(MakeLabelLine("BEGIN Morning"), "[LABEL BEGIN Morning ]");
    EXPECT_EQ(MakeCombLine("Top hits", 0), "[COMB 0 Top hits ]");
    EXPECT_EQ(MakeMusicUrlLine("http://radio.example/live", 3600), "[MUSICURL 3600 http://radio.example/live ]");

    struct Case {
        QString item;
        TPlaylistLineKind kind;
        qint32 seconds;
        QString field1;
        QString field2;
    };
    // The text field runs to the final " ]", so a "]" or a blank inside a name or a URL stays in
    // it. A label has no number, so its whole text is field 1 and its length is 0.
    const Case cases[] = {
        {MakeLineInLine("Mic", 90), lkLineIn, 90, "90", "Mic"},
        {MakeLineInLine("Studio ] B", 5), lkLineIn, 5, "5", "Studio ] B"},
        {MakeLabelLine("a ] b"), lkLabel, 0, "a ] b", ""},
        {MakeCombLine("Top hits", 245), lkCombination, 245, "245", "Top hits"},
        {MakeMusicUrlLine("http://r.example/s?a=1 2", 60), lkMusicURL, 60, "60", "http://r.example/s?a=1 2"},
        {"[VIDEO 30 clip name ]", lkVideo, 30, "30", "clip name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        EXPECT_EQ(GetPlaylistLineKind(c.item), c.kind);
        EXPECT_EQ(GetPlaylistLineDuration(c.item), c.seconds);
        EXPECT_EQ(GetPlaylistLineField(c.item, 1), c.field1);
        EXPECT_EQ(GetPlaylistLineField(c.item, 2), c.field2);
        EXPECT_EQ(GetPlaylistLineField(c.item, 0), c.item);
        EXPECT_EQ(GetPlaylistLineField(c.item, 3), QString());
    }
}

TEST(PlaylistItems, MalformedItemsHaveNoLengthAndNoFields)
{
    const QString malformed[] = {
        "[LINEIN 90  ]",             // empty name: two blanks before the bracket
        "[LINEIN x Mic ]",           // no number
        "[LINEIN 90 Mic]",           // no blank before the bracket
        "[LINEIN 90 Mic ]\n",        // a line break after the item
        "[LINEIN 99999999999 Mic ]", // more than 32 bits (fields still read)
        "[COMB  name ]",
        "[MUSICURL 10 ]",
        "[LABEL  ]x",
    };
    for (const QString& item : malformed) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_EQ(GetPlaylistLineDuration(item), 0);
        // An overlong number gives no length but still leaves the text field readable, as the
        // check after the loop shows.
        if (!item.startsWith("[LINEIN 99999999999")) {
            EXPECT_EQ(GetPlaylistLineField(item, 2), QString());
        }
    }
    EXPECT_EQ(GetPlaylistLineField("[LINEIN 99999999999 Mic ]", 2), "Mic");
}

TEST(PlaylistItems, KindsOfOtherStrings)
{
    // Only upper-case tags count as items: "[linein" falls back to the extension and becomes an
    // audio file, like an unknown extension or a name with none. Upper-case extensions such as
    // .MPG still match.
    const std::pair<const char*, TPlaylistLineKind> kinds[] = {
        {"", lkEmpty},
        {"[linein 5 x ]", lkAudioFile},
        {"[PLAYLIST something", lkPlaylist},
        {"/m/a.wma", lkAudioFile},
        {"/m/a.MPG", lkVideo},
        {"/m/clip.avi", lkVideo},
        {"/m/list.m3u", lkPlaylist},
        {"/m/a.mp", lkAudioFile},
        {"/m/noext", lkAudioFile},
    };
    for (const auto& [item, kind] : kinds)
        EXPECT_EQ(GetPlaylistLineKind(item), kind) << item;
    // The extension lookup looks only at the end of the string, so a line-in item counts as an
    // audio file there.
    EXPECT_EQ(GetPlaylistLineKindByExt("x.M3U"), lkPlaylist);
    EXPECT_EQ(GetPlaylistLineKindByExt("[LINEIN 5 x ]"), lkAudioFile);

    EXPECT_EQ(GetPlaylistLineDuration("[PLAYLIST something"), 0);
    EXPECT_EQ(GetPlaylistLineField("[PLAYLIST something", 1), QString());
    EXPECT_EQ(GetPlaylistLineField("", 1), QString());
    EXPECT_EQ(GetPlaylistLineDuration(""), 0);
}

TEST(PlaylistItems, PathsLastAsLongAsTheirFile)
{
    // A path's length is read from the file itself: a 3 s WAV gives 3, and a path to no file gives
    // 0.
    QTemporaryDir dir;
    const QString wav = dir.filePath("three.wav");
    ASSERT_TRUE(MakeWavOfLength(wav, 3.0));
    EXPECT_EQ(GetPlaylistLineDuration(wav), 3);
    EXPECT_EQ(GetPlaylistLineDuration(dir.filePath("gone.wav")), 0);
}

} // namespace
