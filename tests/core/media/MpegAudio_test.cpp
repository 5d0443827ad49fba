#include "core/media/uMPEGAudio.h"
#include "tests/core/media/ReaderFixtures.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>
#include <cstdio>

using namespace ReaderFixtures;

namespace {

// MPEG-1 layer III, 128 kbit/s, 44100 Hz, joint stereo, original: 417 bytes a frame.
const QByteArray kStereoHeader = Bytes({0xFF, 0xFB, 0x90, 0x64});
// The same, mono.
const QByteArray kMonoHeader = Bytes({0xFF, 0xFB, 0x90, 0xC4});
// The same at 160 kbit/s: 522 bytes a frame.
const QByteArray k160Header = Bytes({0xFF, 0xFB, 0xA0, 0x64});
// MPEG-2 layer III, 64 kbit/s, 22050 Hz, joint stereo: 208 bytes a frame.
const QByteArray kMpeg2Header = Bytes({0xFF, 0xF3, 0x80, 0x64});

FrameData Decode(const QByteArray& header)
{
    FrameData frame;
    DecodeFrameHeader(reinterpret_cast<const quint8*>(header.constData()), frame);
    return frame;
}

QByteArray Frame(const QByteArray& header, const QByteArray& content = {})
{
    const int length = FrameLength(Decode(header));
    return (header + content).leftJustified(length, '\0', true);
}

QByteArray Frames(const QByteArray& header, int count)
{
    return Frame(header).repeated(count);
}

// The first frame carries a Xing header with frame and byte counts, a seek
// table, a quality byte and the encoder's name.
QByteArray XingFrame(const QByteArray& header, int offset, quint32 frames, quint32 bytes,
                     const QByteArray& vendor = "LAME3.97", quint32 flags = 0x0F)
{
    QByteArray xing = "Xing" + BigEndian32Bytes(flags);
    if (flags & 1)
        xing += BigEndian32Bytes(frames);
    if (flags & 2)
        xing += BigEndian32Bytes(bytes);
    if (flags & 4)
        xing += QByteArray(100, '\x01');
    if (flags & 8)
        xing += Bytes({0, 0, 0, 57});
    xing += vendor;
    return Frame(header, QByteArray(offset - 4, '\0') + xing);
}

QByteArray ID3v1Tag()
{
    return "TAG" + QByteArray(125, '\0');
}

// A tag of exactly totalSize bytes.
QByteArray PaddedID3v2(int totalSize)
{
    const QByteArray frame = ID3Frame(3, "TIT2", QByteArray("\0Song", 5));
    return ID3Tag(3, frame, 0, totalSize - 10 - frame.size());
}

TMPEGaudio Read(const QByteArray& bytes)
{
    TMPEGaudio mpeg;
    LoadBytes(mpeg, bytes);
    return mpeg;
}

} // namespace

TEST(MpegHeaderTest, FrameLengthsFollowTheStandardTables)
{
    struct Case {
        QByteArray header;
        quint16 bitRate, sampleRate, length;
        int coefficient;
    };
    const Case cases[] = {
        {Bytes({0xFF, 0xFB, 0x90, 0x64}), 128, 44100, 417, 144}, // MPEG-1 layer III
        {Bytes({0xFF, 0xFB, 0x92, 0x64}), 128, 44100, 418, 144}, // padded
        {Bytes({0xFF, 0xFB, 0xE4, 0x00}), 320, 48000, 960, 144},
        {Bytes({0xFF, 0xF3, 0x80, 0x64}), 64, 22050, 208, 72},    // MPEG-2 layer III
        {Bytes({0xFF, 0xE3, 0x18, 0xC4}), 8, 8000, 72, 72},       // MPEG-2.5 layer III
        {Bytes({0xFF, 0xFD, 0xE8, 0x00}), 384, 32000, 1728, 144}, // MPEG-1 layer II
        {Bytes({0xFF, 0xFF, 0x12, 0x00}), 32, 44100, 38, 48},     // MPEG-1 layer I, padded by 4
        {Bytes({0xFF, 0xE5, 0xE8, 0x00}), 160, 8000, 2880, 144},  // MPEG-2.5 layer II
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toHex().constData());
        ASSERT_TRUE(IsFrameHeader(reinterpret_cast<const quint8*>(c.header.constData())));
        const FrameData frame = Decode(c.header);
        EXPECT_EQ(HeaderBitRate(frame), c.bitRate);
        EXPECT_EQ(HeaderSampleRate(frame), c.sampleRate);
        EXPECT_EQ(FrameCoefficient(frame), c.coefficient);
        EXPECT_EQ(FrameLength(frame), c.length);
    }
}

TEST(MpegHeaderTest, ReservedValuesAreNoHeader)
{
    for (const QByteArray& header :
         {Bytes({0xFE, 0xFB, 0x90, 0x64}), Bytes({0xFF, 0xEB, 0x90, 0x64}), Bytes({0xFF, 0xF9, 0x90, 0x64}),
          Bytes({0xFF, 0xFB, 0xF0, 0x64}), Bytes({0xFF, 0xFB, 0x00, 0x64}), Bytes({0xFF, 0xFB, 0x9C, 0x64}),
          Bytes({0xFF, 0xFB, 0x90, 0x66})})
        EXPECT_FALSE(IsFrameHeader(reinterpret_cast<const quint8*>(header.constData()))) << header.toHex().constData();
}

TEST(MpegAudioTest, UnreadObjectNamesUnknowns)
{
    const TMPEGaudio mpeg;
    EXPECT_EQ(mpeg.VersionName(), "MPEG ?");
    EXPECT_EQ(mpeg.LayerName(), "Layer ?");
    EXPECT_EQ(mpeg.ChannelModeName(), "Unknown");
    EXPECT_EQ(mpeg.EmphasisName(), "Unknown");
    EXPECT_EQ(mpeg.EncoderName(), "Unknown");
    EXPECT_FALSE(mpeg.Valid());
}

TEST(MpegAudioTest, ConstantBitRateFileBetweenTwoTags)
{
    const QByteArray audio = Frames(kStereoHeader, 4).leftJustified(4000000, '\0');
    const TMPEGaudio mpeg = Read(PaddedID3v2(1000) + audio + ID3v1Tag());
    ASSERT_TRUE(mpeg.Frame().Found);
    EXPECT_EQ(mpeg.ID3v2().Size(), 1000);
    EXPECT_TRUE(mpeg.ID3v1().Exists());
    EXPECT_EQ(mpeg.Frame().Position, 0);
    EXPECT_EQ(mpeg.Frame().Size, 417);
    EXPECT_DOUBLE_EQ(mpeg.Duration(), 250.0);
    EXPECT_EQ(mpeg.BitRate(), 128);
    EXPECT_EQ(mpeg.SampleRate(), 44100);
    EXPECT_EQ(mpeg.Frames(), 4000000 / 417);
    EXPECT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.VersionName(), "MPEG 1");
    EXPECT_EQ(mpeg.LayerName(), "Layer III");
    EXPECT_EQ(mpeg.ChannelModeName(), "Joint Stereo");
    EXPECT_EQ(mpeg.EmphasisName(), "None");
    EXPECT_EQ(mpeg.ID3v2().Title(), "Song");
}

TEST(MpegAudioTest, XingHeaderGivesFramesAndBitRate)
{
    const QByteArray audio =
        (XingFrame(kStereoHeader, 36, 10000, 4000000) + Frames(kStereoHeader, 4)).leftJustified(4000000, '\0');
    const TMPEGaudio mpeg = Read(audio + ID3v1Tag());
    ASSERT_TRUE(mpeg.VBR().Found);
    EXPECT_EQ(mpeg.VBR().ID, "Xing");
    EXPECT_EQ(mpeg.VBR().Frames, 10000);
    EXPECT_EQ(mpeg.VBR().Bytes, 4000000);
    EXPECT_EQ(mpeg.VBR().Scale, 57);
    EXPECT_EQ(mpeg.VBR().VendorID, "LAME3.97");
    EXPECT_NEAR(mpeg.Duration(), 144.0 * 10000 * 8 / 44100, 1e-9);
    EXPECT_EQ(mpeg.BitRate(), 122); // 122.5 rounds to even
    EXPECT_EQ(mpeg.Frames(), 10000);
    EXPECT_EQ(mpeg.EncoderID(), 3);
    EXPECT_EQ(mpeg.EncoderName(), "LAME 3.97");
}

TEST(MpegAudioTest, XingFlagsPlaceTheOptionalFields)
{
    // Frames and quality only: no byte count, no seek table.
    const QByteArray first = XingFrame(kStereoHeader, 36, 1000, 0, "GOGO1.00", 0x09);
    const TMPEGaudio mpeg = Read((first + Frames(kStereoHeader, 40)).leftJustified(200000, '\0'));
    ASSERT_TRUE(mpeg.VBR().Found);
    EXPECT_EQ(mpeg.VBR().Frames, 1000);
    EXPECT_EQ(mpeg.VBR().Bytes, 0);
    EXPECT_EQ(mpeg.VBR().Scale, 57);
    EXPECT_EQ(mpeg.VBR().VendorID, "GOGO1.00");
    EXPECT_EQ(mpeg.EncoderID(), 5);
    // The audio after the first frame stands in for the missing byte count.
    EXPECT_EQ(mpeg.BitRate(), qRound((200000.0 - 417) / 1000 * 44100 / 144 / 1000));
}

TEST(MpegAudioTest, VbrHeaderOffsetsDependOnVersionAndMode)
{
    const TMPEGaudio mono =
        Read((XingFrame(kMonoHeader, 21, 500, 200000) + Frames(kMonoHeader, 8)).leftJustified(9000, '\0'));
    EXPECT_TRUE(mono.VBR().Found);
    EXPECT_EQ(mono.ChannelModeName(), "Mono");
    const TMPEGaudio monoAt36 =
        Read((XingFrame(kMonoHeader, 36, 500, 200000) + Frames(kMonoHeader, 8)).leftJustified(9000, '\0'));
    EXPECT_FALSE(monoAt36.VBR().Found);

    const QByteArray vbri = "VBRI" + Bytes({0, 1, 0, 0, 0, 50}) + BigEndian32Bytes(4000000) + BigEndian32Bytes(10000);
    const TMPEGaudio fhg =
        Read((Frame(kStereoHeader, QByteArray(32, '\0') + vbri) + Frames(kStereoHeader, 8)).leftJustified(9000, '\0'));
    ASSERT_TRUE(fhg.VBR().Found);
    EXPECT_EQ(fhg.VBR().ID, "VBRI");
    EXPECT_EQ(fhg.VBR().Frames, 10000);
    EXPECT_EQ(fhg.VBR().Bytes, 4000000);
    EXPECT_EQ(fhg.VBR().Scale, 50);
    EXPECT_EQ(fhg.EncoderName(), "FhG");
    const TMPEGaudio mpeg2 =
        Read((Frame(kMpeg2Header, QByteArray(32, '\0') + vbri) + Frames(kMpeg2Header, 8)).leftJustified(9000, '\0'));
    EXPECT_TRUE(mpeg2.Frame().Found);
    EXPECT_FALSE(mpeg2.VBR().Found);
}

TEST(MpegAudioTest, FrameSearchNeedsASecondHeaderAndSkipsLeadingGarbage)
{
    // A lone header one frame before other data is no frame.
    const TMPEGaudio lone = Read(QByteArray(200, '\0') + Frame(kStereoHeader) + QByteArray(5000, '\x11'));
    EXPECT_FALSE(lone.Frame().Found);
    EXPECT_FALSE(lone.Valid());
    EXPECT_EQ(lone.FileLength(), 0); // nothing found: everything is reset

    const TMPEGaudio late = Read(QByteArray(1700, '\x11') + Frames(kStereoHeader, 40));
    ASSERT_TRUE(late.Frame().Found);
    EXPECT_EQ(late.Frame().Position, 1700);
    EXPECT_DOUBLE_EQ(late.Duration(), 40 * 417 / 16000.0);

    // More than 1730 bytes before the first frame: found in the middle of the file instead.
    const QByteArray file = QByteArray(10000, '\x11') + Frames(kStereoHeader, 23);
    const TMPEGaudio middle = Read(file.leftJustified(20000, '\0'));
    ASSERT_TRUE(middle.Frame().Found);
    EXPECT_EQ(middle.Frame().Position, 0);
    EXPECT_TRUE(middle.Valid());

    // A frame whose successor lies past the bytes read is not believed.
    EXPECT_FALSE(Read(QByteArray(300, '\0') + Frame(kStereoHeader) + kStereoHeader.left(3)).Frame().Found);
}

TEST(MpegAudioTest, VendorTagNearTheEndNamesTheEncoder)
{
    QByteArray audio = Frames(kStereoHeader, 20);
    audio.append("LAME3.97");
    audio.append(QByteArray(400, '\0'));
    const TMPEGaudio mpeg = Read(audio + ID3v1Tag());
    EXPECT_FALSE(mpeg.VBR().Found);
    EXPECT_EQ(mpeg.VendorID(), "LAME3.97");
    EXPECT_EQ(mpeg.EncoderID(), 3);
    EXPECT_EQ(mpeg.EncoderName(), "LAME 3.97");

    EXPECT_EQ(FindVendorTag(QByteArray(3450, '\0') + "GOGO" + QByteArray(4, '\0'), 10), "GOGO");
    // Beyond the search limit, or in a window too short to hold one, no tag.
    EXPECT_TRUE(FindVendorTag("LAME3.97" + QByteArray(3450, '\0'), 100).isEmpty());
    EXPECT_TRUE(FindVendorTag("LAME", 100).isEmpty());
}

TEST(MpegAudioTest, EncoderGuessFromHeaderBits)
{
    struct Case {
        QByteArray header;
        quint8 encoder;
    };
    const Case cases[] = {
        {Bytes({0xFF, 0xFA, 0x90, 0x64}), 3}, // CRC and original bit
        {Bytes({0xFF, 0xFB, 0x90, 0x04}), 4}, // stereo at no more than 160 kbit/s
        {Bytes({0xFF, 0xFB, 0x90, 0x6C}), 1}, // copyright and original, no CRC
        {Bytes({0xFF, 0xFD, 0x90, 0x40}), 7}, // layer II
        {Bytes({0xFF, 0xFA, 0x90, 0x80}), 6}, // dual channel with CRC
        {Bytes({0xFF, 0xFB, 0xB0, 0x40}), 2}, // 192 kbit/s joint stereo: the default
    };
    for (const Case& c : cases) {
        const TMPEGaudio mpeg =
            Read((Frame(c.header, QByteArray(8, '\x01')) + Frames(c.header, 30)).leftJustified(20000, '\0'));
        ASSERT_TRUE(mpeg.Frame().Found) << c.header.toHex().constData();
        EXPECT_EQ(mpeg.EncoderID(), c.encoder) << c.header.toHex().constData();
    }
}

TEST(MpegAudioTest, ValidityBounds)
{
    // 8 kbit/s MPEG-2 at 22050 Hz is still valid.
    const QByteArray slow = Bytes({0xFF, 0xF3, 0x14, 0x64});
    EXPECT_EQ(HeaderBitRate(Decode(slow)), 8);
    EXPECT_TRUE(Read(Frames(slow, 10).leftJustified(2000, '\0')).Valid());

    // A VBR bit rate that computes to 449 is not; 448 is.
    const auto vbr = [](quint32 bytes) {
        return Read((XingFrame(kStereoHeader, 36, 1000, bytes) + Frames(kStereoHeader, 4)).leftJustified(bytes, '\0'));
    };
    EXPECT_EQ(vbr(1466122).BitRate(), 449);
    EXPECT_FALSE(vbr(1466122).Valid());
    EXPECT_EQ(vbr(1462857).BitRate(), 448);
    EXPECT_TRUE(vbr(1462857).Valid());

    // 0.09 s of audio is too short; 0.1 s is enough.
    EXPECT_FALSE(Read(Frames(kStereoHeader, 3).leftJustified(1440, '\0')).Valid());
    EXPECT_TRUE(Read(Frames(kStereoHeader, 4).leftJustified(1600, '\0')).Valid());
}

TEST(MpegAudioTest, ShortMissingAndEmptyFilesAreNotValid)
{
    TMPEGaudio mpeg;
    EXPECT_FALSE(LoadBytes(mpeg, Frames(kStereoHeader, 1).left(127)));
    EXPECT_FALSE(mpeg.Valid());
    EXPECT_FALSE(LoadBytes(mpeg, QByteArray()));
    EXPECT_FALSE(mpeg.LoadFromFile("/nonexistent/song.mp3"));
    TempProgramFolder folder;
    EXPECT_FALSE(mpeg.LoadFromFile(folder.Path())); // a folder named like a file
    EXPECT_FALSE(mpeg.Valid());
}

namespace {

struct EncodedFixture {
    const char* name;
    QStringList encode; // lame or ffmpeg arguments with %in and %out
    bool ffmpeg;
    int rate, channels;
    bool exactDuration; // CBR, or VBR with a Xing header
    const char* version;
};

QStringList Substitute(QStringList arguments, const QString& in, const QString& out)
{
    for (QString& a : arguments)
        a.replace("%in", in).replace("%out", out);
    return arguments;
}

} // namespace

// Files made by lame and ffmpeg: durations against ffprobe's.
TEST(MpegAudioTest, EncodedFilesMatchFfprobe)
{
    TempProgramFolder folder;
    const EncodedFixture fixtures[] = {
        {"cbr128", {"-b", "128", "%in", "%out"}, false, 44100, 2, true, "MPEG 1"},
        {"cbr128-noinfo", {"-b", "128", "-t", "%in", "%out"}, false, 44100, 2, true, "MPEG 1"},
        {"vbr-xing", {"-V", "2", "%in", "%out"}, false, 44100, 2, true, "MPEG 1"},
        // ffprobe only guesses this one's length from its first frames.
        {"vbr-noxing", {"-V", "2", "-t", "%in", "%out"}, false, 44100, 2, false, "MPEG 1"},
        {"mono48k", {"-m", "m", "-b", "64", "%in", "%out"}, false, 48000, 1, true, "MPEG 1"},
        {"mono48k-vbr", {"-m", "m", "-V", "5", "%in", "%out"}, false, 48000, 1, true, "MPEG 1"},
        {"mpeg2", {"-b", "64", "%in", "%out"}, false, 22050, 2, true, "MPEG 2"},
        {"mpeg25", {"-b", "24", "%in", "%out"}, false, 11025, 1, true, "MPEG 2.5"},
        {"ffmpeg-v3",
         {"-i", "%in", "-c:a", "libmp3lame", "-b:a", "192k", "-id3v2_version", "3", "-metadata", "title=Song", "%out"},
         true,
         44100,
         2,
         true,
         "MPEG 1"},
        {"ffmpeg-v4-vbr",
         {"-i", "%in", "-c:a", "libmp3lame", "-q:a", "4", "-id3v2_version", "4", "-metadata", "title=Song", "%out"},
         true,
         44100,
         2,
         true,
         "MPEG 1"},
    };
    for (const EncodedFixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const QString wav = folder.FilePath(QString("%1.wav").arg(f.name));
        const QString mp3 = folder.FilePath(QString("%1.mp3").arg(f.name));
        ASSERT_TRUE(MakeTone(wav, 20.0, f.rate, f.channels));
        const QStringList arguments = Substitute(f.encode, wav, mp3);
        ASSERT_TRUE(f.ffmpeg ? Ffmpeg(arguments) : Lame(arguments));
        TMPEGaudio mpeg;
        ASSERT_TRUE(mpeg.LoadFromFile(mp3));
        ASSERT_TRUE(mpeg.Valid());
        const double probed = ProbeDuration(mp3);
        ASSERT_GT(probed, 0);
        const double difference = std::abs(mpeg.Duration() - probed) / probed * 100;
        std::printf("  %-14s duration %8.3f s  ffprobe %8.3f s  difference %.3f%%  %u kbit/s\n", f.name,
                    mpeg.Duration(), probed, difference, mpeg.BitRate());
        if (f.exactDuration) {
            EXPECT_LT(difference, 0.5);
        }
        EXPECT_EQ(mpeg.SampleRate(), f.rate);
        EXPECT_EQ(mpeg.VersionName(), f.version);
        EXPECT_EQ(mpeg.ChannelModeName() == "Mono", f.channels == 1);
    }
}

TEST(MpegAudioTest, AnInfoFrameIsReadLikeXingWhateverItsOwnBitRate)
{
    // FFmpeg writes the Info frame of a 32 kbit/s stereo file at 64 kbit/s: taken for the file's rate, it halved
    // the length.
    TempProgramFolder folder;
    const QString path = folder.FilePath("info.mp3");
    ASSERT_TRUE(MakeToneWithFfmpeg(path, 25.0, 44100, 2, 440, {"-b:a", "32k"}));
    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.LoadFromFile(path));
    ASSERT_EQ(HeaderBitRate(mpeg.Frame()), 64) << "the fixture's first frame";
    ASSERT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.VBR().ID, "Info");
    EXPECT_NEAR(mpeg.Duration(), ProbeDuration(path), 0.03);
    EXPECT_EQ(mpeg.BitRate(), 32);
}

// The decoder steps over a damaged stretch between frames and plays the frames after it: they count too.
TEST(MpegAudioTest, FramesOfChangingBitRatesAreCountedAcrossADamagedStretch)
{
    QByteArray audio;
    for (int i = 0; i < 20; ++i)
        audio += Frames(kStereoHeader, 5) + Frames(k160Header, 5);
    audio += QByteArray(2000, '\x11') + Frames(kStereoHeader, 10);
    const TMPEGaudio mpeg = Read(audio + ID3v1Tag());
    ASSERT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.Counted().Frames, 210);
    EXPECT_EQ(mpeg.Frames(), 210);
    EXPECT_NEAR(mpeg.Duration(), 210 * 1152 / 44100.0, 1e-9);
    EXPECT_EQ(mpeg.BitRate(), qRound((audio.size() - 2000) * 8 / (210 * 1152 / 44100.0) / 1000));

    // A file that keeps to one bit rate is not walked through.
    const TMPEGaudio constant = Read(Frames(kStereoHeader, 100) + ID3v1Tag());
    EXPECT_EQ(constant.Counted().Frames, 0);
    EXPECT_EQ(constant.BitRate(), 128);
}

TEST(MpegAudioTest, AVariableBitRateFileWithoutHeaderGetsTheLengthOfItsFrames)
{
    TempProgramFolder folder;
    const QString path = folder.FilePath("vbr.mp3");
    ASSERT_TRUE(MakeToneWithFfmpeg(path, 12.0, 44100, 2, 440, {"-q:a", "0", "-write_xing", "0"}));
    QString packets;
    ASSERT_TRUE(RunTool(
        "ffprobe", {"-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path},
        &packets));
    const int frames = packets.trimmed().toInt();
    ASSERT_GT(frames, 400);
    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.LoadFromFile(path));
    ASSERT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.Frames(), frames);
    EXPECT_NEAR(mpeg.Duration(), frames * 1152 / 44100.0, 1e-9) << "not the first frame's bit rate's guess";
    const double audioBytes = QFileInfo(path).size() - mpeg.ID3v2().Size();
    EXPECT_NEAR(mpeg.BitRate(), audioBytes * 8 / mpeg.Duration() / 1000, 1.0);
}

TEST(MpegAudioTest, LayerTwoFile)
{
    TempProgramFolder folder;
    const QString path = folder.FilePath("tone.mp2");
    ASSERT_TRUE(MakeToneWithFfmpeg(path, 5.0, 48000, 2, 440, {"-c:a", "mp2", "-b:a", "192k"}));
    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.LoadFromFile(path));
    ASSERT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.LayerName(), "Layer II");
    EXPECT_EQ(mpeg.BitRate(), 192);
    EXPECT_NEAR(mpeg.Duration(), ProbeDuration(path), 0.05);
}

// A broken download keeps the whole file's frame-count header: the length is that of the frames the file still
// holds, whether the header gives its bytes or only its frames. A header that claims no more than the bytes can hold
// is believed, also when it counts fewer frames than follow.
TEST(MpegAudioTest, AHeaderCountsNoMoreFramesThanTheBytesHold)
{
    const QByteArray vbri = "VBRI" + Bytes({0, 1, 0, 0, 0, 50}) + BigEndian32Bytes(4000000) + BigEndian32Bytes(10000);
    const struct {
        const char* name;
        QByteArray first;
        qint64 frames;
    } cases[] = {
        {"frames and bytes", XingFrame(kStereoHeader, 36, 10000, 4000000), 40},
        {"frames only", XingFrame(kStereoHeader, 36, 100000, 0, "LAME3.97", 0x01), 40},
        {"VBRI", Frame(kStereoHeader, QByteArray(32, '\0') + vbri), 40},
        {"fewer than follow", XingFrame(kStereoHeader, 36, 30, 0, "LAME3.97", 0x01), 30},
        {"bytes beyond the file, fewer frames", XingFrame(kStereoHeader, 36, 30, 4000000), 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TMPEGaudio mpeg = Read(c.first + Frames(kStereoHeader, 40) + ID3v1Tag());
        ASSERT_TRUE(mpeg.Valid());
        EXPECT_TRUE(mpeg.VBR().Found);
        EXPECT_EQ(mpeg.Frames(), c.frames);
        EXPECT_NEAR(mpeg.Duration(), c.frames * 1152 / 44100.0, 1e-9);
    }
    // A cut frame still plays once its header is there; the header's frame alone is too short to list.
    const QByteArray cut = XingFrame(kStereoHeader, 36, 10000, 4000000) + Frames(kStereoHeader, 40) + kStereoHeader;
    EXPECT_EQ(Read(cut).Frames(), 41);
    EXPECT_EQ(Read(cut).BitRate(), 128);
    EXPECT_FALSE(Read(XingFrame(kStereoHeader, 36, 10000, 4000000) + kStereoHeader + QByteArray(200, '\0')).Valid());
}

namespace {

// The frames FFmpeg decodes from a file, asked quietly: the error it reports for a cut frame would mix into the count.
int DecodedFrameCount(const QString& path)
{
    QString frames;
    if (!RunTool("ffprobe",
                 {"-v", "quiet", "-count_frames", "-select_streams", "a:0", "-show_entries", "stream=nb_read_frames",
                  "-of", "default=nw=1:nk=1", path},
                 &frames))
        return -1;
    return frames.trimmed().toInt();
}

} // namespace

// Encoded files cut in half, as a broken download leaves them: the frame-count header still counts all of the
// whole file's frames (12 s), the file holds and plays 6 s.
TEST(MpegAudioTest, AFileCutShortHasTheLengthOfTheFramesItHolds)
{
    TempProgramFolder folder;
    const QString wav = folder.FilePath("tone.wav");
    ASSERT_TRUE(MakeTone(wav, 12.0));
    const struct {
        const char* name;
        QStringList lame; // empty: FFmpeg's Info frame of another bit rate than the file's
        int bitRate;      // 0: variable
    } fixtures[] = {
        {"cbr.mp3", {"-b", "128"}, 128},
        {"vbr.mp3", {"-V", "2"}, 0},
        {"ffmpeg.mp3", {}, 32},
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.name);
        const QString path = folder.FilePath(f.name);
        ASSERT_TRUE(f.lame.isEmpty() ? MakeToneWithFfmpeg(path, 12.0, 44100, 2, 440, {"-b:a", "32k"})
                                     : Lame(f.lame + QStringList{wav, path}));
        TMPEGaudio whole;
        ASSERT_TRUE(whole.LoadFromFile(path));
        ASSERT_TRUE(whole.VBR().Found);
        EXPECT_EQ(whole.Frames(), whole.VBR().Frames) << "an intact file keeps its header's count";

        const QString cut = folder.FilePath(QString("cut-") + f.name);
        const QByteArray bytes = ReadBytes(path);
        ASSERT_TRUE(WriteBytes(cut, bytes.left(bytes.size() / 2)));
        TMPEGaudio mpeg;
        ASSERT_TRUE(mpeg.LoadFromFile(cut));
        ASSERT_TRUE(mpeg.Valid());
        EXPECT_EQ(mpeg.Frames(), DecodedFrameCount(cut));
        EXPECT_NEAR(mpeg.Duration(), 6.0, 0.1);
        if (f.bitRate != 0) {
            EXPECT_EQ(mpeg.BitRate(), f.bitRate);
        }
    }
}

// Two tagging programs in turn leave two tags back to back, here the second with a picture larger than the windows
// the frame search reads: the audio starts after both, and the texts are the first tag's.
TEST(MpegAudioTest, TwoTagsBackToBack)
{
    const QByteArray first = ID3Tag(3, ID3Frame(3, "TIT2", QByteArray("\0First", 6)));
    const QByteArray second = ID3Tag(3, ID3Frame(3, "TIT2", QByteArray("\0Second", 7))
                                            + ID3Frame(3, "APIC", "\0image/jpeg\0\3\0" + QByteArray(60000, '\x11')));
    const TMPEGaudio mpeg = Read(first + second + Frames(kStereoHeader, 100) + ID3v1Tag());
    ASSERT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.ID3v2().Title(), "First");
    EXPECT_EQ(mpeg.Frames(), 100);
    EXPECT_DOUBLE_EQ(mpeg.Duration(), 100 * 417 * 8 / 128000.0);

    const TMPEGaudio xing = Read(first + second + XingFrame(kStereoHeader, 36, 100, 100 * 417 + 417)
                                 + Frames(kStereoHeader, 100) + ID3v1Tag());
    ASSERT_TRUE(xing.VBR().Found);
    EXPECT_EQ(xing.Frames(), 100);
}
