// Internet streams against servers started here on 127.0.0.1: a real Icecast fed by ffmpeg, and canned answers
// of broken stations.

#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <map>
#include <mutex>

using namespace audiotest;
using streamtest::CannedHttpServer;
using streamtest::IcecastServer;

namespace {

struct Status {
    qint64 code;
    qint64 lParam;
    QString text;
};

// Stands in for the stream status window: records every WM_STREAMSTATUS it is sent.
class StatusRecorder : public QObject {
public:
    StatusRecorder() { clock.start(); }
    std::vector<Status> received;
    QElapsedTimer clock;
    qint64 firstBufferingMs = -1;
    bool event(QEvent* event) override
    {
        if (event->type() != static_cast<QEvent::Type>(WM_STREAMSTATUS))
            return QObject::event(event);
        const auto* message = static_cast<WindowMessageEvent*>(event);
        if (message->WParam() == 2 && firstBufferingMs < 0)
            firstBufferingMs = clock.elapsed();
        received.push_back({message->WParam(), message->LParam(), message->Text()});
        return true;
    }
    std::vector<Status> WithCode(qint64 code) const
    {
        std::vector<Status> found;
        for (const Status& status : received)
            if (status.code == code)
                found.push_back(status);
        return found;
    }
};

// What the engine hands the download and metadata callbacks (on its own threads).
struct CallbackLog {
    std::mutex mutex;
    QStringList answerLines;
    QByteArray audio; // the downloaded bytes, without the metadata blocks
    QStringList metadata;
    QStringList Metadata()
    {
        std::lock_guard lock(mutex);
        return metadata;
    }
};
CallbackLog& Log()
{
    static CallbackLog log;
    return log;
}

void RecordDownload(const void* buffer, std::uint32_t length, void*)
{
    if (!buffer)
        return;
    std::lock_guard lock(Log().mutex);
    if (length > 0) {
        Log().audio.append(static_cast<const char*>(buffer), length);
        return;
    }
    for (const char* text = static_cast<const char*>(buffer); *text; text += std::strlen(text) + 1)
        Log().answerLines << QString::fromUtf8(text);
}

void RecordMetadata(SyncHandle, StreamHandle, std::uintptr_t data, void*)
{
    std::lock_guard lock(Log().mutex);
    Log().metadata << QString::fromUtf8(reinterpret_cast<const char*>(data));
}

struct StartOutcome {
    bool finished = false;
    bool ok = false;
    int length = -1;
    QString errorText;
};

template <typename Check>
bool ProcessEventsUntil(Check check, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!check()) {
        if (clock.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Mixes period after period, as fast as the stream's download allows, until the check holds.
template <typename Check>
bool MixUntil(StreamHandle stream, Check check, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!check()) {
        if (clock.elapsed() > boundMs)
            return false;
        if (BassChannelIsActive(stream) == BassActiveStalled)
            QThread::msleep(2); // the download, not the test, sets the pace here
        zsound::testing::Advance(Period);
        QCoreApplication::processEvents();
    }
    return true;
}

// An MP3 of a 1 kHz tone at 128 kbit/s, made once per length.
QByteArray Mp3Body(double seconds);

class StreamURLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDevice();
        BassSetConfig(BassConfigNetBuffer, 1000); // as the program configures the engine
        Channels[1].ItemIndex = 0;
        std::lock_guard lock(Log().mutex);
        Log().answerLines.clear();
        Log().audio.clear();
        Log().metadata.clear();
    }
    void TearDown() override
    {
        ChannelStopBoth(1);
        BassStreamFree(Channels[1].StreamA);
        BassStreamFree(Channels[1].StreamB);
    }

    StartOutcome PlayURL(const QString& url, StatusRecorder& status, int boundMs = 8000)
    {
        StartOutcome outcome;
        int length = -1;
        QString errorText;
        const bool started = ChannelPlayURL(1, url, -1, length, errorText, RecordDownload, RecordMetadata, &status,
                                            [&outcome](bool ok, int seconds, const QString& text) {
                                                outcome = {true, ok, seconds, text};
                                            });
        if (!started) {
            QCoreApplication::processEvents();
            return {true, false, length, errorText};
        }
        EXPECT_TRUE(ProcessEventsUntil([&] { return outcome.finished; }, boundMs));
        QCoreApplication::processEvents();
        return outcome;
    }
};

TEST_F(StreamURLTest, AnIcecastStationPlaysWithItsBufferingNameBitRateAndTitles)
{
    IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    StatusRecorder status;
    QElapsedTimer clock;
    clock.start();
    qint64 openedMs = -1;
    const StartOutcome outcome = PlayURL(server.Url(), status);
    const qint64 startMs = clock.elapsed();
    ASSERT_TRUE(outcome.ok) << outcome.errorText.toStdString();
    openedMs = status.firstBufferingMs;
    EXPECT_LT(openedMs, 1000) << "no long format probing: the station answers and decodes at once";
    EXPECT_LT(startMs, 3000) << "on air after less than a second of buffering";
    EXPECT_EQ(outcome.length, 0) << "a live stream has no length";

    const auto buffering = status.WithCode(2);
    ASSERT_FALSE(buffering.empty());
    EXPECT_GE(buffering.back().lParam, PreBufferPercent);
    EXPECT_LT(buffering.front().lParam, buffering.back().lParam) << "the percentage rises while it buffers";
    ASSERT_EQ(status.WithCode(3).size(), 1u);
    EXPECT_EQ(status.WithCode(3).front().text, "Test Station");
    ASSERT_FALSE(status.WithCode(4).empty());
    EXPECT_EQ(status.WithCode(4).front().text, "bitrate: 128");
    EXPECT_TRUE(status.WithCode(1).empty());
    {
        std::lock_guard lock(Log().mutex);
        ASSERT_FALSE(Log().answerLines.isEmpty());
        EXPECT_EQ(Log().answerLines.front(), "HTTP/1.0 200 OK");
        EXPECT_TRUE(Log().answerLines.contains("icy-name:Test Station"));
    }

    const StreamHandle stream = GetChannelStream(1);
    ASSERT_NE(stream, 0u);
    Mixed().clear();
    ASSERT_TRUE(MixUntil(
        stream, [] { return MixedFrames() >= Rate / 2; }, 5000));
    // ffmpeg's sine source plays at an eighth of full scale, and less on each side of its stereo copy.
    EXPECT_GT(Amplitude(1000.0, MixedFrames() - Period * 8, Period * 4), 0.05) << "the station's 1 kHz tone plays";

    ASSERT_TRUE(server.SetTitle("Artist - Song"));
    ASSERT_TRUE(MixUntil(
        stream, [] { return Log().Metadata().contains("StreamTitle='Artist - Song';"); }, 6000))
        << Log().Metadata().join('|').toStdString();
    const QStringList tags = BassChannelGetTags(stream, zsound::TagsMeta);
    ASSERT_FALSE(tags.isEmpty());
    EXPECT_EQ(tags.front(), "StreamTitle='Artist - Song';");
}

// Every frame of a file as the engine decodes it, interleaved float stereo.
std::vector<float> DecodedFile(const QString& path)
{
    std::vector<float> samples;
    const StreamHandle stream = BassStreamCreateFile(path, BassStreamDecode);
    std::vector<float> block(8192);
    for (std::int32_t got;
         (got = BassChannelGetData(stream, block.data(), static_cast<std::uint32_t>(block.size() * 4) | BassDataFloat))
         > 0;)
        samples.insert(samples.end(), block.begin(), block.begin() + got / 4);
    BassStreamFree(stream);
    return samples;
}

// What a stream added to the mix, block by block (the test's thread: it drives the device).
void RecordStream(StreamHandle, const float* stereo, std::uint32_t frames, std::uint32_t, std::uint64_t, void* user)
{
    auto* played = static_cast<std::vector<float>*>(user);
    played->insert(played->end(), stereo, stereo + frames * 2);
}

// Where `played` from frame `first` on stands in `song`: the first frame of the song from which a second of it is
// the same, sample for sample; -1 when nowhere.
std::ptrdiff_t FindInSong(const std::vector<float>& song, const std::vector<float>& played, std::size_t first)
{
    const auto from = played.begin() + static_cast<std::ptrdiff_t>(first * 2);
    const auto length = static_cast<std::ptrdiff_t>(std::min<std::size_t>(Rate, played.size() / 2 - first) * 2);
    for (std::size_t at = 0; at + static_cast<std::size_t>(length) <= song.size(); at += 2)
        if (song[at] == *from && std::equal(from, from + length, song.begin() + static_cast<std::ptrdiff_t>(at)))
            return static_cast<std::ptrdiff_t>(at / 2);
    return -1;
}

// The number of an answer line "name:value" of the stream; 0 when it has none.
std::uint64_t AnswerNumber(StreamHandle stream, const QString& name)
{
    for (const QString& line : BassChannelGetTags(stream, BassTagsIcy))
        if (line.startsWith(name + ':', Qt::CaseInsensitive))
            return line.mid(name.size() + 1).trimmed().toULongLong();
    return 0;
}

// A station's live stream at its own pace: ffmpeg sends a song through Icecast no faster than it plays, and the
// device is moved on by the wall clock, as a sound card takes its periods. The stream never stalls while the
// station's audio waits in its download buffer, and what it plays is the song as the station sent it, frame for
// frame, nothing left out or played twice. A title the station sends comes within its download buffer and one
// metadata interval of the station's audio, so the station is never held back behind a full buffer.
TEST_F(StreamURLTest, ALiveStationPlaysAtItsOwnPaceWithoutAStall)
{
    constexpr std::size_t PlayFrames = 20 * Rate;
    QTemporaryDir dir;
    const QString song = dir.filePath("song.mp3");
    // Noise repeats nowhere, so a stretch of it tells where in the song it stands. Longer than the test plays, so
    // the station never starts the song again.
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "anoisesrc=color=pink:amplitude=0.3:duration=40", "-ac", "2", "-ar", "44100",
                                           "-c:a", "libmp3lame", "-b:a", "128k", song}),
              0);
    const std::vector<float> sent = DecodedFile(song);
    ASSERT_GT(sent.size(), 30u * Rate * 2);
    IcecastServer server;
    ASSERT_TRUE(server.Start(song)) << server.Log().toStdString();
    StatusRecorder status;
    ASSERT_TRUE(PlayURL(server.Url(), status).ok);
    const StreamHandle stream = GetChannelStream(1);
    std::vector<float> played;
    ASSERT_TRUE(BassChannelSetOutputTap(stream, RecordStream, &played));
    const std::uint64_t bufferLength = BassStreamGetFilePosition(stream, BassFilePosEnd);
    const std::uint64_t quarterSecond = bufferLength / 4;
    const std::uint64_t metaint = AnswerNumber(stream, "icy-metaint");
    ASSERT_GT(metaint, 0u);
    const QString title = QStringLiteral("StreamTitle='Artist - Next Song';");
    std::uint64_t downloadedAtChange = 0; // when the title was changed at the station
    std::uint64_t downloadedAtTitle = 0;  // when it reached the stream
    // Frames of the mix at which the stream was stalled with a quarter second or more of audio downloaded and not
    // yet decoded; a stall while nothing waits is the station's (a machine too busy to run it).
    std::vector<std::size_t> stalledAt;
    int stationStalls = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0; // ms of wall-clock time mixed
    // Played on past its length until the new title has come (or a generous bound, should it never come).
    while (played.size() / 2 < PlayFrames || (downloadedAtTitle == 0 && clock.elapsed() < 60000)) {
        // A device late by more than a moment (this thread was not run) starts afresh instead of racing to catch
        // up, as the silent device does after a suspend.
        if (clock.elapsed() - due > 500)
            due = clock.elapsed();
        for (; due < clock.elapsed(); due += 10) {
            zsound::testing::Advance(Period);
            if (BassChannelIsActive(stream) == BassActivePlaying)
                continue;
            const std::uint64_t waiting = BassStreamGetFilePosition(stream, BassFilePosDownload)
                                          - BassStreamGetFilePosition(stream, BassFilePosCurrent);
            if (waiting >= quarterSecond)
                stalledAt.push_back(MixedFrames());
            else
                ++stationStalls;
        }
        if (downloadedAtChange == 0 && played.size() / 2 >= PlayFrames / 2) {
            downloadedAtChange = BassStreamGetFilePosition(stream, BassFilePosDownload);
            ASSERT_TRUE(server.SetTitle("Artist - Next Song"));
        }
        if (downloadedAtChange > 0 && downloadedAtTitle == 0 && Log().Metadata().contains(title))
            downloadedAtTitle = BassStreamGetFilePosition(stream, BassFilePosDownload);
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    ASSERT_GT(downloadedAtTitle, 0u) << "the new title came";
    EXPECT_LE(downloadedAtTitle - downloadedAtChange, bufferLength + metaint);
    EXPECT_TRUE(stalledAt.empty()) << stalledAt.size() << " periods stalled while audio waited, the first at "
                                   << static_cast<double>(stalledAt.front()) / Rate << " s";
    // The first frames after joining the station may decode differently (the decoder starts mid-song); from the
    // first second on the stream plays one stretch of the song.
    const std::ptrdiff_t start = FindInSong(sent, played, Rate);
    ASSERT_GE(start, 0) << "what plays is the station's song";
    const auto length = static_cast<std::ptrdiff_t>(played.size() - Rate * 2);
    ASSERT_LE(start * 2 + length, static_cast<std::ptrdiff_t>(sent.size()));
    const auto differs = std::mismatch(played.begin() + Rate * 2, played.end(), sent.begin() + start * 2,
                                       sent.begin() + start * 2 + length);
    EXPECT_TRUE(differs.first == played.end())
        << "the song plays on without a gap; it differs from "
        << static_cast<double>(differs.first - played.begin()) / 2 / Rate << " s on (" << stationStalls
        << " periods the station kept the stream waiting)";
}

TEST_F(StreamURLTest, ADeadPortOrAnotherSchemeFailsWithStatusOneAndTheErrorText)
{
    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1/live").arg(streamtest::FreePort()),
                               QStringLiteral("ftp://127.0.0.1/live.mp3"), QStringLiteral("file:///tmp/a.mp3"),
                               QStringLiteral("/tmp/a.mp3")}) {
        SCOPED_TRACE(url.toStdString());
        StatusRecorder status;
        QElapsedTimer clock;
        clock.start();
        const StartOutcome outcome = PlayURL(url, status);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.errorText, "Can not play the file");
        ASSERT_EQ(status.WithCode(1).size(), 1u);
        EXPECT_EQ(status.WithCode(1).front().lParam, 0);
        EXPECT_FALSE(ChannelIsPlayingOrPaused(1));
    }
}

TEST_F(StreamURLTest, AStationThatSendsTooLittleStartsWithWhatItHasAtTheBoundOfTheWait)
{
    CannedHttpServer trickle("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + Mp3Body(0.5), true);
    StatusRecorder status;
    QElapsedTimer clock;
    clock.start();
    const StartOutcome outcome = PlayURL(trickle.Url(), status);
    EXPECT_TRUE(outcome.ok);
    EXPECT_GE(clock.elapsed(), PreBufferLimitMs - 100);
    EXPECT_LT(clock.elapsed(), PreBufferLimitMs + 2000);
    ASSERT_FALSE(status.WithCode(2).empty());
    EXPECT_LT(status.WithCode(2).back().lParam, PreBufferPercent);
    EXPECT_TRUE(status.WithCode(1).empty());
    EXPECT_TRUE(ChannelIsPlayingOrPaused(1));
}

TEST_F(StreamURLTest, AStationThatSendsMoreThanTheBufferAtOnceFillsItToAHundredPercent)
{
    // Three seconds at once into a buffer of one, as a station's large burst to a new listener brings them.
    CannedHttpServer burst("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-br:128\r\n\r\n" + Mp3Body(3.0), true);
    StatusRecorder status;
    EXPECT_TRUE(PlayURL(burst.Url(), status).ok);
    const auto buffering = status.WithCode(2);
    ASSERT_FALSE(buffering.empty());
    for (const Status& percent : buffering)
        EXPECT_LE(percent.lParam, 100);
    const StreamHandle stream = GetChannelStream(1);
    EXPECT_LE(
        BassStreamGetFilePosition(stream, BassFilePosDownload) - BassStreamGetFilePosition(stream, BassFilePosCurrent),
        BassStreamGetFilePosition(stream, BassFilePosEnd))
        << "what waits in the buffer is at most its length";
}

// Stations name themselves in UTF-8 or in their Windows code page: a name is
// UTF-8 only when all of it is valid UTF-8.
TEST_F(StreamURLTest, AStationsNameReadsAsUtf8WhenItIsElseAsLatin1)
{
    const struct {
        QByteArray sent;
        QString shown;
    } cases[] = {
        {"Radio Prueba \xC3\xB1", QStringLiteral(u"Radio Prueba ñ")},
        {"Radio Prueba \xF1", QStringLiteral(u"Radio Prueba ñ")},
        {"Caf\xC3\xA9 \xE9t\xE9", QStringLiteral(u"CafÃ© été")},
        {"Test Station", QStringLiteral("Test Station")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        CannedHttpServer station(
            "ICY 200 OK\r\nicy-name:" + c.sent + "\r\nicy-br:128\r\ncontent-type:audio/mpeg\r\n\r\n" + Mp3Body(3.0),
            true);
        StatusRecorder status;
        ASSERT_TRUE(PlayURL(station.Url(), status).ok);
        ASSERT_EQ(status.WithCode(3).size(), 1u);
        EXPECT_EQ(status.WithCode(3).front().text, c.shown);
        ChannelStopBoth(1);
    }
}

TEST_F(StreamURLTest, AStopWhileTheStreamOpensKeepsItOffTheAir)
{
    // A server that answers and then says nothing: the open waits until its time-out.
    CannedHttpServer silent("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n", true);
    StatusRecorder status;
    bool finished = false;
    int length = 0;
    QString errorText;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ChannelPlayURL(1, silent.Url(), -1, length, errorText, nullptr, nullptr, &status,
                               [&](bool, int, const QString&) { finished = true; }));
    EXPECT_LT(clock.elapsed(), 200) << "the caller's window never waits for the server";
    EXPECT_TRUE(ChannelIsPlayingOrPaused(1)) << "a start under way counts as playing, so a stop reaches it";
    ChannelHalt(1);
    EXPECT_FALSE(URLStartPending(1));
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(status.received.empty());
    EXPECT_EQ(GetChannelStream(1), 0u);
}

// ---- the engine's own answers to broken stations -------------------------------------------------------------

QByteArray Mp3Body(double seconds)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone%1.mp3").arg(seconds));
    if (!QFile::exists(path))
        MakeTone(path, seconds, 44100, 2, 1000.0, {"-C", "128"});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

StreamHandle OpenTimed(const QString& url, qint64& ms)
{
    QElapsedTimer clock;
    clock.start();
    const StreamHandle stream = zsound::StreamCreateURL(url.toUtf8().constData(), 0, 0, nullptr, nullptr);
    ms = clock.elapsed();
    return stream;
}

TEST_F(StreamURLTest, BrokenStationsFailWithinTheTimeOut)
{
    const struct {
        const char* name;
        QByteArray answer;
        bool keepOpen;
        int error;
    } cases[] = {
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>no</html>", false,
         zsound::ErrorFileOpen},
        {"a web page", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>radio</body></html>", false,
         zsound::ErrorFileFormat},
        {"garbage instead of HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, zsound::ErrorFileOpen},
        {"closed at once", "", false, zsound::ErrorFileOpen},
        {"answers, then silence", "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n", true, zsound::ErrorFileOpen},
        {"endless redirects", "HTTP/1.0 302 Found\r\nLocation: /stream\r\n\r\n", false, zsound::ErrorFileOpen},
    };
    {
        SCOPED_TRACE("a host that does not exist");
        qint64 ms = 0;
        EXPECT_EQ(OpenTimed("http://no-such-station.invalid/live", ms), 0u);
        EXPECT_EQ(BassErrorGetCode(), zsound::ErrorFileOpen);
        EXPECT_LT(ms, 7000);
    }
    {
        SCOPED_TRACE("https to a server that does not speak TLS");
        CannedHttpServer plain("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n", false);
        qint64 ms = 0;
        EXPECT_EQ(OpenTimed(plain.Url().replace("http://", "https://"), ms), 0u);
        EXPECT_EQ(BassErrorGetCode(), zsound::ErrorFileOpen);
        EXPECT_LT(ms, 7000);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CannedHttpServer server(c.answer, c.keepOpen);
        qint64 ms = 0;
        EXPECT_EQ(OpenTimed(server.Url(), ms), 0u);
        EXPECT_EQ(BassErrorGetCode(), c.error);
        EXPECT_LT(ms, 7000);
    }
}

TEST_F(StreamURLTest, AStationThatStopsSendingStallsWithItsPositionFrozen)
{
    const QByteArray body = Mp3Body(1.0);
    ASSERT_FALSE(body.isEmpty());
    // A Shoutcast answer, with a redirect first.
    CannedHttpServer station("ICY 200 OK\r\nicy-name:Canned\r\ncontent-type:audio/mpeg\r\n\r\n" + body, true);
    CannedHttpServer moved("HTTP/1.1 301 Moved\r\nLocation: " + station.Url().toUtf8() + "\r\n\r\n", false);
    qint64 ms = 0;
    const StreamHandle stream = OpenTimed(moved.Url(), ms);
    ASSERT_NE(stream, 0u) << BassErrorGetCode();
    EXPECT_EQ(BassChannelGetTags(stream, zsound::TagsIcy),
              QStringList({"ICY 200 OK", "icy-name:Canned", "content-type:audio/mpeg"}));
    EXPECT_EQ(BassChannelGetLength(stream), -1);
    BassChannelPlay(stream);
    // Mixing here runs faster than the download thread can hand over, so short stalls come and go; the stall that
    // stays is the one where nothing more comes.
    std::int64_t last = -1;
    QElapsedTimer unchanged;
    ASSERT_TRUE(MixUntil(
        stream,
        [&] {
            const std::int64_t position = BassChannelGetPosition(stream);
            if (position != last) {
                last = position;
                unchanged.start();
            }
            return BassChannelIsActive(stream) == BassActiveStalled && unchanged.elapsed() > 300;
        },
        6000));
    const std::int64_t frozen = BassChannelGetPosition(stream);
    EXPECT_GT(frozen, 4 * Rate / 2) << "what came played";
    EXPECT_LE(frozen, 4 * Rate * 12 / 10);
    RunFor(0.5);
    EXPECT_EQ(BassChannelGetPosition(stream), frozen);
    EXPECT_EQ(BassChannelIsActive(stream), BassActiveStalled);
    EXPECT_EQ(BassStreamGetFilePosition(stream, BassFilePosDownload), static_cast<std::uint64_t>(body.size()));
    QElapsedTimer clock;
    clock.start();
    BassStreamFree(stream);
    EXPECT_LT(clock.elapsed(), 500) << "freeing never waits for the silent server";
}

TEST_F(StreamURLTest, AStreamThatEndsEndsLikeAFile)
{
    CannedHttpServer station("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + Mp3Body(0.5), false);
    qint64 ms = 0;
    const StreamHandle stream = OpenTimed(station.Url(), ms);
    ASSERT_NE(stream, 0u) << BassErrorGetCode();
    BassChannelPlay(stream);
    ASSERT_TRUE(MixUntil(
        stream, [&] { return BassChannelIsActive(stream) == BassActiveStopped; }, 5000));
    EXPECT_NEAR(static_cast<double>(BassChannelGetPosition(stream)) / 4 / Rate, 0.5, 0.06);
    BassStreamFree(stream);
}

TEST_F(StreamURLTest, AnOggStationNamesItsSongsInTheStreamItself)
{
    // A chained Ogg stream: each song a part of its own with its own comments, as Ogg stations send them.
    QTemporaryDir dir;
    QByteArray body;
    for (const char* title : {"First", "Second"}) {
        const QString path = dir.filePath(QStringLiteral("%1.ogg").arg(title));
        ASSERT_TRUE(MakeToneWithFfmpeg(
            path, 1.0, 44100, 2, 1000.0,
            {"-c:a", "libvorbis", "-metadata", QStringLiteral("title=%1").arg(title), "-metadata", "artist=Band"}));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        body += file.readAll();
    }
    CannedHttpServer station("HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n" + body, false);
    qint64 ms = 0;
    const StreamHandle stream = OpenTimed(station.Url(), ms);
    ASSERT_NE(stream, 0u) << BassErrorGetCode();
    ASSERT_NE(BassChannelSetSync(stream, BassSyncMeta, 0, RecordMetadata, nullptr), 0u);
    BassChannelPlay(stream);
    ASSERT_TRUE(MixUntil(
        stream, [&] { return BassChannelIsActive(stream) == BassActiveStopped; }, 5000));
    EXPECT_EQ(Log().Metadata(), QStringList({"StreamTitle='Band - First';", "StreamTitle='Band - Second';"}));
    EXPECT_NEAR(static_cast<double>(BassChannelGetPosition(stream)) / 4 / Rate, 2.0, 0.1) << "both songs play";
    BassStreamFree(stream);
}

// The body a station sends when asked for metadata: `metaint` audio bytes, a length byte (times 16) and a block
// of that length padded with zeros, again and again; `titles` go into the blocks at the given audio offsets, every
// other block is empty.
QByteArray IcyBody(const QByteArray& audio, int metaint, const std::map<int, QByteArray>& titles)
{
    QByteArray body;
    for (int at = 0; at < audio.size(); at += metaint) {
        body += audio.mid(at, metaint);
        if (at + metaint > audio.size())
            break;
        const auto title = titles.lower_bound(at);
        QByteArray block;
        if (title != titles.end() && title->first < at + metaint)
            block = title->second;
        block.resize((block.size() + 15) / 16 * 16, '\0');
        body += static_cast<char>(block.size() / 16) + block;
    }
    return body;
}

TEST_F(StreamURLTest, MetadataBlocksComeOutOfTheAudioWhereverTheyFall)
{
    const QByteArray audio = Mp3Body(0.5);
    const QByteArray first = "StreamTitle='Artist - Song';StreamUrl='';";
    const QByteArray second = "StreamTitle='B';";
    // Intervals of a few bytes put the blocks' edges at every place of the reads; 0 sends no metadata at all.
    for (const int metaint : {1, 3, 7, 2000, 0}) {
        SCOPED_TRACE(metaint);
        {
            std::lock_guard lock(Log().mutex);
            Log().audio.clear();
            Log().metadata.clear();
        }
        const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n"
                                + (metaint > 0 ? "icy-metaint: " + QByteArray::number(metaint) + "\r\n" : "") + "\r\n";
        const QByteArray body = metaint > 0 ? IcyBody(audio, metaint, {{0, first}, {audio.size() / 2, second}}) : audio;
        CannedHttpServer station(head + body, false);
        const StreamHandle stream =
            zsound::StreamCreateURL(station.Url().toUtf8().constData(), 0, 0, RecordDownload, nullptr);
        ASSERT_NE(stream, 0u) << BassErrorGetCode();
        ASSERT_NE(BassChannelSetSync(stream, BassSyncMeta, 0, RecordMetadata, nullptr), 0u);
        BassChannelPlay(stream);
        ASSERT_TRUE(MixUntil(
            stream, [&] { return BassChannelIsActive(stream) == BassActiveStopped; }, 5000));
        BassStreamFree(stream);
        std::lock_guard lock(Log().mutex);
        EXPECT_TRUE(Log().audio == audio) << "the audio, every byte and nothing else";
        EXPECT_EQ(Log().metadata,
                  metaint > 0 ? QStringList({QString::fromLatin1(first), QString::fromLatin1(second)}) : QStringList());
    }
}

// A hostile station: a new title of 4 KB with every 16 bytes of audio. The stream keeps no more of them than it
// uses, while its download fills its buffer before it plays and while it plays; the last title is still reported,
// by the metadata sync and in the stream's tags.
TEST_F(StreamURLTest, ATitleWithEveryFewBytesOfAudioKeepsNoMoreThanTheLastTitles)
{
    constexpr int Metaint = 16;
    constexpr int Titles = 1000; // 4 MB of titles with the first 16 KB of audio
    // A few titles' worth: far less than what came.
    constexpr std::size_t KeptBound = 64 * 1024;
    std::map<int, QByteArray> titles;
    for (int i = 0; i < Titles; ++i)
        titles[i * Metaint] = "StreamTitle='Song " + QByteArray::number(i) + ' ' + QByteArray(4000, 'x') + "';";
    const QString last = QString::fromLatin1(titles.rbegin()->second);
    CannedHttpServer station("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-metaint: "
                                 + QByteArray::number(Metaint) + "\r\n\r\n" + IcyBody(Mp3Body(3.0), Metaint, titles),
                             false);
    const StreamHandle stream = zsound::StreamCreateURL(station.Url().toUtf8().constData(), 0, 0, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << BassErrorGetCode();
    ASSERT_NE(BassChannelSetSync(stream, BassSyncMeta, 0, RecordMetadata, nullptr), 0u);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return BassStreamGetFilePosition(stream, BassFilePosDownload) >= std::uint64_t{Titles * Metaint}; },
        5000))
        << "every title has come before the stream plays";
    EXPECT_LE(zsound::testing::MetadataBytesKept(stream), KeptBound);

    BassChannelPlay(stream);
    ASSERT_TRUE(MixUntil(
        stream, [&] { return BassChannelIsActive(stream) == BassActiveStopped; }, 10000));
    EXPECT_LE(zsound::testing::MetadataBytesKept(stream), KeptBound);
    const QStringList fired = Log().Metadata();
    ASSERT_FALSE(fired.isEmpty());
    EXPECT_EQ(fired.back(), last);
    EXPECT_EQ(BassChannelGetTags(stream, zsound::TagsMeta), QStringList{last});
    BassStreamFree(stream);
}

} // namespace
