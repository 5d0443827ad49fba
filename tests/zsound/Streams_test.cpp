// File streams on the test-driven device: formats, errors, decode-only data, levels, rate, handles, bad files.
#include <QFile>

#include "tests/core/media/ReaderFixtures.h"
#include "tests/support/AudioFixtures.h"
#include "tests/zsound/EngineFixture.h"

using namespace zsound;

namespace {

// Adds nothing of its own; every test here runs on the test-driven device set up by
// TestDeviceFixture, where Advance moves the mixer by a given number of frames.
class StreamsTest : public TestDeviceFixture {};

TEST_F(StreamsTest, BadFilesAndHandlesFailWithTheirCodes)
{
    // A text file with an .mp3 name and a zero-byte .wav must both fail as format errors, kept
    // apart from the open error of a file that is not there.
    QFile text(QString::fromStdString(Path("notes.mp3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("This is a shopping list, not a song.\nEggs\nMilk\n");
    text.close();
    QFile empty(QString::fromStdString(Path("empty.wav")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // Each case pairs a path and flags with the error code the failed create must leave. The
    // missing file is tried both as a playing stream and as a decode-only one.
    const struct {
        std::string path;
        uint32_t flags;
        int code;
    } cases[] = {
        {Path("missing.mp3"), StreamAutoFree, ErrorFileOpen},
        {Path("missing.mp3"), StreamDecode, ErrorFileOpen},
        {Path("notes.mp3"), StreamAutoFree, ErrorFileFormat},
        {Path("empty.wav"), StreamDecode, ErrorFileFormat},
    };
    for (const auto& c : cases) {
        // A failed create returns handle 0. The error code is read straight after, before another
        // call can replace it.
        EXPECT_EQ(StreamCreateFile(c.path.c_str(), 0, 0, c.flags), 0u) << c.path;
        EXPECT_EQ(ErrorGetCode(), c.code) << c.path;
    }

    // A handle that was valid and has been freed must be refused just like handle 0.
    const Handle stale = Open(Wav("a.wav", wavfixture::Constant(100, 2, 0)));
    ASSERT_TRUE(StreamFree(stale));
    for (Handle h : {Handle{0}, stale}) {
        EXPECT_FALSE(ChannelPlay(h, false));
        EXPECT_EQ(ErrorGetCode(), ErrorHandle);
        // An unknown handle reads as stopped, yet the call still sets ErrorHandle; only that code
        // tells it apart from a real stopped stream.
        EXPECT_EQ(ChannelIsActive(h), ActiveStopped);
        EXPECT_EQ(ErrorGetCode(), ErrorHandle);
        // InvalidPosition is the failure value for a length. A failed ChannelSetSync returns sync
        // handle 0.
        EXPECT_EQ(ChannelGetLength(h, PosByte), InvalidPosition);
        EXPECT_EQ(ChannelSetSync(h, SyncEnd, 0, &SyncLog::Proc, nullptr), 0u);
        EXPECT_FALSE(StreamFree(h));
        EXPECT_EQ(ErrorGetCode(), ErrorHandle);
    }
}

// The same file is opened and freed five times, and each new handle must be greater than the last
// one. A stale handle kept by a caller then never names a later stream.
TEST_F(StreamsTest, HandlesAreNeverReused)
{
    const std::string path = Wav("a.wav", wavfixture::Constant(100, 2, 0));
    Handle previous = 0;
    for (int i = 0; i < 5; ++i) {
        const Handle h = Open(path);
        EXPECT_GT(h, previous);
        previous = h;
        StreamFree(h);
    }
}

TEST_F(StreamsTest, DecodeOnlyStreamDeliversExact16BitSamplesAndStopsAtTheEnd)
{
    // Six samples, or three stereo frames: both 16-bit extremes and the values next to zero.
    const std::vector<int16_t> samples = {0, -32768, 32767, 100, -1, 1};
    const Handle stream = Open(Wav("peak.wav", samples), StreamDecode);
    // A decode-only stream counts as playing until its data is used up, even though it never
    // reaches the device.
    EXPECT_EQ(ChannelIsActive(stream), ActivePlaying);
    std::vector<int16_t> buffer(20000);
    // Asks for 40000 bytes, far more than the 12 bytes (6 samples × 2) the file holds. The read
    // stops at the data's end instead of padding, and without DataFloat the samples come back as
    // 16-bit integers, exactly as written.
    const uint32_t got = ChannelGetData(stream, buffer.data(), 40000);
    ASSERT_EQ(got, samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(buffer[i], samples[i]);
    EXPECT_EQ(ChannelIsActive(stream), ActiveStopped);
    // On the ended stream, a read with no buffer returns DataError and sets ErrorIllegalParam.
    EXPECT_EQ(ChannelGetData(stream, nullptr, 100), DataError);
    EXPECT_EQ(ErrorGetCode(), ErrorIllegalParam);
    EXPECT_FALSE(ChannelPlay(stream, false)) << "a decode-only stream does not play";
}

TEST_F(StreamsTest, MonoPlaysAtFullLevelOnBothSides)
{
    // 2000 mono frames at 16384, half of full scale (16384 / 32768 = 0.5).
    const Handle stream = Open(Wav("mono.wav", wavfixture::Constant(2000, 1, 16384), 1));
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.channels, 1u);
    // 2000 frames × 4 bytes = 8000, although the mono 16-bit source holds only 2 bytes a frame.
    EXPECT_EQ(ChannelGetLength(stream, PosByte), 8000u) << "4 bytes a frame whatever the source";
    ChannelPlay(stream, false);
    // The single source channel must reach both output sides at its own level, not halved.
    zsound::testing::Advance(1000);
    for (size_t i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(Left(i), 0.5f);
        ASSERT_FLOAT_EQ(Right(i), 0.5f);
    }
}

TEST_F(StreamsTest, RateAttributeChangesTheSpeed)
{
    // Four seconds of a 441 Hz tone at kRate.
    const Handle stream = Open(Wav("a.wav", wavfixture::Sine(4 * kRate, 2, kRate, 441, 0.5)));
    ChannelPlay(stream, false);
    // Doubling the frequency attribute makes the mixer take two source frames for every output
    // frame.
    ASSERT_TRUE(ChannelSetAttribute(stream, AttribFrequency, 2.0f * kRate));
    zsound::testing::Advance(kRate);
    // One second of output at double speed has moved the position through about two seconds of the
    // source.
    const double seconds = ChannelBytes2Seconds(stream, ChannelGetPosition(stream, PosByte));
    EXPECT_NEAR(seconds, 2.0, 0.02);
    // The tone is heard an octave up: 882 Hz dominates a later block.
    std::vector<float> mono(4410);
    // Reads 4410 frames starting at output frame 20000, well after the rate change took effect.
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = Left(20000 + i);
    EXPECT_GT(wavfixture::Goertzel(mono.data(), mono.size(), 882, kRate), 0.3);
    EXPECT_LT(wavfixture::Goertzel(mono.data(), mono.size(), 441, kRate), 0.05);
    float rate = 0;
    // Reading the attribute back gives exactly the value that was set.
    ChannelGetAttribute(stream, AttribFrequency, &rate);
    EXPECT_EQ(rate, 2.0f * kRate);
    // 50 Hz is refused, with ErrorIllegalParam.
    EXPECT_FALSE(ChannelSetAttribute(stream, AttribFrequency, 50.0f));
    EXPECT_EQ(ErrorGetCode(), ErrorIllegalParam);
}

TEST_F(StreamsTest, PositionsAndSecondsUseFourBytesAFrameAtTheOwnRate)
{
    // One second of stereo at the file's own 48000 Hz. The length is 48000 frames × 4 = 192000
    // bytes, so 96000 bytes is 0.5 s and 0.25 s is 12000 frames, or 48000 bytes. The conversions
    // use the stream's rate, not the device's.
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(48000, 2, 0), 2, 48000));
    EXPECT_EQ(ChannelGetLength(stream, PosByte), 192000u);
    EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(stream, 96000), 0.5);
    EXPECT_EQ(ChannelSeconds2Bytes(stream, 0.25), 48000u);
    // 400000 bytes lies past the 192000-byte end, so the seek fails with ErrorPosition.
    EXPECT_FALSE(ChannelSetPosition(stream, 400000, PosByte));
    EXPECT_EQ(ErrorGetCode(), ErrorPosition);
    ASSERT_TRUE(ChannelSetPosition(stream, 96000, PosByte));
    EXPECT_EQ(ChannelGetPosition(stream, PosByte), 96000u);
}

TEST_F(StreamsTest, PauseKeepsThePositionAndPlayResumes)
{
    // 1000 frames played are 4000 bytes. The 1000 frames advanced while paused must not move the
    // position, and 1000 more after resuming bring it to 8000.
    const Handle stream = Open(Wav("a.wav", wavfixture::Constant(44100, 2, 1000)));
    ChannelPlay(stream, false);
    zsound::testing::Advance(1000);
    ASSERT_TRUE(ChannelPause(stream));
    EXPECT_EQ(ChannelIsActive(stream), ActivePaused);
    zsound::testing::Advance(1000);
    EXPECT_EQ(ChannelGetPosition(stream, PosByte), 4000u);
    ChannelPlay(stream, false);
    zsound::testing::Advance(1000);
    EXPECT_EQ(ChannelGetPosition(stream, PosByte), 8000u);
}

TEST_F(StreamsTest, CompressedFormatsDecodeAtTheirLength)
{
    // The ffmpeg flag picks the tool that makes the file: WMA is made with FFmpeg, the rest with
    // MakeTone.
    const struct {
        const char* name;
        bool ffmpeg;
    } formats[] = {{"tone.mp3", false}, {"tone.ogg", false}, {"tone.flac", false}, {"tone.wma", true}};
    for (const auto& format : formats) {
        const QString path = QString::fromStdString(Path(format.name));
        const bool made =
            format.ffmpeg ? MakeToneWithFfmpeg(path, 1.0, kRate, 2, 1000) : MakeTone(path, 1.0, kRate, 2, 1000);
        ASSERT_TRUE(made) << format.name;
        const Handle stream = Open(path.toStdString(), StreamDecode);
        // The length reported at open must already be close to the one second encoded.
        const double seconds = ChannelBytes2Seconds(stream, ChannelGetLength(stream, PosByte));
        EXPECT_NEAR(seconds, 1.0, 0.1) << format.name;
        std::vector<float> buffer(kRate * 4);
        uint64_t frames = 0;
        double peak = 0;
        // Reads float blocks until the stream stops. got counts bytes, so got / 4 is the number of
        // floats and got / 8 the number of stereo frames.
        while (ChannelIsActive(stream) == ActivePlaying) {
            // The low bits are the byte count asked for; DataFloat asks for 32-bit float samples
            // instead of 16-bit.
            const uint32_t got = ChannelGetData(stream, buffer.data(), 40000 | DataFloat);
            if (got == DataError)
                break;
            for (size_t i = 0; i < got / 4; ++i)
                peak = std::max(peak, std::abs(static_cast<double>(buffer[i])));
            frames += got / 8;
        }
        // The frames actually decoded must also come to about a second, so the length is checked
        // against real output.
        EXPECT_NEAR(static_cast<double>(frames) / kRate, 1.0, 0.1) << format.name;
        EXPECT_GT(peak, 0.05) << format.name; // ffmpeg's sine is at 1/8 of full scale
        StreamFree(stream);
    }
}

// The peak scan reads each decoded frame where the decoder left it. What it finds must be what a decode stream of the
// file plays, whatever the decoder gives: float frames of one or two channels (MP3, mono Ogg) are scanned as they
// are, 16-bit frames (WAV) and more than two channels (mixed down to stereo) are converted first. FFmpeg puts its
// mono tone into the centre of six channels, which the mix-down lowers.
TEST_F(StreamsTest, FileSampleRangeIsTheRangeOfWhatADecodeStreamPlays)
{
    const struct {
        const char* name;
        int channels;
        bool ffmpeg;
    } files[] = {{"range.mp3", 2, false}, {"range.ogg", 1, false}, {"range.wav", 2, false}, {"range6.ogg", 6, true}};
    for (const auto& file : files) {
        const std::string path = Path(file.name);
        const QString made = QString::fromStdString(path);
        ASSERT_TRUE(file.ffmpeg ? MakeToneWithFfmpeg(made, 1.0, kRate, file.channels, 1000)
                                : MakeTone(made, 1.0, kRate, file.channels, 1000))
            << file.name;
        // The start values are reversed, so if FileSampleRange wrote nothing the comparisons below
        // would fail.
        float lowest = 1.0f;
        float highest = -1.0f;
        ASSERT_TRUE(FileSampleRange(path.c_str(), &lowest, &highest)) << file.name;

        const Handle stream = Open(path, StreamDecode);
        std::vector<float> buffer(10000);
        // Starting at 0 hides nothing: the checks below require the tone to go both below and
        // above zero.
        float playedLowest = 0.0f;
        float playedHighest = 0.0f;
        while (ChannelIsActive(stream) == ActivePlaying) {
            const uint32_t got = ChannelGetData(stream, buffer.data(), 40000 | DataFloat);
            if (got == DataError)
                break;
            for (size_t i = 0; i < got / 4; ++i) {
                playedLowest = std::min(playedLowest, buffer[i]);
                playedHighest = std::max(playedHighest, buffer[i]);
            }
        }
        StreamFree(stream);
        // Exact float equality: the scan must give bit for bit what the decode stream delivers,
        // the six-channel mix-down included.
        EXPECT_EQ(lowest, playedLowest) << file.name;
        EXPECT_EQ(highest, playedHighest) << file.name;
        EXPECT_LT(lowest, -0.01f) << file.name;
        EXPECT_GT(highest, 0.01f) << file.name;
    }

    float lowest = 0.0f;
    float highest = 0.0f;
    // A missing file returns false and leaves ErrorFileOpen.
    EXPECT_FALSE(FileSampleRange(Path("missing.mp3").c_str(), &lowest, &highest));
    EXPECT_EQ(ErrorGetCode(), ErrorFileOpen);
}

// Drains a decode stream in 40000-byte float reads and counts stereo frames as got / 8. It stops
// at the end or on DataError and leaves the stream used up, so a caller must read the length
// first.
uint64_t DecodedFrames(Handle stream)
{
    std::vector<float> buffer(40000);
    uint64_t frames = 0;
    while (ChannelIsActive(stream) == ActivePlaying) {
        const uint32_t got = ChannelGetData(stream, buffer.data(), 40000 | DataFloat);
        if (got == DataError)
            break;
        frames += got / 8;
    }
    return frames;
}

// A channel places its crossfade by the length, so the length is the frames the file really plays, also for MP3s
// whose length FFmpeg can only guess: variable bit rate without a frame-count header, MPEG-2 among them, and
// constant bit rate with and without the Info frame FFmpeg writes (here of another bit rate than the file's).
TEST_F(StreamsTest, AnMp3sLengthIsTheFramesItPlays)
{
    // The options go to the encoder. With -write_xing 0, FFmpeg leaves out its frame-count header,
    // so the length has to come from somewhere else; info.mp3 keeps that header, written at 32k.
    const struct {
        const char* name;
        bool ffmpeg;
        int rate;
        QStringList options;
    } files[] = {
        {"vbr.mp3", true, kRate, {"-q:a", "0", "-write_xing", "0"}},
        {"vbr22k.mp3", true, 22050, {"-q:a", "4", "-write_xing", "0"}},
        {"cbr.mp3", true, kRate, {"-b:a", "128k", "-write_xing", "0"}},
        {"info.mp3", true, kRate, {"-b:a", "32k"}},
        {"lame.mp3", false, kRate, {"-C", "-4"}}, // LAME's own variable bit rate, with its Xing header and tag
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = QString::fromStdString(Path(file.name));
        ASSERT_TRUE(file.ffmpeg ? MakeToneWithFfmpeg(path, 12.0, file.rate, 2, 440, file.options)
                                : MakeTone(path, 12.0, file.rate, 2, 440, file.options));
        const Handle stream = Open(path.toStdString(), StreamDecode);
        // Byte length / 4 gives frames. It is read before DecodedFrames uses the stream up.
        const uint64_t length = ChannelGetLength(stream, PosByte) / 4;
        EXPECT_EQ(length, DecodedFrames(stream));
        // Each file holds 12 s of tone at its own rate, so vbr22k is measured against 22050.
        EXPECT_NEAR(static_cast<double>(length) / file.rate, 12.0, 0.1);
        StreamFree(stream);
    }
}

// The length stays the frames the file plays when its frame-count header says otherwise: a broken download keeps the
// whole file's count, a header behind junk belongs to no stream the decoder starts with (it plays it as a frame of
// sound), and one behind two tags back to back is the first frame all the same.
TEST_F(StreamsTest, AnMp3sLengthIsTheFramesItPlaysWhateverItsHeaderClaims)
{
    using namespace ReaderFixtures;
    const QString wav = QString::fromStdString(Path("tone.wav"));
    const QString shortWav = QString::fromStdString(Path("short.wav"));
    const QString cbr = QString::fromStdString(Path("cbr.mp3"));
    const QString vbr = QString::fromStdString(Path("vbr.mp3"));
    const QString bare = QString::fromStdString(Path("bare.mp3"));
    const QString jingle = QString::fromStdString(Path("jingle.mp3"));
    // From a 12 s WAV and a 0.5 s WAV, LAME makes a 128k CBR file, a -V 2 VBR file, a -t VBR file
    // (no header, as noted below) and a short CBR jingle.
    ASSERT_TRUE(MakeTone(wav, 12.0) && MakeTone(shortWav, 0.5));
    ASSERT_TRUE(Lame({"-b", "128", wav, cbr}) && Lame({"-V", "2", wav, vbr}) && Lame({"-V", "2", "-t", wav, bare})
                && Lame({"-b", "128", shortWav, jingle}));
    const QByteArray jingleBytes = ReadBytes(jingle);
    // Finds the jingle's Info header. The file's frame count and byte count sit there as
    // big-endian 32-bit words, 8 and 12 bytes past the tag text.
    const qsizetype info = jingleBytes.indexOf("Info");
    ASSERT_GT(info, 0);
    const quint32 jingleFrames = qFromBigEndian<quint32>(jingleBytes.constData() + info + 8);
    const quint32 jingleSize = qFromBigEndian<quint32>(jingleBytes.constData() + info + 12);
    // Rebuilds the jingle with those two counts replaced and every other byte kept.
    const auto claiming = [&](quint32 frames, quint32 bytes) {
        return jingleBytes.left(info + 8) + BigEndian32Bytes(frames) + BigEndian32Bytes(bytes)
               + jingleBytes.mid(info + 16);
    };
    // 2048 filler bytes of junk, a small ID3v2.3 title tag, and a second tag made large by an APIC
    // frame with 60000 filler bytes.
    const QByteArray junk(2048, '\x11');
    const QByteArray tag = ID3Tag(3, ID3Frame(3, "TIT2", QByteArray("\0Jingle", 7)));
    const QByteArray pictureTag = ID3Tag(3, ID3Frame(3, "APIC", "\0image/jpeg\0\3\0" + QByteArray(60000, '\x22')));

    // Each file pairs its bytes with the seconds it really plays. The half files are cut at half
    // their byte size, so they play about 6 s.
    const struct {
        const char* name;
        QByteArray bytes;
        double seconds;
    } files[] = {
        {"cbr-half.mp3", ReadBytes(cbr).left(ReadBytes(cbr).size() / 2), 6.0},
        {"vbr-half.mp3", ReadBytes(vbr).left(ReadBytes(vbr).size() / 2), 6.0},
        {"bare-half.mp3", ReadBytes(bare).left(ReadBytes(bare).size() / 2), 6.0}, // no header: its last frame is cut
        {"more-bytes.mp3", claiming(jingleFrames, 10 * jingleSize), 0.5},         // its frames are all there
        {"junk-tag-info.mp3", junk + tag + claiming(72250, jingleSize), 0.55},    // the header claims 1887 s
        {"tag-junk-info.mp3", tag + junk + claiming(5, jingleSize), 0.55},
        {"two-tags.mp3", tag + pictureTag + jingleBytes, 0.5},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(WriteBytes(QString::fromStdString(Path(file.name)), file.bytes));
        // Each file is judged by the same rule as above: the reported length must equal the frames
        // decoded, within 0.3 s of the expected seconds.
        const Handle stream = Open(Path(file.name), StreamDecode);
        const uint64_t length = ChannelGetLength(stream, PosByte) / 4;
        EXPECT_EQ(length, DecodedFrames(stream));
        EXPECT_NEAR(static_cast<double>(length) / kRate, file.seconds, 0.3);
        StreamFree(stream);
    }
}

// Reading a file straight through and reading it after a seek give the same samples.
TEST_F(StreamsTest, SeekLandsOnTheExactFrame)
{
    // Three seconds of 440 Hz in three formats: WAV from the fixture, and MP3 and Ogg made by
    // MakeTone.
    const std::vector<std::string> files = {Wav("tone.wav", wavfixture::Sine(3 * kRate, 2, kRate, 440, 0.5)),
                                            Path("tone.mp3"), Path("tone.ogg")};
    ASSERT_TRUE(MakeTone(QString::fromStdString(files[1]), 3.0, kRate, 2, 440));
    ASSERT_TRUE(MakeTone(QString::fromStdString(files[2]), 3.0, kRate, 2, 440));
    for (const std::string& file : files) {
        const Handle straight = Open(file, StreamDecode);
        // Room for four seconds of stereo floats, more than the file holds, so a single read takes
        // it all. It is then cut to the floats actually returned.
        std::vector<float> all(4 * kRate * 2);
        const uint32_t bytes = ChannelGetData(straight, all.data(), static_cast<uint32_t>(all.size() * 4) | DataFloat);
        all.resize(bytes / 4);
        // Seek targets: just past the start, exactly one second, an odd frame, and a point past
        // two seconds.
        for (size_t frame : {size_t{1}, size_t{44100}, size_t{70001}, size_t{100000}}) {
            const Handle seeking = Open(file, StreamDecode);
            // Frame × 4 gives the byte position. Then 2000 frames are read as floats: 2000 × 2 × 4
            // = 16000 bytes.
            ASSERT_TRUE(ChannelSetPosition(seeking, frame * 4, PosByte));
            std::vector<float> part(2000 * 2);
            ASSERT_EQ(ChannelGetData(seeking, part.data(), 16000 | DataFloat), 16000u);
            ASSERT_LE((frame + 2000) * 2, all.size());
            for (size_t i = 0; i < part.size(); ++i)
                ASSERT_NEAR(part[i], all[frame * 2 + i], 1e-4) << file << " seek to " << frame << " sample " << i;
            // After the read, the position is exactly 2000 frames past the seek target.
            EXPECT_EQ(ChannelGetPosition(seeking, PosByte), (frame + 2000) * 4);
            StreamFree(seeking);
        }
        StreamFree(straight);
    }
}

TEST_F(StreamsTest, CorruptFileNeverStopsTheMixer)
{
    const QString path = QString::fromStdString(Path("tone.mp3"));
    ASSERT_TRUE(MakeTone(path, 2.0, kRate, 2, 1000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Overwrites every 7th byte of the middle third with values derived from the offset, then cuts
    // the last 1000 bytes.
    for (int i = static_cast<int>(bytes.size()) / 3; i < bytes.size() * 2 / 3; i += 7)
        bytes[i] = static_cast<char>(i * 31);
    bytes.truncate(bytes.size() - 1000);
    file.seek(0);
    file.write(bytes);
    file.resize(bytes.size());
    file.close();

    const Handle stream = Open(path.toStdString(), StreamAutoFree);
    SyncLog log;
    ChannelSetSync(stream, SyncEnd, 0, &SyncLog::Proc, &log);
    ChannelPlay(stream, false);
    // Three seconds of output for a two-second tone, so the damaged stream has room to reach its
    // end.
    zsound::testing::Advance(3 * kRate);
    EXPECT_EQ(log.entries.size(), 1u) << "the damaged stream still comes to its end";
    // Whatever the decoder made of the damage, every mixed sample stays within [-1, 1].
    for (float sample : output_)
        ASSERT_TRUE(sample >= -1.0f && sample <= 1.0f);
}

TEST_F(StreamsTest, SampleDataAndSpectrumOfWhatWasPlayed)
{
    // One second of 1000 Hz at amplitude 0.5.
    const Handle stream = Open(Wav("a.wav", wavfixture::Sine(kRate, 2, kRate, 1000, 0.5)));
    ChannelPlay(stream, false);
    zsound::testing::Advance(4410);
    std::vector<int16_t> samples(2048);
    // 4096 bytes of 16-bit data: 2048 samples, or 1024 stereo frames.
    EXPECT_EQ(ChannelGetData(stream, samples.data(), 4096), 4096u);
    std::vector<float> spectrum(512);
    // DataFft1024 gives 512 float magnitudes: 512 × 4 = 2048 bytes.
    ASSERT_EQ(ChannelGetData(stream, spectrum.data(), DataFft1024), 2048u);
    const auto peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
    EXPECT_EQ(peak, 23) << "1000 Hz lies in bin 1000 * 1024 / 44100";
    EXPECT_NEAR(spectrum[static_cast<size_t>(peak)], 0.25, 0.1);
}

TEST_F(StreamsTest, FloatProbeStreamAndUserStreams)
{
    // A float stream with no fill procedure can still be created and freed.
    const Handle probe = StreamCreate(44100, 2, StreamFloat, nullptr, nullptr);
    ASSERT_NE(probe, 0u);
    EXPECT_TRUE(StreamFree(probe));

    struct Ramp {
        // Fills every float of the requested bytes with 0.25 and returns the full count, so the
        // stream never runs dry.
        static uint32_t Fill(Handle, void* buffer, uint32_t bytes, void*)
        {
            auto* samples = static_cast<float*>(buffer);
            for (uint32_t i = 0; i < bytes / 4; ++i)
                samples[i] = 0.25f;
            return bytes;
        }
    };
    // A mono user stream: its single channel must reach both output sides.
    const Handle user = StreamCreate(44100, 1, StreamFloat, &Ramp::Fill, nullptr);
    ChannelPlay(user, false);
    zsound::testing::Advance(100);
    EXPECT_FLOAT_EQ(Left(50), 0.25f);
    EXPECT_FLOAT_EQ(Right(50), 0.25f);
}

} // namespace
