// Audio-CD tracks, CD-Text and disc ids, read from a cue/bin disc image the test writes, so no drive is needed.

#include "core/audio/AudioCD.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/engine/CdDrives.h"
#include "core/audio/engine/CdToc.h"
#include "core/media/MediaFileTypes.h"
#include "core/media/OFileData.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace audiotest;

namespace {

// Raw 16-bit little-endian stereo at 44.1 kHz, as a disc holds it.
bool WriteRawTone(const QString& path, double seconds, double frequency)
{
    return RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", path, "synth",
                           QString::number(seconds), "sine", QString::number(frequency), "vol", "0.5"});
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Two tracks: 2 s of 440 Hz, then 3 s of 1 kHz; the cue sheet carries CD-Text.
class DiscImage {
public:
    DiscImage()
    {
        const QString first = dir.filePath("t1.raw");
        const QString second = dir.filePath("t2.raw");
        ok = WriteRawTone(first, 2.0, 440.0) && WriteRawTone(second, 3.0, 1000.0);
        QFile a(first), b(second);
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
    QString Track(int number, const QString& image = {}) const
    {
        const QString sheet = image.isEmpty() ? cue() : dir.filePath(image);
        return sheet + QStringLiteral(":/TRACK%1.CDA").arg(number, 2, 10, QLatin1Char('0'));
    }
    QTemporaryDir dir;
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
    void TearDown() override { ChannelStopBoth(1); }
    DiscImage disc;
};

TEST(CDTrackPath, TheDrivePartAndTheTrackNumberComeFromThePath)
{
    const struct {
        const char* path;
        bool ok;
        const char* drive;
        int number;
    } cases[] = {
        {"D:\\TRACK03.CDA", true, "D", 3},
        {"d:\\track03.cda", true, "d", 3},
        {"/dev/sr0:/TRACK03.CDA", true, "/dev/sr0", 3},
        {"/home/radio/My Discs/album.cue:/Track12.cda", true, "/home/radio/My Discs/album.cue", 12},
        {"D:\\MUSIC\\TRACK03.CDA", false, "", 0},
        {"/dev/sr0/TRACK03.CDA", false, "", 0},
        {"D:\\TRACK.CDA", false, "", 0},
        {"D:\\TRACK03.MP3", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string drive;
        int number = 0;
        EXPECT_EQ(zsound::detail::ParseCdTrackPath(c.path, drive, number), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(GetFileTypeCode(QString::fromUtf8(c.path)), ftCDTrack) << "a track path keeps its type";
    }
}

TEST(CDTrackPath, DriveLettersWalkTheMachinesDrivesAndTrackNumbersStayOneBasedInTheName)
{
    int drive = 0, track = 0;
    DriveAndTrackFromPath(QString(), drive, track);
    EXPECT_EQ(drive, -1);
    EXPECT_EQ(track, -1);
    for (const char* path : {"D:\\TRACK03.CDA", "d:\\track03.cda", "D:/TRACK03.CDA"}) {
        DriveAndTrackFromPath(QString::fromLatin1(path), drive, track);
        EXPECT_EQ(track, 2) << path;
    }
    DriveAndTrackFromPath(QStringLiteral("D:\\MUSIC\\TRACK03.CDA"), drive, track);
    EXPECT_EQ(track, -1);
}

TEST(CDDBId, TheDiscIdOfAKnownTableOfContents)
{
    // Four tracks at frames 150, 11563, 25174 and 45863, lead-out at 55370.
    const zsound::detail::CdToc toc{{150, 11563, 25174, 45863}, 55370};
    EXPECT_EQ(zsound::detail::CddbDiscId(toc), 0x1f02e004u);
    EXPECT_EQ(zsound::detail::CddbQueryText(toc), "1f02e004 4 150 11563 25174 45863 738");
    EXPECT_EQ(zsound::detail::Cddb2IdText(toc), "1f02e004 4 150 11563 25174 45863 55370");
}

TEST_F(CDTracksTest, AnImagesTrackPlaysWithItsLength)
{
    int length = 0;
    QString error;
    ASSERT_TRUE(ChannelPlayFile(1, disc.Track(2), "title", -1, length, error)) << BassErrorGetCode();
    EXPECT_EQ(length, 3);
    EXPECT_EQ(ChannelGetLengthBytes(1), 3 * CDBytesPerSecond);
    const StreamHandle stream = GetChannelStream(1);
    Mixed().clear();
    QElapsedTimer clock;
    clock.start();
    // The track reads ahead on its own thread; the test mixes as fast as that allows.
    while (MixedFrames() < Rate && clock.elapsed() < 5000) {
        if (BassChannelIsActive(stream) == BassActiveStalled)
            QThread::msleep(1);
        zsound::testing::Advance(Period);
    }
    ASSERT_GE(MixedFrames(), std::size_t(Rate));
    EXPECT_GT(Amplitude(1000.0, Rate / 2, Period * 4), 0.4) << "the second track's tone";
    EXPECT_LT(Amplitude(440.0, Rate / 2, Period * 4), 0.01) << "not the first track's";
}

TEST_F(CDTracksTest, ATrackThatIsNotOnTheDiscDoesNotPlay)
{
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
    GetTrackCDText(drive, 1, title, performer, genre, message, cddbId, cddb2Id);
    EXPECT_EQ(title, "Second Song");
    EXPECT_EQ(performer, "");

    QStringList lines;
    GetCDTextInfo(disc.Track(1), cddbId, cddb2Id, lines);
    EXPECT_EQ(lines, QStringList({"TITLE=Test Album", "PERFORMER=Test Artist", "TITLE1=First Song",
                                  "PERFORMER1=Singer One", "TITLE2=Second Song"}));
    GetCDTextInfo(disc.Track(1, "plain.cue"), cddbId, cddb2Id, lines);
    EXPECT_EQ(lines, QStringList({"No CDText info."}));
    EXPECT_EQ(cddbId.section(' ', 1, -1).toStdString(), "1 150 7")
        << "one track, five seconds after the two of the lead-in";
}

TEST_F(CDTracksTest, TheMediaModelReadsATrackItemThroughTheCDReader)
{
    InstallCDTrackReader();
    const TOFileData item(disc.Track(2), true);
    EXPECT_EQ(item.TypeCode, ftCDTrack);
    EXPECT_EQ(item.Duration, 3);
    EXPECT_EQ(item.Track, 1);
    EXPECT_EQ(item.Title, "Second Song");
    EXPECT_EQ(item.CddbId, "06000502 2 150 300 7");
    SetCDTrackReader(nullptr);
}

} // namespace
