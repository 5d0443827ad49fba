/*
 * Checks the peak scanner on audio files written into a temporary program folder, with a test
 * output device opened before each test. GetFilePeak reports the largest sample magnitude and a
 * status code, and sets the peak to 0 when the file can't be read. WritePeakFile stores that peak
 * in a ".vol" file beside MP3 files only, and ReadPeakFile reads it back or gives -1.
 */
#include "core/audio/PeakFiles.h"
#include "core/audio/uxBass.h"
#include "core/uOptions.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFileInfo>

using namespace audiotest;

namespace {

class PeakFilesTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    void SetUp() override { OpenTestDevice(); }

    // A stereo WAV of quiet noise-like samples with one loud sample placed in it.
    QString WavWithLoudest(const QString& name, std::int16_t loudest, std::size_t at)
    {
        // This is 88200 values, which as 2 interleaved channels makes 44100 frames, so at must be
        // below 88200.
        std::vector<std::int16_t> samples(44100 * 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>((static_cast<int>(i * 7919) % 2001) - 1000);
        samples[at] = loudest;
        const QString path = folder.FilePath(name);
        EXPECT_TRUE(WriteWav16(path, samples, 2));
        return path;
    }
};

TEST_F(PeakFilesTest, PeakIsTheLargestMagnitudeOfAnySampleWithMinus32768Giving32768)
{
    const struct {
        std::int16_t loudest;
        std::size_t at;
        int peak;
    } cases[] = {{-32768, 12345, 32768}, {32767, 88199, 32767}, {-20000, 1, 20000}, {25000, 60001, 25000}};
    for (const auto& c : cases) {
        int peak = -1;
        EXPECT_EQ(GetFilePeak(WavWithLoudest("loud.wav", c.loudest, c.at), peak), 0);
        EXPECT_EQ(peak, c.peak) << c.loudest << " at " << c.at;
    }
}

TEST_F(PeakFilesTest, SilenceGivesZeroAndUnreadableFilesGiveTheirErrorCode)
{
    const QString silence = folder.FilePath("silence.wav");
    ASSERT_TRUE(WriteWav16(silence, std::vector<std::int16_t>(20000, 0), 2));
    int peak = -1;
    EXPECT_EQ(GetFilePeak(silence, peak), 0);
    EXPECT_EQ(peak, 0);

    peak = -1;
    // A failed scan still sets peak to 0, overwriting the -1 put in first.
    EXPECT_EQ(GetFilePeak(folder.FilePath("missing.mp3"), peak), 2);
    EXPECT_EQ(peak, 0);

    folder.WriteFile("words.mp3", QByteArray(5000, 'x'));
    peak = -1;
    EXPECT_EQ(GetFilePeak(folder.FilePath("words.mp3"), peak), 41);
    EXPECT_EQ(peak, 0);

    folder.WriteFile("empty.wav", QByteArray());
    // The empty file only has to fail with some nonzero code; peak is still 0 from the call
    // before.
    EXPECT_NE(GetFilePeak(folder.FilePath("empty.wav"), peak), 0);
    EXPECT_EQ(peak, 0);
}

TEST_F(PeakFilesTest, EncodedFilesArePeakScannedToo)
{
    const QString mp3 = folder.FilePath("tone.mp3");
    ASSERT_TRUE(MakeTone(mp3, 2.0, 44100, 2, 440.0));
    int peak = 0;
    EXPECT_EQ(GetFilePeak(mp3, peak), 0);
    EXPECT_NEAR(peak, 16384, 1500); // a tone at half scale, give or take the coding error
}

TEST_F(PeakFilesTest, PeakFilesAreWrittenBesideMp3FilesOnlyWithFixedVolumeAndOnlyOnce)
{
    // The mixed-case extension still counts as MP3, and PeakFileName keeps the name's case and
    // appends .vol.
    const QString mp3 = folder.FilePath("song.Mp3");
    ASSERT_TRUE(MakeTone(mp3, 1.0, 44100, 2, 440.0, {"-t", "mp3"}));
    EXPECT_EQ(PeakFileName(mp3), mp3 + ".vol");

    Options.MainFixVolume = false;
    WritePeakFile(mp3);
    EXPECT_FALSE(QFileInfo::exists(PeakFileName(mp3)));

    Options.MainFixVolume = true;
    WritePeakFile(mp3);
    const QByteArray written = folder.ReadFile("song.Mp3.vol");
    ASSERT_TRUE(written.endsWith("\r\n"));
    const int peak = written.trimmed().toInt();
    EXPECT_GT(peak, 10000);
    EXPECT_EQ(ReadPeakFile(mp3), peak);

    // An existing peak file is left as it is, even when its value disagrees with the audio.
    folder.WriteFile("song.Mp3.vol", "123\r\n");
    WritePeakFile(mp3);
    EXPECT_EQ(folder.ReadFile("song.Mp3.vol"), "123\r\n");

    const QString wav = folder.FilePath("take.wav");
    ASSERT_TRUE(MakeTone(wav, 0.2, 44100, 2, 440.0));
    WritePeakFile(wav);
    EXPECT_FALSE(QFileInfo::exists(PeakFileName(wav)));

    folder.WriteFile("broken.mp3", "not audio");
    WritePeakFile(folder.FilePath("broken.mp3"));
    // An MP3 that can't be decoded still gets a peak file, holding 0.
    EXPECT_EQ(folder.ReadFile("broken.mp3.vol"), "0\r\n");
}

TEST_F(PeakFilesTest, ReadPeakFileTakesTheFirstIntegerOrGivesMinusOne)
{
    const struct {
        QByteArray content;
        int peak;
    } cases[] = {{"16384\r\n", 16384}, {"  200 \r\nmore\r\n", 200}, {"abc\r\n", -1}, {"", -1},
                 {"12abc\r\n", -1},    {"\r\n77\r\n", -1}};
    for (const auto& c : cases) {
        folder.WriteFile("x.mp3.vol", c.content);
        EXPECT_EQ(ReadPeakFile(folder.FilePath("x.mp3")), c.peak) << c.content.constData();
    }
    EXPECT_EQ(ReadPeakFile(folder.FilePath("nothing.mp3")), -1);
}

} // namespace
