/*
 * Generates the day's sounds in a folder and measures what the sound engine really plays of each.
 * Make sets folder_ and entries_, so it must run before NewEntry. It makes each fixture from tone
 * and pause segments (WAV) or through MakeTone (MP3), and keeps a fixture only once MeasurePlayed
 * has decoded it into a frame count and its silent runs. It also builds the station's HTTP answer.
 * NewEntry links a fresh name to a fixture, and OfEntry finds the fixture again from the text
 * after the first dash of a name.
 */
#include "tests/support/day/DayFixtures.h"

#include "core/audio/uxBass.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <numbers>

namespace day {

namespace {

constexpr double Level = 0.5;
// A sample this close to zero is silence (about -90 dB).
constexpr int SilentSample = 3;
// Runs of silence shorter than a period do not matter to what the air sounds like.
constexpr std::int64_t ShortestSilence = 441;

// Mono 16-bit samples of tones and pauses: (seconds, frequency), frequency 0 for silence.
std::vector<std::int16_t> ToneSamples(const std::vector<std::pair<double, double>>& segments)
{
    std::vector<std::int16_t> samples;
    for (const auto& [seconds, frequency] : segments) {
        // Each segment is rounded to whole samples, e.g. 28 s gives 1234800 samples at 44100 Hz;
        // the sine's phase starts again at zero for each segment.
        const auto count = static_cast<std::int64_t>(std::llround(seconds * Rate));
        for (std::int64_t i = 0; i < count; ++i) {
            const double value =
                frequency > 0 ? Level * std::sin(2.0 * std::numbers::pi * frequency * double(i) / Rate) : 0.0;
            // At Level 0.5 a peak reaches about 16384, half of full scale.
            samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
        }
    }
    return samples;
}

// What the sound engine really plays of a file, read back through a decode-only stream: its length, and the
// stretches it holds silent (an MP3 decoder's lead-in included).
bool MeasurePlayed(DayFixture& fixture)
{
    const StreamHandle stream = BassStreamCreateFile(fixture.path, BassStreamDecode);
    if (stream == 0)
        return false;
    // 16384 samples, read as 8192 interleaved pairs; the byte size passed to the read is twice the
    // sample count.
    std::vector<std::int16_t> block(8192 * 2);
    std::int64_t frame = 0;
    std::int64_t silentFrom = -1;
    // Only runs of at least ShortestSilence frames (441, 10 ms at Rate) are kept, e.g. a run from
    // frame 1000 to 1300 is dropped; with no open run the call only resets.
    auto closeRun = [&](std::int64_t end) {
        if (silentFrom >= 0 && end - silentFrom >= ShortestSilence)
            fixture.silences.push_back({silentFrom, end});
        silentFrom = -1;
    };
    while (true) {
        const std::int32_t got = BassChannelGetData(stream, block.data(), std::uint32_t(block.size() * 2));
        if (got <= 0)
            break;
        // Four bytes per frame: two 16-bit samples, both of which must be near zero for the frame
        // to count as silent.
        const std::int64_t frames = got / 4;
        for (std::int64_t i = 0; i < frames; ++i, ++frame) {
            const bool silent =
                std::abs(block[size_t(i * 2)]) <= SilentSample && std::abs(block[size_t(i * 2 + 1)]) <= SilentSample;
            // A run opens at its first silent frame and any loud frame closes it.
            if (silent && silentFrom < 0)
                silentFrom = frame;
            else if (!silent)
                closeRun(frame);
        }
    }
    // Closes a run still open when the data ends, so a silent tail such as songE's last 3 s is
    // recorded.
    closeRun(frame);
    BassStreamFree(stream);
    fixture.frames = frame;
    // A file that decodes to no frames counts as a failure.
    return frame > 0;
}

} // namespace

bool DayFixtures::Make(const QString& folder, QString& error)
{
    folder_ = folder;
    entries_ = folder + QStringLiteral("/entries");
    if (!QDir().mkpath(entries_)) {
        error = QStringLiteral("cannot make ") + entries_;
        return false;
    }
    using Kind = DayFixture::Kind;
    // Songs of several lengths, so crossfades and plain ends both happen; one pauses in the middle and one ends
    // in silence, as real recordings do.
    const bool made = AddWav("songA", Kind::Song, {{28, 440}}) && AddWav("songB", Kind::Song, {{41, 523.25}})
                      && AddWav("songC", Kind::Song, {{63, 587.33}})
                      && AddWav("songD", Kind::Song, {{14, 659.26}, {4, 0}, {17, 659.26}})
                      && AddWav("songE", Kind::Song, {{29, 698.46}, {3, 0}}) && AddMp3("songF", 33, 783.99)
                      && AddWav("jingleA", Kind::Jingle, {{3, 1318.5}}) && AddWav("jingleB", Kind::Jingle, {{5, 1480}})
                      && AddWav("news", Kind::News, {{12, 880}});
    // The && chain stops at the first failure, so the fixtures after it are not made.
    if (!made) {
        error = QStringLiteral("cannot make the day's sounds in ") + folder;
        return false;
    }
    const QString station = folder + QStringLiteral("/station.mp3");
    stationSeconds_ = 10;
    if (!MakeTone(station, stationSeconds_, Rate, 2, 1000, {"-C", "128"})) {
        error = QStringLiteral("cannot make the station's sound");
        return false;
    }
    QFile file(station);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + station;
        return false;
    }
    // HTTP/1.0 status and headers end with a blank line, followed directly by the raw MP3 bytes.
    stationAnswer_ =
        "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Day Station\r\nicy-br: 128\r\n\r\n" + file.readAll();
    return true;
}

bool DayFixtures::AddWav(const QString& key, DayFixture::Kind kind,
                         const std::vector<std::pair<double, double>>& segments)
{
    DayFixture fixture;
    fixture.key = key;
    fixture.kind = kind;
    fixture.path = folder_ + QLatin1Char('/') + key + QStringLiteral(".wav");
    // The WAV is written mono at Rate; the fixture is kept only when both the write and the
    // measurement succeed.
    if (!audiotest::WriteWav16(fixture.path, ToneSamples(segments), 1, Rate) || !MeasurePlayed(fixture))
        return false;
    fixtures_.push_back(std::move(fixture));
    return true;
}

bool DayFixtures::AddMp3(const QString& key, double seconds, double frequency)
{
    // kind is left at its default, so the MP3 fixture counts as a Song.
    DayFixture fixture;
    fixture.key = key;
    fixture.path = folder_ + QLatin1Char('/') + key + QStringLiteral(".mp3");
    if (!MakeTone(fixture.path, seconds, Rate, 2, frequency, {"-C", "128"}) || !MeasurePlayed(fixture))
        return false;
    fixtures_.push_back(std::move(fixture));
    return true;
}

std::vector<const DayFixture*> DayFixtures::OfKind(DayFixture::Kind kind) const
{
    // The pointers point into fixtures_ and stay valid only while that vector is not changed.
    std::vector<const DayFixture*> found;
    for (const DayFixture& fixture : fixtures_)
        if (fixture.kind == kind)
            found.push_back(&fixture);
    return found;
}

const DayFixture* DayFixtures::OfEntry(const QString& entryPath) const
{
    // completeBaseName drops the last suffix, e.g. entries/e000001-songA.wav gives e000001-songA;
    // everything after the first dash, songA, is the key.
    const QString name = QFileInfo(entryPath).completeBaseName();
    const QString key = name.section(QLatin1Char('-'), 1);
    for (const DayFixture& fixture : fixtures_)
        if (fixture.key == key)
            return &fixture;
    return nullptr;
}

QString DayFixtures::NewEntry(const DayFixture& fixture, const QString& prefix)
{
    // Serial 1 with prefix e gives entries/e000001-songA.wav: the serial is padded to six digits
    // and is incremented first, so it starts at 1.
    const QString name = QStringLiteral("%1/%2%3-%4.%5")
                             .arg(entries_, prefix)
                             .arg(++serial_, 6, 10, QLatin1Char('0'))
                             .arg(fixture.key, QFileInfo(fixture.path).suffix());
    // A failed link, for instance because the name already exists, gives an empty path.
    return QFile::link(fixture.path, name) ? name : QString();
}

} // namespace day
