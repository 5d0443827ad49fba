/*
 * Checks the ID3v1 and ID3v2 readers against tags built byte by byte and against tags written by
 * ffmpeg and lame. Helpers build a 128-byte ID3v1 block and Latin-1 frame texts, and ReadTag loads
 * a built tag through LoadBytes with filler after it. The ID3v1 cases cover the track byte,
 * trimming of padding and short files. The ID3v2 cases cover total-size arithmetic, syncsafe
 * sizes, text encodings, the 500-byte text cap, fallback frames, extended headers, and compressed
 * and corrupt frames.
 */
#include "core/media/ID3v1.h"
#include "core/media/ID3v2.h"
#include "tests/core/media/ReaderFixtures.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ReaderFixtures;

namespace {

// Layout is "TAG", then title, artist and album of 30 bytes each, a 4-byte year, the caller's
// comment and one genre byte: 128 bytes when comment30 holds 30. Title and album are padded with
// blanks and artist with zeros, so both kinds of trailing padding must be trimmed.
QByteArray ID3v1Block(const QByteArray& comment30, int genre = 17)
{
    QByteArray block = "TAG";
    block += QByteArray("Title").leftJustified(30, ' ');
    block += QByteArray("Artist").leftJustified(30, '\0');
    block += QByteArray("Album").leftJustified(30, ' ');
    block += "1999";
    block += comment30;
    block += char(genre);
    return block;
}

// Prefixes text encoding byte 0 (ISO-8859-1), the first byte of an ID3v2 text frame body.
QByteArray Latin(const QByteArray& text)
{
    return QByteArray(1, '\0') + text;
}

// Appends 64 bytes of 0x55, so the tag is followed by other data in the loaded bytes. A failed
// load marks the calling test failed but still returns the tag.
TID3v2 ReadTag(const QByteArray& bytes)
{
    TID3v2 tag;
    EXPECT_TRUE(LoadBytes(tag, bytes + QByteArray(64, '\x55')));
    return tag;
}

} // namespace

TEST(ID3v1Test, RevisionDecidesBetweenCommentAndTrack)
{
    struct Case {
        int byte125, byte126;
        quint8 version, track;
        int commentLength;
    };
    // Bytes 125 and 126 of the block are comment positions 28 and 29, since the comment starts at
    // 3+30+30+30+4 = 97. A zero or blank at 125 followed by a nonzero byte at 126 gives a track
    // and VersionID 2 and leaves a 28-byte comment; otherwise all 30 bytes are comment.
    const Case cases[] = {
        {0x00, 0x05, 2, 5, 28},
        {0x20, 0x05, 2, 5, 28},
        {0x00, 0x00, 1, 0, 28}, // zeros trim off: a 28-character comment, no track
        {'x', 'y', 1, 0, 30},
    };
    for (const Case& c : cases) {
        const QByteArray comment = QByteArray(28, 'c') + char(c.byte125) + char(c.byte126);
        TID3v1 tag;
        // 300 filler bytes in front leave the tag in the last 128 bytes, where an ID3v1 tag sits.
        ASSERT_TRUE(LoadBytes(tag, QByteArray(300, '\x11') + ID3v1Block(comment)));
        SCOPED_TRACE(c.byte125);
        EXPECT_TRUE(tag.Exists());
        EXPECT_EQ(tag.VersionID(), c.version);
        EXPECT_EQ(tag.Track(), c.track);
        EXPECT_EQ(tag.Comment().size(), c.commentLength);
    }
}

TEST(ID3v1Test, FieldsLoseTrailingBlanksAndZeros)
{
    TID3v1 tag;
    // Genre 255 goes in and comes back unchanged; the comment byte E9 reads as Latin-1 é.
    ASSERT_TRUE(LoadBytes(tag, ID3v1Block(QByteArray("Caf\xe9").leftJustified(30, '\0'), 255)));
    EXPECT_EQ(tag.Title(), "Title");
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_EQ(tag.Album(), "Album");
    EXPECT_EQ(tag.Year(), "1999");
    EXPECT_EQ(tag.Comment(), QString::fromUtf8("Café"));
    EXPECT_EQ(tag.GenreID(), 255);
}

TEST(ID3v1Test, ShortFileFailsAndUntaggedFileHasNoTag)
{
    TID3v1 tag;
    // 127 bytes cannot hold a tag and fail. 128 bytes without "TAG" load but report no tag, with
    // genre 255.
    EXPECT_FALSE(LoadBytes(tag, QByteArray(127, 'x')));
    EXPECT_TRUE(LoadBytes(tag, QByteArray(128, 'x')));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.GenreID(), 255);
    EXPECT_FALSE(tag.LoadFromFile("/nonexistent/file.mp3"));
}

TEST(ID3v2Test, TagSizeCountsHeaderAndFooter)
{
    // Syncsafe size {0,0,2,1} is 2*128+1 = 257 bytes after the 10-byte header, a total of 267.
    // Flag 0x10 adds a 10-byte footer, giving 277. A 266-byte file cannot hold 267 bytes, and a
    // 5-byte header is too short to read, so both give 0.
    const QByteArray header = QByteArray("ID3\x04\x00\x00", 6) + Bytes({0, 0, 2, 1});
    EXPECT_EQ(ID3v2TagTotalSize(header, 1000), 267);
    QByteArray withFooter = header;
    withFooter[5] = 0x10;
    EXPECT_EQ(ID3v2TagTotalSize(withFooter, 1000), 277);
    EXPECT_EQ(ID3v2TagTotalSize(header, 266), 0);
    EXPECT_EQ(ID3v2TagTotalSize(QByteArray("ID3\x04\x00", 5), 1000), 0);
}

TEST(ID3v2Test, TagLargerThanFileKeepsVersionButNoTexts)
{
    TID3v2 tag;
    // Syncsafe 7F 7F 7F 7F is 2^28-1 bytes, far past the file. The version is kept, but Size is 0
    // and no frame is read.
    ASSERT_TRUE(LoadBytes(
        tag, QByteArray("ID3\x03\x00\x00", 6) + Bytes({0x7F, 0x7F, 0x7F, 0x7F}) + ID3Frame(3, "TIT2", Latin("Lost"))));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.VersionID(), 3);
    EXPECT_EQ(tag.Size(), 0);
    EXPECT_TRUE(tag.Title().isEmpty());
}

TEST(ID3v2Test, UnknownMajorVersionKeepsHeaderOnly)
{
    // Major version 5 gets its header read but not its frames.
    const TID3v2 tag = ReadTag(ID3Tag(5, ID3Frame(4, "TIT2", Latin("Five"))));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.VersionID(), 5);
    EXPECT_GT(tag.Size(), 0);
    EXPECT_TRUE(tag.Title().isEmpty());
}

TEST(ID3v2Test, NoTagAndShortFile)
{
    TID3v2 tag;
    // 20 bytes without "ID3" load with no tag. 4 bytes are shorter than the 10-byte header and
    // fail.
    EXPECT_TRUE(LoadBytes(tag, QByteArray(20, '\xff')));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.Size(), 0);
    EXPECT_FALSE(LoadBytes(tag, QByteArray("ID3\x03", 4)));
}

TEST(ID3v2Test, Version4SyncsafeFrameSizeReachesSecondFrame)
{
    // 200 as a syncsafe number is 1*128+72, bytes 00 00 01 48. Read as a plain 32-bit number it
    // would be 328 and jump past TPE1, so finding Artist shows version 4 frame sizes are decoded
    // as syncsafe.
    const QByteArray title = Latin(QByteArray(199, 'T'));
    ASSERT_EQ(title.size(), 200);
    const QByteArray frame = ID3Frame(4, "TIT2", title);
    ASSERT_EQ(frame.mid(4, 4), Bytes({0, 0, 1, 0x48}));
    const TID3v2 tag = ReadTag(ID3Tag(4, frame + ID3Frame(4, "TPE1", Latin("Band"))));
    EXPECT_EQ(tag.Title(), QString(199, 'T'));
    EXPECT_EQ(tag.Artist(), "Band");
}

TEST(ID3v2Test, FrameLongerThan500BytesKeepsItsStartAndTheNextFrameIsFound)
{
    // The title text is cut, but the next frame is still found from the declared size of 701.
    const TID3v2 tag =
        ReadTag(ID3Tag(3, ID3Frame(3, "TIT2", Latin(QByteArray(700, 'x'))) + ID3Frame(3, "TPE1", Latin("Band"))));
    EXPECT_EQ(tag.Title(), QString(499, 'x')); // 500 bytes, the first being the encoding
    EXPECT_EQ(tag.Artist(), "Band");
}

TEST(ID3v2Test, TextEncodingsDecode)
{
    struct Case {
        QByteArray frameText;
        QString expected;
    };
    // Encoding 1 takes its byte order from a leading FF FE or FE FF mark. Encoding 2 is big-endian
    // UTF-16 (20 AC is €), encoding 3 is UTF-8, and encoding 0 is Latin-1 trimmed of blanks. Each
    // stops at its terminator, and an empty body gives an empty string.
    const Case cases[] = {
        {Bytes({1, 0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0}), "AB"},
        {Bytes({1, 0xFE, 0xFF, 0, 'A', 0, 'B', 0, 0}), "AB"},
        {Bytes({1, 'A', 0, 0xFF, 0}), QString::fromUtf8("Aÿ")}, // no mark: little-endian, and ÿ stays
        {Bytes({2, 0, 'A', 0x20, 0xAC}), QString::fromUtf8("A€")},
        {QByteArray("\x03T\xc3\xaftle\x00junk", 11), QString::fromUtf8("Tïtle")},
        {QByteArray("\x03"
                    "ab\xc3",
                    4),
         "ab"}, // a sequence cut off by the 500-byte limit
        {QByteArray("\x00  Caf\xe9  \x00rest", 14), QString::fromUtf8("Café")},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeFrameText(c.frameText), c.expected) << c.frameText.toHex().constData();
}

TEST(ID3v2Test, Utf8AndUtf16FramesFillTheFields)
{
    const QByteArray frames = ID3Frame(4, "TIT2", QByteArray("\x03Tr\xc3\xa4um", 7))
                              + ID3Frame(4, "TPE1", Bytes({1, 0xFE, 0xFF, 0, 'X', 0, 'Y'}))
                              + ID3Frame(4, "TALB", Bytes({1, 0xFF, 0xFE, 'L', 0, 'P', 0}));
    const TID3v2 tag = ReadTag(ID3Tag(4, frames));
    EXPECT_EQ(tag.Title(), QString::fromUtf8("Träum"));
    EXPECT_EQ(tag.Artist(), "XY");
    EXPECT_EQ(tag.Album(), "LP");
}

TEST(ID3v2Test, DerivedFields)
{
    struct Case {
        QByteArray id;
        QByteArray text;
        QString genre, trackString;
        quint16 track;
    };
    // A leading parenthesised number is removed from TCON and not turned into a name, so "(17)"
    // alone leaves Genre empty. Track is the leading number of TRCK. It is 0 when there is none or
    // when the number passes quint16's 65535, as 99999 does. TrackString keeps the text as
    // written.
    const Case cases[] = {
        {"TCON", "(17)Rock", "Rock", "", 0}, {"TCON", "(17)", "", "", 0}, {"TCON", "Jazz", "Jazz", "", 0},
        {"TRCK", "3/12", "", "3/12", 3},     {"TRCK", "A1", "", "A1", 0}, {"TRCK", "7", "", "7", 7},
        {"TRCK", "99999", "", "99999", 0},
    };
    for (const Case& c : cases) {
        const TID3v2 tag = ReadTag(ID3Tag(3, ID3Frame(3, c.id, Latin(c.text))));
        SCOPED_TRACE(c.text.constData());
        EXPECT_EQ(tag.Genre(), c.genre);
        EXPECT_EQ(tag.TrackString(), c.trackString);
        EXPECT_EQ(tag.Track(), c.track);
    }
}

TEST(ID3v2Test, SecondRowsStandInForEmptyFirstRows)
{
    // TIT1, TOPE, TOAL and TDRC fill title, artist, album and year when the usual frames are
    // missing or blank, like this TIT2 of two blanks. The year is the first four characters of the
    // TDRC date.
    const QByteArray frames = ID3Frame(4, "TIT1", Latin("Group")) + ID3Frame(4, "TOPE", Latin("Original"))
                              + ID3Frame(4, "TOAL", Latin("Old album")) + ID3Frame(4, "TDRC", Latin("2003-04-05"))
                              + ID3Frame(4, "TIT2", Latin("  "));
    const TID3v2 tag = ReadTag(ID3Tag(4, frames));
    EXPECT_EQ(tag.Title(), "Group");
    EXPECT_EQ(tag.Artist(), "Original");
    EXPECT_EQ(tag.Album(), "Old album");
    EXPECT_EQ(tag.Year(), "2003");

    // TYER wins over TDRC even though TDRC comes later.
    const TID3v2 both = ReadTag(ID3Tag(3, ID3Frame(3, "TYER", Latin("1999")) + ID3Frame(3, "TDRC", Latin("2003"))));
    EXPECT_EQ(both.Year(), "1999");
}

TEST(ID3v2Test, LaterFrameReplacesEarlier)
{
    const TID3v2 tag = ReadTag(ID3Tag(3, ID3Frame(3, "TIT2", Latin("First")) + ID3Frame(3, "TIT2", Latin("Second"))));
    EXPECT_EQ(tag.Title(), "Second");
}

TEST(ID3v2Test, CommentAndLinkSkipTheirDescription)
{
    // A one-character UTF-16 description: its terminator is a whole zero unit,
    // not the zero byte of "A" followed by the first terminator byte.
    const QByteArray comment = Bytes({1}) + "eng" + Bytes({0xFF, 0xFE, 'A', 0, 0, 0, 0xFF, 0xFE, 'H', 0, 'i', 0});
    // WXXX body: encoding, a zero-terminated UTF-16 description, then the URL.
    const QByteArray link = Bytes({1, 0xFF, 0xFE, 'd', 0, 0, 0}) + "http://radio.example/";
    // A Latin-1 comment whose description "desc" ends in a single zero byte.
    const QByteArray latinComment = Latin("eng") + QByteArray("desc\0Plain text", 15);
    TID3v2 tag = ReadTag(ID3Tag(3, ID3Frame(3, "COMM", comment) + ID3Frame(3, "WXXX", link)
                                       + ID3Frame(3, "TCOM", Latin("Composer")) + ID3Frame(3, "TENC", Latin("Enc"))
                                       + ID3Frame(3, "TCOP", Latin("(c)")) + ID3Frame(3, "TLAN", Latin("eng"))));
    EXPECT_EQ(tag.Comment(), "Hi");
    EXPECT_EQ(tag.Link(), "http://radio.example/");
    EXPECT_EQ(tag.Composer(), "Composer");
    EXPECT_EQ(tag.Encoder(), "Enc");
    EXPECT_EQ(tag.Copyright(), "(c)");
    EXPECT_EQ(tag.Language(), "eng");
    EXPECT_EQ(ReadTag(ID3Tag(3, ID3Frame(3, "COMM", latinComment))).Comment(), "Plain text");
    // With the second argument true and no zero after the three language bytes, everything after
    // them is the text.
    EXPECT_EQ(ExtractText(Latin("eng") + "no separator", true), "no separator");
}

TEST(ID3v2Test, Version2TagReadsThreeLetterFrames)
{
    // Version 2 frames have three-letter identifiers. TOR supplies the year here, and COM with an
    // empty description still yields its text.
    const QByteArray frames = ID3Frame(2, "TT2", Latin("Old")) + ID3Frame(2, "TP1", Bytes({1, 0xFF, 0xFE, 'B', 0}))
                              + ID3Frame(2, "TRK", Latin("2/9"))
                              + ID3Frame(2, "COM", Latin("eng") + QByteArray("\0Note", 5))
                              + ID3Frame(2, "TOR", Latin("1977"));
    const TID3v2 tag = ReadTag(ID3Tag(2, frames));
    EXPECT_EQ(tag.VersionID(), 2);
    EXPECT_EQ(tag.Title(), "Old");
    EXPECT_EQ(tag.Artist(), "B");
    EXPECT_EQ(tag.Track(), 2);
    EXPECT_EQ(tag.Comment(), "Note");
    EXPECT_EQ(tag.Year(), "1977");
}

TEST(ID3v2Test, ExtendedHeaderIsSteppedOver)
{
    // Flag 0x40 announces an extended header. In version 3 its size, 6, counts the bytes after the
    // 4-byte size field, 10 bytes in all. In version 4 the syncsafe 6 counts the whole header: the
    // size, one flag-count byte and one flag byte.
    const QByteArray v3 =
        ID3Tag(3, BigEndian32Bytes(6) + QByteArray(6, '\0') + ID3Frame(3, "TIT2", Latin("Three")), 0x40);
    const QByteArray v4 = ID3Tag(4, Syncsafe(6) + Bytes({1, 0}) + ID3Frame(4, "TIT2", Latin("Four")), 0x40);
    EXPECT_EQ(ReadTag(v3).Title(), "Three");
    EXPECT_EQ(ReadTag(v4).Title(), "Four");
}

TEST(ID3v2Test, CompressedFramesAreIgnored)
{
    // Frame flag bytes 00 80 mark a version 3 frame compressed, and 00 08 a version 4 one. That
    // frame's text is dropped, while the frame after it is still read.
    const TID3v2 v3 =
        ReadTag(ID3Tag(3, ID3Frame(3, "TIT2", Latin("Zip"), Bytes({0, 0x80})) + ID3Frame(3, "TPE1", Latin("Band"))));
    EXPECT_TRUE(v3.Title().isEmpty());
    EXPECT_EQ(v3.Artist(), "Band");
    const TID3v2 v4 = ReadTag(ID3Tag(4, ID3Frame(4, "TIT2", Latin("Zip"), Bytes({0, 0x08}))));
    EXPECT_TRUE(v4.Title().isEmpty());
}

TEST(ID3v2Test, CorruptFramesEndTheLoopKeepingWhatWasRead)
{
    // A frame size far past the tag and the file, then a frame cut by the end of the file.
    const QByteArray huge = ID3Frame(3, "TPE1", Latin("Band")) + "TIT2" + Bytes({0x7F, 0xFF, 0xFF, 0xFF, 0, 0}) + "abc";
    EXPECT_EQ(ReadTag(ID3Tag(3, huge)).Artist(), "Band");

    // Flags 0 and padding 0 make the tag end exactly at its last frame, so chopping 4 bytes leaves
    // the header's size 4 bytes longer than the data.
    QByteArray cut = ID3Tag(3, ID3Frame(3, "TPE1", Latin("Band")) + ID3Frame(3, "TIT2", Latin("Long title")), 0, 0);
    cut.chop(4);
    TID3v2 tag;
    // The header's size no longer fits the file: no texts, no crash.
    ASSERT_TRUE(LoadBytes(tag, cut));
    EXPECT_EQ(tag.Size(), 0);
    // Frame identifiers that are not upper-case letters end the frames.
    EXPECT_TRUE(ReadTag(ID3Tag(3, "tit2" + BigEndian32Bytes(3) + Bytes({0, 0}) + Latin("ab"))).Title().isEmpty());
}

// Real tags written by ffmpeg (versions 3 and 4; it keeps a comment in a
// user text frame, which the program does not read) and lame.
TEST(ID3v2Test, TagsWrittenByEncoders)
{
    TempProgramFolder folder;
    const QString v3 = folder.FilePath("v3.mp3");
    const QString v4 = folder.FilePath("v4.mp3");
    const QStringList metadata{"-metadata", QString::fromUtf8("title=Tïtle ♪"),
                               "-metadata", "artist=Artist",
                               "-metadata", "album=Album",
                               "-metadata", "track=4/9",
                               "-metadata", "genre=Rock",
                               "-metadata", "date=2001",
                               "-metadata", "composer=Comp"};
    // The title holds ♪, which Latin-1 cannot encode, so it must reach the reader in a Unicode
    // text encoding.
    ASSERT_TRUE(MakeToneWithFfmpeg(v3, 0.3, 44100, 2, 440,
                                   QStringList{"-c:a", "libmp3lame", "-id3v2_version", "3"} + metadata));
    ASSERT_TRUE(MakeToneWithFfmpeg(v4, 0.3, 44100, 2, 440,
                                   QStringList{"-c:a", "libmp3lame", "-id3v2_version", "4"} + metadata));
    for (const QString& path : {v3, v4}) {
        TID3v2 tag;
        ASSERT_TRUE(tag.LoadFromFile(path));
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(tag.Exists());
        EXPECT_EQ(tag.Title(), QString::fromUtf8("Tïtle ♪"));
        EXPECT_EQ(tag.Artist(), "Artist");
        EXPECT_EQ(tag.Album(), "Album");
        EXPECT_EQ(tag.Track(), 4);
        EXPECT_EQ(tag.TrackString(), "4/9");
        EXPECT_EQ(tag.Genre(), "Rock");
        EXPECT_EQ(tag.Year(), "2001");
        EXPECT_EQ(tag.Composer(), "Comp");
    }
    // One TID3v2 object is loaded twice, and the second load replaces the first one's version.
    TID3v2 tag;
    ASSERT_TRUE(tag.LoadFromFile(v3));
    EXPECT_EQ(tag.VersionID(), 3);
    ASSERT_TRUE(tag.LoadFromFile(v4));
    EXPECT_EQ(tag.VersionID(), 4);

    const QString wav = folder.FilePath("tone.wav");
    const QString lame = folder.FilePath("lame.mp3");
    ASSERT_TRUE(MakeTone(wav, 0.3));
    // --add-id3v2 makes lame write an ID3v2 tag as well as its ID3v1 tag; the track given by --tn
    // appears in the ID3v1 tag's track byte.
    ASSERT_TRUE(Lame({"--tt", "Song", "--ta", "Band", "--tn", "5", "--tc", "Note", "--add-id3v2", wav, lame}));
    TID3v1 v1;
    ASSERT_TRUE(v1.LoadFromFile(lame));
    EXPECT_TRUE(v1.Exists());
    EXPECT_EQ(v1.Title(), "Song");
    EXPECT_EQ(v1.Track(), 5);
    ASSERT_TRUE(tag.LoadFromFile(lame));
    EXPECT_EQ(tag.Title(), "Song");
    EXPECT_EQ(tag.Artist(), "Band");
    EXPECT_EQ(tag.Comment(), "Note");
}
