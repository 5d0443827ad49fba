// Audio-CD tracks, CD-Text and disc ids, read from a cue/bin disc image the test writes, so no drive is needed.

#include "core/audio/AudioCD.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/media/M3UPlaylist.h"
#include "core/media/MediaFileTypes.h"
#include "core/media/OFileData.h"
#include "core/media/PlaylistItems.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/TestSupport.h"
#include "zsound/zsound.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace audiotest;

namespace {

// Raw 16-bit little-endian stereo at 44.1 kHz, as a disc holds it.
bool WriteRawTone(const QString& path, double seconds, double frequency)
{
    // Writes headerless 16-bit stereo samples, the layout a .bin disc image holds, so a cue
    // sheet's track times map straight to byte offsets; false if sox fails.
    return RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", path, "synth",
                           QString::number(seconds), "sine", QString::number(frequency), "vol", "0.5"});
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Two tracks: 2 s of 440 Hz, then 3 s of 1 kHz; the cue sheet carries CD-Text.
class DiscImage {
public:
    // Each step runs only while ok is still true, so ok ends true only if both tones, the joined
    // .bin, both sheets and the link were all made.
    DiscImage()
    {
        const QString first = dir.filePath("t1.raw");
        const QString second = dir.filePath("t2.raw");
        ok = WriteRawTone(first, 2.0, 440.0) && WriteRawTone(second, 3.0, 1000.0);
        QFile a(first), b(second);
        // Track 1's bytes come first, so track 2 starts 2 s into disc.bin, the point its INDEX 01
        // 00:02:00 names.
        ok = ok && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)
             && WriteFile(dir.filePath("disc.bin"), a.readAll() + b.readAll());
        ok = ok
             && WriteFile(cue(),
                          "PERFORMER \"Test Artist\"\r\nTITLE \"Test Album\"\r\nFILE \"disc.bin\" BINARY\r\n"
                          "  TRACK 01 AUDIO\r\n    TITLE \"First Song\"\r\n    PERFORMER \"Singer One\"\r\n"
                          "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"Second Song\"\r\n"
                          "    INDEX 01 00:02:00\r\n");
        // The reader takes a sheet's audio from the .bin of the same name.
        ok = ok && QFile::link(dir.filePath("disc.bin"), dir.filePath("plain.bin"))
             && WriteFile(dir.filePath("plain.cue"),
                          "FILE \"plain.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n"
                          "    INDEX 01 00:00:00\r\n");
    }
    QString cue() const { return dir.filePath("disc.cue"); }
    // Builds the path the CD code parses: the sheet path, ":/TRACK", the number padded to two
    // digits, then ".CDA"; Track(2) gives "<dir>/disc.cue:/TRACK02.CDA". An image name picks
    // another sheet in the same folder.
    QString Track(int number, const QString& image = {}) const
    {
        const QString sheet = image.isEmpty() ? cue() : dir.filePath(image);
        return sheet + QStringLiteral(":/TRACK%1.CDA").arg(number, 2, 10, QLatin1Char('0'));
    }
    QTemporaryDir dir;
    // SetUp asserts it, so no test runs on a half-made image.
    bool ok = false;
};

class CDTracksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disc.ok);
        OpenTestDevice();
        Channels[1].ItemIndex = 0;
    }
    // Stops whatever a test left playing on slot 1, so the next test starts from silence.
    void TearDown() override { ChannelStopBoth(1); }
    DiscImage disc;
};

// Each good path yields a drive and a zero-based track. Each bad one yields -1 for the track and,
// when checked, for the drive: a track in a subfolder, a device path without the ':' before the
// slash, a name with no digits, another extension.
TEST(CDTrackPath, TheDrivePartAndTheTrackNumberComeFromThePath)
{
    // An image in a folder whose name holds a blank, named by its path.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("My Discs"));
    const QString image = dir.filePath("My Discs/album.cue");
    ASSERT_TRUE(WriteRawTone(dir.filePath("My Discs/album.bin"), 1.0, 440.0));
    ASSERT_TRUE(WriteFile(image, "FILE \"album.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"));
    const std::string imagePath = image.toStdString();
    // The image must be registered as a drive before a path naming it can resolve to that drive
    // further down.
    const int imageDrive = zsound::CdAddDrive(imagePath.c_str());
    ASSERT_GE(imageDrive, 0);

    const struct {
        std::string path;
        bool ok;
        int number;
    } cases[] = {
        {"D:\\TRACK03.CDA", true, 3},         {"d:\\track03.cda", true, 3},
        {"/dev/sr0:/TRACK03.CDA", true, 3},   {imagePath + ":/Track12.cda", true, 12},
        {"D:\\MUSIC\\TRACK03.CDA", false, 0}, {"/dev/sr0/TRACK03.CDA", false, 0},
        {"D:\\TRACK.CDA", false, 0},          {"D:\\TRACK03.MP3", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int track = 0;
        const int drive = zsound::CdDriveOfTrackPath(c.path.c_str(), &track);
        // The name counts tracks from 1 and the result from 0, so TRACK03 gives 2 and Track12
        // gives 11.
        EXPECT_EQ(track, c.ok ? c.number - 1 : -1);
        if (!c.ok) {
            EXPECT_EQ(drive, -1);
            continue;
        }
        EXPECT_EQ(GetFileTypeCode(QString::fromStdString(c.path)), ftCDTrack) << "a track path keeps its type";
    }
    int track = 0;
    EXPECT_EQ(zsound::CdDriveOfTrackPath((imagePath + ":/Track12.cda").c_str(), &track), imageDrive)
        << "the drive part names the image";
    // Both spellings must name the same drive.
    EXPECT_EQ(zsound::CdDriveOfTrackPath("d:\\track03.cda", &track),
              zsound::CdDriveOfTrackPath("D:\\TRACK03.CDA", &track))
        << "a drive letter in either case";
}

TEST(CDTrackPath, DriveLettersWalkTheMachinesDrivesAndTrackNumbersStayOneBasedInTheName)
{
    int drive = 0, track = 0;
    // An empty path gives -1 for both drive and track.
    DriveAndTrackFromPath(QString(), drive, track);
    EXPECT_EQ(drive, -1);
    EXPECT_EQ(track, -1);
    for (const char* path : {"D:\\TRACK03.CDA", "d:\\track03.cda", "D:/TRACK03.CDA"}) {
        DriveAndTrackFromPath(QString::fromLatin1(path), drive, track);
        EXPECT_EQ(track, 2) << path;
    }
    // A subfolder between the drive and the name means this is not a track path.
    DriveAndTrackFromPath(QStringLiteral("D:\\MUSIC\\TRACK03.CDA"), drive, track);
    EXPECT_EQ(track, -1);
}

// Traced: starts at 2, 154, 335 and 611 s have digit sums 2+10+11+8 = 31 = 0x1f; play time 738-2 =
// 736 s = 0x2e0; 4 tracks; so 1f02e004. The query ends with the lead-out in whole seconds
// (55370/75 = 738); the CDDB2 form ends with the lead-out frame.
TEST(CDDBId, TheDiscIdOfAKnownTableOfContents)
{
    // Four tracks at frames 150, 11563, 25174 and 45863, lead-out at 55370: an image of that disc, its audio a sparse
    // file of silence. The sheet counts from the end of the two-second lead-in.
    QTemporaryDir dir;
    QFile bin(dir.filePath("known.bin"));
    // 2352 bytes per frame; the file covers frames 150 to 55370, so its size alone puts the
    // lead-out there. Resizing makes the file without writing any bytes.
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly) && bin.resize(qint64(55370 - 150) * 2352));
    bin.close();
    // Times are minutes:seconds:frames at 75 frames a second: 02:32:13 is 152×75+13 = 11413
    // frames, plus the 150 of the lead-in gives 11563.
    ASSERT_TRUE(WriteFile(dir.filePath("known.cue"),
                          "FILE \"known.bin\" BINARY\r\n"
                          "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                          "  TRACK 02 AUDIO\r\n    INDEX 01 02:32:13\r\n"
                          "  TRACK 03 AUDIO\r\n    INDEX 01 05:33:49\r\n"
                          "  TRACK 04 AUDIO\r\n    INDEX 01 10:09:38\r\n"));
    const int drive = zsound::CdAddDrive(dir.filePath("known.cue").toStdString().c_str());
    ASSERT_GE(drive, 0);
    const char* query = zsound::CdGetId(drive, zsound::CdIdCddb);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(std::string(query).substr(0, 8), "1f02e004") << "the disc id";
    EXPECT_STREQ(query, "1f02e004 4 150 11563 25174 45863 738");
    EXPECT_STREQ(zsound::CdGetId(drive, zsound::CdIdCddb2), "1f02e004 4 150 11563 25174 45863 55370");
}

TEST_F(CDTracksTest, AnImagesTrackPlaysWithItsLength)
{
    int length = 0;
    QString error;
    // Track(2) is the 3 s 1 kHz track; the length comes back in whole seconds.
    ASSERT_TRUE(ChannelPlayFile(1, disc.Track(2), "title", -1, length, error)) << BassErrorGetCode();
    EXPECT_EQ(length, 3);
    EXPECT_EQ(ChannelGetLengthBytes(1), 3 * CDBytesPerSecond);
    // Taken once, so the stalled check below watches this track's stream.
    const StreamHandle stream = GetChannelStream(1);
    Mixed().clear();
    QElapsedTimer clock;
    clock.start();
    // The track reads ahead on its own thread; the test mixes as fast as that allows.
    while (MixedFrames() < Rate && clock.elapsed() < 5000) {
        if (BassChannelIsActive(stream) == BassActiveStalled)
            QThread::msleep(1);
        // Sleeping only while stalled lets the read-ahead thread fill; otherwise the device mixes
        // one period per turn.
        zsound::testing::Advance(Period);
    }
    ASSERT_GE(MixedFrames(), std::size_t(Rate));
    // Measured from half a second in, over four periods: well inside the 1 kHz track.
    EXPECT_GT(Amplitude(1000.0, Rate / 2, Period * 4), 0.4) << "the second track's tone";
    EXPECT_LT(Amplitude(440.0, Rate / 2, Period * 4), 0.01) << "not the first track's";
}

TEST_F(CDTracksTest, ATrackThatIsNotOnTheDiscDoesNotPlay)
{
    // Track 5 lies past the two tracks, TRACK00 has no zero-based number, and none.cue does not
    // exist; each fails with the same text.
    for (const QString& path : {disc.Track(5), disc.Track(0), disc.dir.filePath("none.cue") + ":/TRACK01.CDA"}) {
        int length = 0;
        QString error;
        EXPECT_FALSE(ChannelPlayFile(1, path, "title", -1, length, error)) << path.toStdString();
        EXPECT_EQ(error, "Can not play the file");
    }
}

TEST_F(CDTracksTest, TrackLengthsCDTextAndIdsOfTheImage)
{
    int drive = -1, track = -1;
    DriveAndTrackFromPath(disc.Track(2), drive, track);
    ASSERT_GE(drive, 0);
    EXPECT_EQ(track, 1);
    qint64 seconds = 0, bytes = 0;
    // Zero-based: 1 is the second track (3 s), 0 the first (2 s).
    GetCDTrackLength(drive, 1, seconds, bytes);
    EXPECT_EQ(bytes, 3 * CDBytesPerSecond);
    EXPECT_EQ(seconds, 3);
    GetCDTrackLength(drive, 0, seconds, bytes);
    EXPECT_EQ(bytes, 2 * CDBytesPerSecond);

    QString title, performer, genre, message, cddbId, cddb2Id;
    GetTrackCDText(drive, 0, title, performer, genre, message, cddbId, cddb2Id);
    EXPECT_EQ(title, "First Song");
    EXPECT_EQ(performer, "Singer One");
    // Tracks at frames 150 and 300, lead-out at 525: digits of 2 s and 4 s, 5 s of play, 2 tracks.
    EXPECT_EQ(cddbId, "06000502 2 150 300 7");
    EXPECT_EQ(cddb2Id, "06000502 2 150 300 525");
    // The second track's entry has no PERFORMER, and the album's is not used in its place.
    GetTrackCDText(drive, 1, title, performer, genre, message, cddbId, cddb2Id);
    EXPECT_EQ(title, "Second Song");
    EXPECT_EQ(performer, "");

    QStringList lines;
    // Album fields come first, then each track's fields numbered from 1; a field a track lacks
    // gives no line.
    GetCDTextInfo(disc.Track(1), cddbId, cddb2Id, lines);
    EXPECT_EQ(lines, QStringList({"TITLE=Test Album", "PERFORMER=Test Artist", "TITLE1=First Song",
                                  "PERFORMER1=Singer One", "TITLE2=Second Song"}));
    // plain.cue has no TITLE or PERFORMER lines at all.
    GetCDTextInfo(disc.Track(1, "plain.cue"), cddbId, cddb2Id, lines);
    EXPECT_EQ(lines, QStringList({"No CDText info."}));
    // Trace: 5 s of audio after the 2 s lead-in put the lead-out at 7 s.
    EXPECT_EQ(cddbId.section(' ', 1, -1).toStdString(), "1 150 7")
        << "one track, five seconds after the two of the lead-in";
}

TEST_F(CDTracksTest, TheMediaModelReadsATrackItemThroughTheCDReader)
{
    // TOFileData reads a track path only through the installed reader; the test unsets it at its
    // end.
    InstallCDTrackReader();
    const TOFileData item(disc.Track(2), true);
    EXPECT_EQ(item.TypeCode, ftCDTrack);
    EXPECT_EQ(item.Duration, 3);
    EXPECT_EQ(item.Track, 1);
    EXPECT_EQ(item.Title, "Second Song");
    EXPECT_EQ(item.CddbId, "06000502 2 150 300 7");
    // Unset so the reader does not stay installed past this test.
    SetCDTrackReader(nullptr);
}

TEST_F(CDTracksTest, ATrackItemHasItsDurationAndAPlaylistMayNameIt)
{
    InstallCDTrackReader();
    // Both durations come through the installed reader, in whole seconds of each track.
    EXPECT_EQ(GetFileDuration(disc.Track(2)), 3);
    EXPECT_EQ(GetPlaylistLineDuration(disc.Track(1)), 2);

    const QString playlist = disc.dir.filePath("tracks.m3u");
    ASSERT_TRUE(WriteFile(
        playlist, ("#EXTM3U\r\n" + disc.Track(2) + "\r\n" + disc.Track(7) + "\r\n" + disc.Track(1) + "\r\n").toUtf8()));
    QStringList list;
    ASSERT_TRUE(ReadM3U(playlist, list));
    // Track 7 is not on the disc, so ReadM3U leaves it out; the other two keep their order.
    EXPECT_EQ(list, QStringList({disc.Track(2), disc.Track(1)}));
    SetCDTrackReader(nullptr);
}

} // namespace
