/*
 * Checks TOFileData against real audio files and hand-made byte files. A suite fixture builds MP3,
 * WAV, Ogg and WMA files once in a temporary folder, and each test builds TOFileData from a path
 * and compares the fields it fills. Passing true to the two-argument constructor reads the file at
 * once; with false, ReadInfo is called later, and GetError then gives a status code and a text.
 * Other tests cover the free helpers for type codes, accepted files, display names, duration
 * rounding and day fractions. They also cover the CD track path, where SetCDTrackReader installs a
 * reader that must be cleared again afterwards.
 */
#include "core/media/OFileData.h"
#include "core/media/CDTrackInfo.h"
#include "core/uGeneralCommon.h"
#include "tests/core/media/ModelFixtures.h"
#include "tests/core/media/ReaderFixtures.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace model_test;

namespace {

// Audio files made once for the whole suite: generating them is the slow part.
class OFileDataFiles : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture, and each ASSERT_TRUE stops building files
    // at the first one that fails.
    static void SetUpTestSuite()
    {
        // The folder and every file in it live until TearDownTestSuite resets this pointer.
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        // Only cbr.mp3 gets these tags. vbr.mp3 gets none, which is why its Title and Artist are
        // expected empty and its TagVersionID 0.
        const QStringList tags{"--add-id3v2", "--tt", "Song", "--ta", "Singer", "--tl", "Record", "--ty",
                               "2001",        "--tn", "3/12", "--tc", "Remark", "--tg", "Rock"};
        ASSERT_TRUE(MakeMp3(Path("cbr.mp3"), 6.0, QStringList{"-b", "128"} + tags));
        ASSERT_TRUE(MakeMp3(Path("vbr.mp3"), 6.0, {"-V", "4"}));
        // A tag far larger than the first block read at once: a 60 KB picture.
        ASSERT_TRUE(WriteBytes(Path("cover.jpg"), QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(60000, '\0')));
        // No artist is given here, so ReadsEachAudioFormat expects an empty Artist for cover.mp3.
        ASSERT_TRUE(MakeMp3(Path("cover.mp3"), 6.0, {"-b", "128", "--ti", Path("cover.jpg"), "--tt", "Pictured"}));
        ASSERT_TRUE(MakePcmWav(Path("tone.wav"), 4.0));
        ASSERT_TRUE(MakeTone(Path("extensible.wav"), 3.0)); // sox's default: extensible, 32-bit
        ASSERT_TRUE(MakeToneWithFfmpeg(
            Path("tone.ogg"), 5.0, 44100, 2, 440.0,
            {"-c:a", "libvorbis", "-metadata", "title=Ogg Song", "-metadata", "artist=Ogg Singer", "-metadata",
             "album=Ogg Record", "-metadata", "genre=Jazz", "-metadata", "comment=Ogg remark"}));
        ASSERT_TRUE(MakeToneWithFfmpeg(Path("tone.wma"), 5.0, 44100, 2, 440.0,
                                       {"-c:a", "wmav2", "-b:a", "128k", "-metadata", "title=Wma Song", "-metadata",
                                        "artist=Wma Singer", "-metadata", "album=Wma Record"}));
        // Files that list what they play: a broken download of 12 s that holds 6 s, a WMA of 41 s cut after its
        // first second, and a jingle that a second tagging program gave a tag of its own in front of one with a
        // picture larger than the jingle.
        ASSERT_TRUE(MakeMp3(Path("whole.mp3"), 12.0, {"-b", "128", "--add-id3v2", "--tt", "Cut song"}));
        const QByteArray whole = ReaderFixtures::ReadBytes(Path("whole.mp3"));
        // Keeps the first half of the bytes; the case table expects 6 s, so the duration follows
        // the bytes left and not the 12 s that were encoded.
        ASSERT_TRUE(WriteBytes(Path("cut.mp3"), whole.left(whole.size() / 2)));
        ASSERT_TRUE(MakeToneWithFfmpeg(Path("whole.wma"), 41.0, 44100, 2, 440.0, {"-c:a", "wmav2", "-b:a", "128k"}));
        // Keeps only the first 24000 bytes, for which the case table expects a Duration of 1.
        ASSERT_TRUE(WriteBytes(Path("cut.wma"), ReaderFixtures::ReadBytes(Path("whole.wma")).left(24000)));
        ASSERT_TRUE(MakeMp3(Path("jingle.mp3"), 2.0, {"-b", "128", "--ti", Path("cover.jpg"), "--tt", "Pictured"}));
        // The explicit length 9 is needed because the literal starts with a zero byte, which would
        // otherwise end the string at once.
        const QByteArray retag =
            ReaderFixtures::ID3Tag(3, ReaderFixtures::ID3Frame(3, "TIT2", QByteArray("\0Retagged", 9)));
        // The new tag goes in front of the jingle's own tag and its large picture, so the reader
        // has to pass both tags to reach audio frames; the expected title comes from the front
        // tag.
        ASSERT_TRUE(WriteBytes(Path("retagged.mp3"), retag + ReaderFixtures::ReadBytes(Path("jingle.mp3"))));
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // Only valid between SetUpTestSuite and TearDownTestSuite, while dir_ holds a folder.
    static QString Path(const QString& name) { return dir_->filePath(name); }

    static std::unique_ptr<QTemporaryDir> dir_;
};

std::unique_ptr<QTemporaryDir> OFileDataFiles::dir_;

TEST_F(OFileDataFiles, ReadsEachAudioFormat)
{
    struct Case {
        const char* file;
        quint8 type;
        qint64 seconds;
        qint64 minBitRate;
        qint64 maxBitRate;
        const char* title;
        const char* artist;
    };
    // Bit rates are checked as ranges, since VBR, Ogg and WMA rates vary; both WAV files expect 0.
    const Case cases[] = {
        {"cbr.mp3", ftMP3, 6, 128, 128, "Song", "Singer"},
        {"vbr.mp3", ftMP3, 6, 32, 320, "", ""},
        {"cover.mp3", ftMP3, 6, 128, 128, "Pictured", ""},
        {"tone.wav", ftWAV, 4, 0, 0, "", ""},
        {"extensible.wav", ftWAV, 3, 0, 0, "", ""},
        {"tone.ogg", ftOgg, 5, 8, 320, "Ogg Song", "Ogg Singer"},
        {"tone.wma", ftWMA, 5, 120, 136, "Wma Song", "Wma Singer"},
        {"cut.mp3", ftMP3, 6, 128, 128, "Cut song", ""},
        {"cut.wma", ftWMA, 1, 120, 136, "", ""},
        {"retagged.mp3", ftMP3, 2, 128, 128, "Retagged", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TOFileData data(Path(c.file), true);
        QString text;
        // The status is compared to StatusOk, and the text GetError fills is printed only when the
        // check fails.
        EXPECT_EQ(data.GetError(text), TOFileData::StatusOk) << text.toStdString();
        EXPECT_EQ(data.TypeCode, c.type);
        EXPECT_EQ(data.Duration, c.seconds);
        EXPECT_GE(data.BitRate, c.minBitRate);
        EXPECT_LE(data.BitRate, c.maxBitRate);
        EXPECT_EQ(data.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(data.Artist, QString::fromUtf8(c.artist));
        // Size is the size on disk, including for the truncated files.
        EXPECT_EQ(data.Size, QFileInfo(Path(c.file)).size());
        EXPECT_TRUE(data.Keep);
    }
}

TEST_F(OFileDataFiles, Mp3TakesTagAndFrameDetails)
{
    TOFileData data(Path("cbr.mp3"), true);
    EXPECT_EQ(data.Album, "Record");
    EXPECT_EQ(data.Year, "2001");
    EXPECT_EQ(data.TrackString, "3/12");
    // Track is the number before the slash in "3/12", while TrackString keeps the whole text.
    EXPECT_EQ(data.Track, 3);
    EXPECT_EQ(data.Genre, "Rock");
    EXPECT_EQ(data.Comment, "Remark");
    EXPECT_GE(data.TagVersionID, 3);
    EXPECT_EQ(data.MpegVersion, "MPEG 1");
    EXPECT_EQ(data.MpegLayer, "Layer III");
    EXPECT_EQ(data.SampleRate, 44100);
    EXPECT_GT(data.Frames, 200);
    EXPECT_FALSE(data.ChannelMode.isEmpty());

    TOFileData vbr(Path("vbr.mp3"), true);
    // vbr.mp3 was built without tag options, so no tag version is found, but encoder details still
    // are.
    EXPECT_EQ(vbr.EncoderID, 3);
    EXPECT_TRUE(vbr.MpegEncoder.startsWith("LAME")) << vbr.MpegEncoder.toStdString();
    EXPECT_EQ(vbr.TagVersionID, 0);
}

TEST_F(OFileDataFiles, OggAndWmaTakeTheirTexts)
{
    TOFileData ogg(Path("tone.ogg"), true);
    EXPECT_EQ(ogg.Album, "Ogg Record");
    EXPECT_EQ(ogg.Genre, "Jazz");
    EXPECT_EQ(ogg.Comment, "Ogg remark");
    // No date or track metadata was given to the Ogg file, so Year stays empty and Track 0.
    EXPECT_TRUE(ogg.Year.isEmpty());
    EXPECT_EQ(ogg.Track, 0);

    TOFileData wma(Path("tone.wma"), true);
    EXPECT_EQ(wma.Album, "Wma Record");
}

TEST(OFileData, ConstructorsSplitThePath)
{
    // Extension keeps only the last suffix with its case, ".MP3", while the type code still
    // matches; Folder keeps its trailing slash. Constructed with false, Status and Duration stay
    // 0.
    TOFileData made("shown name", "/music/rock/Mix.mp3.MP3", 1234, false);
    EXPECT_EQ(made.Name, "shown name");
    EXPECT_EQ(made.Folder, "/music/rock/");
    EXPECT_EQ(made.Extension, ".MP3");
    EXPECT_EQ(made.TypeCode, ftMP3);
    EXPECT_EQ(made.Size, 1234);
    EXPECT_EQ(made.Status, 0);
    EXPECT_EQ(made.Duration, 0);
    EXPECT_TRUE(made.Keep);

    // The file does not exist and nothing is read, so Name comes from the last path part, Size
    // stays 0 and the type comes from the extension alone.
    TOFileData fromPath("/nowhere/at/all/Song.Ogg", false);
    EXPECT_EQ(fromPath.Name, "Song.Ogg");
    EXPECT_EQ(fromPath.Size, 0);
    EXPECT_EQ(fromPath.TypeCode, ftOgg);
}

TEST(OFileData, FailuresGiveStatusAndText)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.mp3");
    const QString text = dir.filePath("song.txt");
    const QString junk = dir.filePath("junk.mp3");
    const QString junkWav = dir.filePath("junk.wav");
    const QString junkOgg = dir.filePath("junk.ogg");
    const QString junkWma = dir.filePath("junk.wma");
    ASSERT_TRUE(WriteBytes(empty, {}));
    ASSERT_TRUE(WriteBytes(text, "just some words\r\n"));
    ASSERT_TRUE(WriteBytes(junk, QByteArray(5000, 'x')));
    // The explicit length 16 keeps the bytes after the embedded zeros.
    ASSERT_TRUE(WriteBytes(junkWav, QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16)));
    ASSERT_TRUE(WriteBytes(junkOgg, QByteArray("OggS", 4) + QByteArray(40, '\xff')));
    ASSERT_TRUE(WriteBytes(junkWma, QByteArray(3, '\x30')));

    struct Case {
        QString path;
        qint32 status;
        QString text;
    };
    const QString missing = dir.filePath("missing.mp3");
    // A missing file gives the same status 1 and text as an empty one. Status 3 is for an
    // unsupported extension and 2 for content that fails to parse; the text quotes the full path.
    const Case cases[] = {
        {empty, 1, "File empty"},
        {missing, 1, "File empty"},
        {text, 3, "Extension not supported: \"" + text + "\""},
        {junk, 2, "Format error: \"" + junk + "\""},
        {junkWav, 2, "Format error: \"" + junkWav + "\""},
        {junkOgg, 2, "Format error: \"" + junkOgg + "\""},
        {junkWma, 2, "Format error: \"" + junkWma + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TOFileData data(c.path, false);
        EXPECT_FALSE(data.ReadInfo());
        QString errorText;
        EXPECT_EQ(data.GetError(errorText), c.status);
        EXPECT_EQ(errorText, c.text);
        EXPECT_EQ(data.Duration, 0);
    }
}

TEST(OFileData, WavDurationsRoundHalvesToEvenAndNeverBelowOne)
{
    QTemporaryDir dir;
    // Halves round to even (2.5 to 2, 3.5 to 4), other values to the nearest (2.6 to 3), and
    // anything below one second becomes 1 (0.3 to 1).
    const std::pair<double, qint64> cases[] = {{0.3, 1}, {2.5, 2}, {3.5, 4}, {2.6, 3}};
    for (const auto& [seconds, expected] : cases) {
        const QString path = dir.filePath(QString("t%1.wav").arg(seconds));
        ASSERT_TRUE(MakeWavOfLength(path, seconds));
        TOFileData data(path, true);
        EXPECT_EQ(data.Status, 0);
        EXPECT_EQ(data.Duration, expected) << seconds;
        EXPECT_EQ(data.BitRate, 0);
    }
    // The floor of 1 wins over even rounding: 0.5 gives 1, not 0. Zero, negative and NaN inputs
    // give 1, and a huge value still gives a positive result.
    EXPECT_EQ(RoundReaderDuration(0.0), 1);
    EXPECT_EQ(RoundReaderDuration(-3.0), 1);
    EXPECT_EQ(RoundReaderDuration(0.5), 1);
    EXPECT_EQ(RoundReaderDuration(1.5), 2);
    EXPECT_EQ(RoundReaderDuration(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_GT(RoundReaderDuration(1e300), 0);
}

TEST(OFileData, VideosAndPlaylistsReadWithoutDuration)
{
    QTemporaryDir dir;
    // Mixed-case names show the extension matches regardless of case.
    for (const char* name : {"clip.AVI", "clip.mpg", "clip.mov", "list.M3U"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(WriteBytes(path, "not really a video"));
        TOFileData data(path, false);
        // ReadInfo succeeds on bytes that are no real video or playlist, and Duration stays 0 for
        // these types.
        EXPECT_TRUE(data.ReadInfo());
        EXPECT_EQ(data.Status, 0);
        EXPECT_EQ(data.Duration, 0);
        EXPECT_EQ(GetFileDuration(path), 0);
    }
}

TEST_F(OFileDataFiles, GetFileDurationReadsOrGivesZero)
{
    EXPECT_EQ(GetFileDuration(Path("tone.wav")), 4);
    EXPECT_EQ(GetFileDuration(Path("no such file.mp3")), 0);
    EXPECT_EQ(GetFileDuration(QString()), 0);
}

TEST(OFileData, CDTrackByNameUntilTheCDRoutinesAnswer)
{
    // With no CD reader installed, the track index comes from the name, Track03 giving 2, with a
    // Duration of 1 and a BitRate of 1411.
    TOFileData byName("/media/cdrom/Track03.cda", true);
    EXPECT_EQ(byName.TypeCode, ftCDTrack);
    EXPECT_EQ(byName.Status, 0);
    EXPECT_EQ(byName.Track, 2);
    EXPECT_EQ(byName.Duration, 1);
    EXPECT_EQ(byName.BitRate, 1411);

    SetCDTrackReader([](const QString& path) {
        TCDTrackInfo info;
        info.Track = CDTrackIndexFromName(path);
        // The extra 100 bytes do not reach another whole 176400, so Duration is 200, while Size
        // takes the full byte count.
        info.LengthBytes = 176400LL * 200 + 100;
        info.Title = "CD Title";
        info.Artist = "CD Artist";
        info.CddbId = "a50e1d0c";
        return info;
    });
    TOFileData read("/media/cdrom/TRACK11.CDA", true);
    // Cleared right after use so that later tests take the path that needs no reader.
    SetCDTrackReader(nullptr);
    EXPECT_EQ(read.Track, 10);
    EXPECT_EQ(read.Duration, 200);
    EXPECT_EQ(read.Size, 176400LL * 200 + 100);
    EXPECT_EQ(read.Title, "CD Title");
    EXPECT_EQ(read.Artist, "CD Artist");
    EXPECT_EQ(read.CddbId, "a50e1d0c");

    // A name without a track number gives index -1, which leaves Track at 0.
    EXPECT_EQ(CDTrackIndexFromName("/x/readme.cda"), -1);
    TOFileData noTrack("/x/readme.cda", true);
    EXPECT_EQ(noTrack.Track, 0);
}

TEST(OFileData, DisplayName)
{
    TOFileData data("Mix.mp3.MP3", "/m/Mix.mp3.MP3", 1, false);
    // With the third argument false, everything from the first dot is dropped: "Mix.mp3.MP3"
    // becomes "Mix", though Extension holds only ".MP3".
    EXPECT_EQ(GetFileDisplayName(data, false, true), "Mix.mp3.MP3");
    EXPECT_EQ(GetFileDisplayName(data, false, false), "Mix");
    data.Title = "Song";
    // With the second argument true and a Title set, a missing artist or album is shown as a
    // placeholder text.
    EXPECT_EQ(GetFileDisplayName(data, true, false), "Song - No artist (No album)");
    data.Artist = "Singer";
    data.Album = "Record";
    EXPECT_EQ(GetFileDisplayName(data, true, true), "Song - Singer (Record)");
    EXPECT_EQ(GetFileDisplayName(TOFileData("noext", "/m/noext", 1, false), false, false), "noext");
}

TEST(MediaFileTypes, CodesNamesAndAcceptedFiles)
{
    // Both .mpg and .MPEG map to ftMPEG. CD tracks and playlists have an empty type name, and the
    // extension is taken only from the last path part.
    const std::tuple<const char*, quint8, const char*> types[] = {
        {"a.mp3", ftMP3, "Mpeg"},
        {"a.WAV", ftWAV, "Wav"},
        {"a.Ogg", ftOgg, "Ogg"},
        {"a.wma", ftWMA, "WMA"},
        {"a.cda", ftCDTrack, ""},
        {"a.avi", ftAVI, "Avi"},
        {"a.wmv", ftWMV, "Wmv"},
        {"a.MPEG", ftMPEG, "Mpeg"},
        {"a.mpg", ftMPEG, "Mpeg"},
        {"a.asf", ftASF, "Asf"},
        {"a.mov", ftMOV, "Mov"},
        {"a.m3u", ftM3U, ""},
        {"a.flac", ftOther, "Not defined type"},
        {"a.", ftOther, "Not defined type"},
        {"dir.mp3/file", ftOther, "Not defined type"},
    };
    for (const auto& [path, code, name] : types) {
        EXPECT_EQ(GetFileTypeCode(path), code) << path;
        EXPECT_EQ(GetFileTypeName(code), QString::fromLatin1(name)) << path;
    }
    // A code with no type gives an empty string, unlike ftOther's "Not defined type".
    EXPECT_EQ(GetFileTypeName(77), QString());

    for (const char* yes : {"x.Mp3", "x.m3u", "/a/b.WAV", "b.ogg", "b.wma", "Track01.cda"})
        EXPECT_TRUE(IsAcceptedMediaFile(yes)) << yes;
    // AVI has a type code but is not an accepted media file, and ".mp3/x" is rejected because its
    // last path part has no extension.
    for (const char* no : {"x.mp", "x.", "x", "x.AVI", "x.mp3.txt", ".mp3/x"})
        EXPECT_FALSE(IsAcceptedMediaFile(no)) << no;
}

TEST(OFileData, MSecsToDateTimeInDays)
{
    // The result is a fraction of a day: 90000 ms is 1.5 minutes, shown as "01:30".
    EXPECT_DOUBLE_EQ(MSecsToDateTime(90000), 90000.0 / 86400000.0);
    EXPECT_EQ(FormatDuration(MSecsToDateTime(90000)), "01:30");
    EXPECT_DOUBLE_EQ(MSecsToDateTime(86400000LL * 3), 3.0);
}

} // namespace
