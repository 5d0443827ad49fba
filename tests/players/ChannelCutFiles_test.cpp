// Files whose sound ends long before their headers say (a broken download, a copy cut short), on a channel on the
// test-driven silent device: each lists and plays what its bytes hold, and the list goes on with the entry after it,
// with crossfade and without.

#include "core/media/uMPEGAudio.h"
#include "tests/players/ChannelTestRig.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

using namespace channeltest;

namespace {

constexpr double Song = 440.0;
constexpr double Next = 1320.0;
constexpr double SongSeconds = 6.0;
constexpr double NextSeconds = 3.0;
constexpr double Level = 0.5;       // the tones' amplitude at full volume
constexpr double CrossfadeHalf = 1; // s: half the rig's crossfade interval of 2 s
constexpr double Tolerance = 0.1;   // s: a start follows its sync within a period or two; lengths differ by a block

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What FFmpeg decodes from the file, in seconds at 44.1 kHz.
double DecodedSeconds(const QString& path)
{
    const QString raw = path + ".raw";
    RunTool("ffmpeg", {"-nostdin", "-v", "quiet", "-y", "-i", path, "-f", "s16le", "-ac", "2", "-ar", "44100", raw});
    return double(QFileInfo(raw).size()) / 4.0 / Rate;
}

// Where each format's first byte of sound lies, -1 when the file is not as its tool makes it.

qsizetype WavAudioStart(const QByteArray& bytes)
{
    const qsizetype data = bytes.indexOf("data");
    return data < 0 ? -1 : data + 8;
}

qsizetype Mp3AudioStart(const QByteArray& bytes)
{
    // lame's first frame is its Info frame, which holds no sound.
    const auto* header = reinterpret_cast<const quint8*>(bytes.constData());
    if (bytes.size() < 4 || !IsFrameHeader(header))
        return -1;
    FrameData frame;
    DecodeFrameHeader(header, frame);
    return FrameLength(frame);
}

qsizetype OggAudioStart(const QByteArray& bytes)
{
    // The header pages end at granule position 0; the first page of sound ends further.
    for (qsizetype at = bytes.indexOf("OggS"); at >= 0 && at + 14 <= bytes.size(); at = bytes.indexOf("OggS", at + 4)) {
        if (qFromLittleEndian<qint64>(bytes.constData() + at + 6) > 0)
            return at;
    }
    return -1;
}

qsizetype WmaAudioStart(const QByteArray& bytes)
{
    // The data object, by its GUID as the file stores it, and its 50 bytes before the first packet.
    const qsizetype data = bytes.indexOf(QByteArray::fromHex("3626b2758e66cf11a6d900aa0062ce6c"));
    return data < 0 ? -1 : data + 50;
}

struct Format {
    const char* name;
    const char* extension;
    QStringList encoder; // ffmpeg's output options; empty for the tools' own formats (sox's WAV, lame's MP3)
    qsizetype (*audioStart)(const QByteArray&);
};

const Format Formats[] = {
    {"Wav", "wav", {}, WavAudioStart},
    {"AdpcmWav", "wav", {"-c:a", "adpcm_ms"}, WavAudioStart},
    {"Mp3", "mp3", {}, Mp3AudioStart},
    {"Ogg", "ogg", {"-c:a", "libvorbis", "-q:a", "4"}, OggAudioStart},
    {"Wma", "wma", {"-c:a", "wmav2", "-b:a", "128k"}, WmaAudioStart},
};

void PrintTo(const Format& format, std::ostream* out)
{
    *out << format.name;
}

struct CutFile {
    QString path;
    double decoded = 0; // seconds of sound FFmpeg gets from it
    int index = -1;     // its entry, -1 when the list refused it
};

class ChannelCutFilesTest : public ::testing::TestWithParam<std::tuple<Format, bool>> {
protected:
    ChannelRig rig;
    ChannelPlayer& channel = *rig.channel;
    const Format& format = std::get<0>(GetParam());
    const bool crossfade = std::get<1>(GetParam());

    void SetUp() override
    {
        // The sound card takes a period right after every start, before the channel's next call, as a real one may.
        zsound::testing::SetMixOnPlay(PeriodFrames);
        Options.CrossfadeEnabled[Slot] = crossfade; // interval 2 s, minimum 2 s, fade 1 s
    }
    void TearDown() override { zsound::testing::SetMixOnPlay(0); }

    QString WholeSong()
    {
        const QString wav = rig.Tone("song.wav", SongSeconds, Song);
        const QString path = rig.folder.FilePath(QStringLiteral("song-%1.%2").arg(format.name, format.extension));
        bool made = false;
        if (!format.encoder.isEmpty())
            made = MakeToneWithFfmpeg(path, SongSeconds, Rate, 2, Song, format.encoder);
        else if (QLatin1String(format.extension) == "mp3")
            made = RunTool("lame", {"--quiet", "-b", "128", wav, path});
        else
            made = QFile::copy(wav, path);
        EXPECT_TRUE(made);
        return path;
    }

    // The song cut where its sound starts, a few bytes into it, in the middle, and at two points of its sound
    // chosen at random.
    std::vector<CutFile> CutSong()
    {
        const QByteArray whole = ReadAll(WholeSong());
        const qsizetype start = format.audioStart(whole);
        EXPECT_GT(start, 0);
        if (start <= 0)
            return {};
        QRandomGenerator random(quint32(whole.size()));
        const auto soundBytes = quint32(whole.size() - start);
        const qsizetype points[] = {start, start + 64, start + soundBytes / 2, start + random.bounded(soundBytes),
                                    start + random.bounded(soundBytes)};
        std::vector<CutFile> cuts;
        for (const qsizetype at : points) {
            CutFile cut;
            cut.path =
                rig.folder.FilePath(QStringLiteral("%1-cut-at-%2.%3").arg(format.name).arg(at).arg(format.extension));
            EXPECT_TRUE(WriteAll(cut.path, whole.left(at)));
            cut.decoded = DecodedSeconds(cut.path);
            cuts.push_back(cut);
        }
        return cuts;
    }

    // When the entry started, or was passed over as a file with nothing to play; -1 when neither.
    qint64 StartOf(const QString& path) const
    {
        const qint64 started = rig.StartOf(path);
        if (started >= 0)
            return started;
        const auto passedOver = rig.LinesWith("Opening theme. BAD theme? \"" + path + "\"");
        return passedOver.empty() ? -1 : passedOver.front().atMs;
    }

    // The first start of the next song at or after `ms`; -1 when none.
    qint64 NextStartFrom(const QString& next, qint64 ms) const
    {
        for (const auto& [atMs, text] : rig.Starts()) {
            if (atMs >= ms && text.startsWith(next + " ("))
                return atMs;
        }
        return -1;
    }
};

TEST_P(ChannelCutFilesTest, EachPlaysAndListsWhatItsBytesHoldAndTheListGoesOn)
{
    std::vector<CutFile> cuts = CutSong();
    ASSERT_EQ(cuts.size(), 5u);
    const QString next = rig.Tone("next.wav", NextSeconds, Next);
    for (CutFile& cut : cuts) {
        SCOPED_TRACE(QFileInfo(cut.path).fileName().toStdString());
        cut.index = channel.AddItem(cut.path, true);
        if (cut.index < 0) {
            EXPECT_LT(cut.decoded, 0.1) << "a file with sound to play is refused";
            continue;
        }
        // The list shows whole seconds, at least 1.
        EXPECT_NEAR(double(channel.Entries()[cut.index].Duration), std::max(cut.decoded, 0.5), 0.6)
            << "decoded " << cut.decoded << " s";
        ASSERT_GE(channel.AddItem(next, true), 0);
    }
    channel.PlayPause();
    rig.Run(double(cuts.size()) * (SongSeconds + NextSeconds) + 1.0);

    for (const CutFile& cut : cuts) {
        if (cut.index < 0)
            continue;
        SCOPED_TRACE(QFileInfo(cut.path).fileName().toStdString());
        const qint64 started = StartOf(cut.path);
        ASSERT_GE(started, 0) << "the list never reached it";
        const qint64 nextStarted = NextStartFrom(next, started);
        ASSERT_GE(nextStarted, 0) << "the entry after it never started; decoded " << cut.decoded << " s";
        const double lasted = double(nextStarted - started) / 1000.0;
        EXPECT_LE(lasted, cut.decoded + Tolerance) << "decoded " << cut.decoded << " s";
        EXPECT_GE(lasted, cut.decoded - (crossfade ? CrossfadeHalf : 0) - Tolerance)
            << "decoded " << cut.decoded << " s";
        // The entry after it sounds; a second in, whatever the card mixed at each start lies well inside it.
        EXPECT_NEAR(AmplitudeAt(Next, double(nextStarted) / 1000.0 + 1.0), Level, 0.05);
    }
    // Played to its end, the list is emptied and the channel off the air.
    EXPECT_EQ(channel.Count(), 0);
    EXPECT_FALSE(channel.OnAir());
}

INSTANTIATE_TEST_SUITE_P(Formats, ChannelCutFilesTest,
                         ::testing::Combine(::testing::ValuesIn(Formats), ::testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "Crossfade" : "NoCrossfade");
                         });

} // namespace
