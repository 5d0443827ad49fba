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
#include <QTemporaryDir>
#include <QThread>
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

} // namespace
