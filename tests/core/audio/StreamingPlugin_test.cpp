// The streaming-server plug-in against a real Icecast on 127.0.0.1: a channel's output reaches a listener as
// decodable audio with the song title, in both formats; a refused password, a server that is down and one that
// goes away while sending show in the plug-in's status while the channel plays on, and the plug-in reconnects.
// Titles reach the server once each, an idle channel's station name too, and a stall of the channel's sound changes
// none; a server that never answers a title request cuts no listener off, and one that hangs on the connection, stops
// reading or closes the connection is left and tried again. Each change of the connection reaches the activity log.
#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/WinampDSP.h"
#include "core/uZelmarGeneral.h"
#include "tests/core/audio/StreamServerProxy.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/support/SoundTestSuite.h"
#include "tests/support/TestPlugins.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QUrl>
#include <QWidget>
#include <QtEndian>

#include <optional>

namespace {

using streamtest::IcecastServer;

class StreamingPluginTest : public SoundTestSuite {
protected:
    static void SetUpTestSuite()
    {
        SoundTestSuite::SetUpTestSuite();
        ASSERT_TRUE(InstallBuiltPlugin(*folder, "dsp_sc.so", ZELMAR_BUILT_PLUGINS));
        tone = Tone("tone.wav", 60, 1000);
    }

    void SetUp() override { player.setObjectName("FChannel1"); }

    void TearDown() override
    {
        ChannelStopBoth(1);
        FreeWinampDSP();
    }

    // `stationName`, `serverType`: empty keeps the plug-in's own.
    static void WriteSettings(int port, const QString& password, const QString& format, const QString& stationName = {},
                              const QString& serverType = {}, int bitRate = 128)
    {
        QFile::remove(folder->FilePath("plugins/dsp_sc.ini"));
        IniFile ini(folder->FilePath("plugins/dsp_sc.ini"));
        if (!stationName.isEmpty())
            ini.WriteString("FChannel1", "name", stationName);
        if (!serverType.isEmpty())
            ini.WriteString("FChannel1", "type", serverType);
        ini.WriteString("FChannel1", "server", "127.0.0.1");
        ini.WriteInteger("FChannel1", "port", port);
        ini.WriteString("FChannel1", "mount", "/zelmar");
        ini.WriteString("FChannel1", "password", password);
        ini.WriteString("FChannel1", "format", format);
        ini.WriteInteger("FChannel1", "bitrate", bitRate);
        ASSERT_TRUE(ini.UpdateFile());
    }

    // The instance of another player (its window's name) sends to another mount of the server of WriteSettings.
    static void AddPlayer(const QString& section, const QString& mount)
    {
        IniFile ini(folder->FilePath("plugins/dsp_sc.ini"));
        for (const QString& key : ini.ReadSection("FChannel1"))
            ini.WriteString(section, key, ini.ReadString("FChannel1", key, {}));
        ini.WriteString(section, "mount", mount);
        ASSERT_TRUE(ini.UpdateFile());
    }

    int StartPlugin()
    {
        const int handle = LoadWinampDSP(&player, "dsp_sc.so");
        EXPECT_GE(handle, 0);
        EXPECT_TRUE(StartWinampDSP(handle));
        return handle;
    }

    static int State(int handle, QString* text = nullptr)
    {
        QString line;
        const int state = WinampDSPStatus(handle, line);
        if (text)
            *text = line;
        return state;
    }

    void PlayTone(int handle, const QString& title)
    {
        Channels[1].ItemIndex = 1;
        int length = 0;
        QString error;
        ASSERT_TRUE(ChannelPlayFile(1, tone, title, handle, length, error));
    }

    // Mixes the channel at `speed` times real time (by default about four, so the sender and the server keep pace
    // with it), until the condition holds; false after `seconds` of sound.
    template <typename Condition>
    static bool PlayUntil(Condition condition, double seconds, double speed = 4.0)
    {
        QElapsedTimer clock;
        clock.start();
        // At most `seconds` of sound, but never less than as many seconds of the
        // machine's time: the source's reconnects and the server run on the
        // wall clock, which a loaded machine (or a sanitizer build) stretches.
        for (double played = 0; played < seconds || clock.elapsed() < seconds * 1000; played += 0.05) {
            audiotest::RunFor(0.05);
            QCoreApplication::processEvents();
            if (condition())
                return true;
            while (clock.elapsed() < played * 1000 / speed)
                QThread::msleep(2);
        }
        return condition();
    }

    static inline QString tone;
    QWidget player;
};

// The level of a frequency in mono 16-bit samples (Goertzel), 0..1.
double LevelOf(const QByteArray& pcm, double frequency, qsizetype first, qsizetype count)
{
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / 44100);
    double s1 = 0, s2 = 0;
    for (qsizetype i = first; i < first + count; ++i) {
        const double s0 = samples[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return 2.0 * std::sqrt(std::max(s1 * s1 + s2 * s2 - coefficient * s1 * s2, 0.0)) / static_cast<double>(count);
}

// A listener that stays on a mount from its start and keeps what it hears: the bytes, the longest wait between two
// deliveries since the last Measure, and whether the server cut it off.
class SteadyListener {
public:
    SteadyListener(int port, const QByteArray& mount)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const QByteArray request = "GET " + mount + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || send(fd_, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) != request.size())
            cutOff_ = true;
        Measure();
        thread_ = std::thread([this] { Listen(); });
    }
    ~SteadyListener()
    {
        stop_ = true;
        thread_.join();
        close(fd_);
    }

    // From now on: the bytes and the longest wait count anew.
    void Measure()
    {
        std::lock_guard lock(mutex_);
        measuredBytes_ = 0;
        longestGapMs_ = 0;
        clock_.start();
        last_ = 0;
    }
    qint64 MeasuredBytes() const
    {
        std::lock_guard lock(mutex_);
        return measuredBytes_;
    }
    // Counted up to now, so a listener waiting still is seen.
    qint64 LongestGapMs() const
    {
        std::lock_guard lock(mutex_);
        return std::max(longestGapMs_, clock_.elapsed() - last_);
    }
    bool CutOff() const { return cutOff_; }
    // What the mount sent, without the answer's head.
    QByteArray Received() const
    {
        std::lock_guard lock(mutex_);
        const qsizetype body = received_.indexOf("\r\n\r\n");
        return body < 0 ? QByteArray() : received_.mid(body + 4);
    }

private:
    void Listen()
    {
        char buffer[16384];
        while (!stop_ && !cutOff_) {
            pollfd entry{fd_, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            const ssize_t got = recv(fd_, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                cutOff_ = true;
                break;
            }
            std::lock_guard lock(mutex_);
            received_.append(buffer, got);
            measuredBytes_ += got;
            const qint64 now = clock_.elapsed();
            longestGapMs_ = std::max(longestGapMs_, now - last_);
            last_ = now;
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> cutOff_{false};
    mutable std::mutex mutex_;
    QByteArray received_;
    qint64 measuredBytes_ = 0;
    qint64 longestGapMs_ = 0;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::thread thread_;
};

// Little-endian 32-bit value at `at`, moved past; nothing when the bytes end first.
std::optional<quint32> Take32(const QByteArray& bytes, qsizetype& at)
{
    if (at + 4 > bytes.size())
        return std::nullopt;
    const quint32 value = qFromLittleEndian<quint32>(bytes.constData() + at);
    at += 4;
    return value;
}

// The titles of the chained Ogg Vorbis streams in a listener's bytes, from their comment headers, in order.
QStringList OggTitles(const QByteArray& bytes)
{
    static const QByteArray commentHeader("\x03vorbis");
    QStringList titles;
    for (qsizetype at = bytes.indexOf(commentHeader); at >= 0; at = bytes.indexOf(commentHeader, at + 1)) {
        qsizetype next = at + commentHeader.size();
        const std::optional<quint32> vendor = Take32(bytes, next);
        next += vendor.value_or(0);
        const std::optional<quint32> count = Take32(bytes, next);
        QString title;
        for (quint32 i = 0; count && i < *count; ++i) {
            const std::optional<quint32> length = Take32(bytes, next);
            if (!length || next + *length > bytes.size())
                break;
            const QByteArray comment = bytes.mid(next, *length);
            next += *length;
            if (comment.startsWith("TITLE="))
                title = QString::fromUtf8(comment.mid(6));
        }
        titles.append(title);
    }
    return titles;
}

// The sound a listener's bytes decode to, as mono 16-bit samples at 44.1 kHz; what the decoder said, if anything,
// in `errors`. The samples are timed by their count: each stream of a chained Ogg starts its clock anew, which the
// decoder would otherwise note as time running backwards.
QByteArray Decoded(const QByteArray& bytes, QString& errors)
{
    QProcess decoder;
    decoder.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-i", "pipe:0", "-af", "asetpts=N/SR/TB", "-f", "s16le",
                             "-ac", "1", "-ar", "44100", "-"});
    if (!decoder.waitForStarted(5000))
        return {};
    decoder.write(bytes);
    decoder.closeWriteChannel();
    QByteArray pcm;
    while (decoder.state() != QProcess::NotRunning && decoder.waitForReadyRead(30000))
        pcm += decoder.readAllStandardOutput();
    decoder.waitForFinished(30000);
    pcm += decoder.readAllStandardOutput();
    errors = QString::fromUtf8(decoder.readAllStandardError());
    if (decoder.exitCode() != 0)
        errors += QStringLiteral("exit code %1").arg(decoder.exitCode());
    return pcm;
}

// How many seconds of sound a listener's bytes decode to.
double DecodedSeconds(const QByteArray& bytes, QString& errors)
{
    return static_cast<double>(Decoded(bytes, errors).size()) / 2 / 44100;
}

// The longest stretch of silence, in milliseconds, between the first and the last loud sample of mono 16-bit
// samples: a hole in a tone that should be whole.
double LongestHoleMs(const QByteArray& pcm)
{
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    constexpr int Loud = 8000;
    constexpr int Quiet = 300;
    qsizetype first = 0;
    while (first < count && std::abs(samples[first]) < Loud)
        ++first;
    qsizetype last = count - 1;
    while (last > first && std::abs(samples[last]) < Loud)
        --last;
    qsizetype longest = 0;
    qsizetype run = 0;
    for (qsizetype i = first; i <= last; ++i) {
        run = std::abs(samples[i]) < Quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) * 1000 / 44100;
}

// The plug-ins' lines of the activity log while it lives, each as the event's values and the text ("1 -1 -1 -1
// Streaming - FChannel1: ...").
class PluginLogLines {
public:
    PluginLogLines()
    {
        // A plug-in's line reaches the log through the main thread's events: one that an earlier test's plug-in wrote
        // as its server went away with the test's end is delivered now, before the watch starts, and not counted.
        QCoreApplication::sendPostedEvents();
        StartLog();
        Log.Level = LogLevelEverything;
        connection_ = QObject::connect(LogLines(), &LogLineSignal::LineWritten, [this](const QString& line) {
            for (const bool failed : {false, true}) {
                const QString values = LogEvents::PluginReported(failed).ValuesText() + " Streaming - ";
                if (const qsizetype at = line.indexOf(values); at >= 0)
                    lines_ << line.mid(at);
            }
        });
    }
    ~PluginLogLines()
    {
        QObject::disconnect(connection_);
        CloseLogFile();
        Log.FileName.clear();
        Log.Level = LogLevelNone;
        LogFolder.clear();
    }
    const QStringList& Lines() const { return lines_; }

private:
    QMetaObject::Connection connection_;
    QStringList lines_;
};

// Lets wall-clock time pass with the channel doing nothing, handling the main thread's events.
void StayIdle(int ms)
{
    audiotest::WaitFor([] { return false; }, ms);
}

class StreamingFormatTest : public StreamingPluginTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StreamingFormatTest, AListenerGetsTheChannelsSoundAndTheSongTitle)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    WriteSettings(server.Port(), IcecastServer::SourcePassword, GetParam());
    const int handle = StartPlugin();
    ASSERT_TRUE(audiotest::WaitFor([&] { return State(handle) == ZELMAR_DSP_RUNNING; })) << server.Log().toStdString();
    PlayTone(handle, "Artist - Song");
    ASSERT_TRUE(PlayUntil([&] { return server.Status().contains("/zelmar"); }, 10));

    QProcess listener;
    listener.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-i",
                              QStringLiteral("http://127.0.0.1:%1/zelmar").arg(server.Port()), "-t", "3", "-f", "s16le",
                              "-ac", "1", "-ar", "44100", "-"});
    ASSERT_TRUE(listener.waitForStarted(5000));
    ASSERT_TRUE(PlayUntil([&] { return server.Status().contains("\"listeners\":1"); }, 20));
    QByteArray pcm;
    ASSERT_TRUE(PlayUntil(
        [&] {
            pcm += listener.readAllStandardOutput();
            return listener.state() == QProcess::NotRunning;
        },
        40))
        << pcm.size() << " " << listener.readAllStandardError().toStdString() << server.Status().toStdString();
    pcm += listener.readAllStandardOutput();
    EXPECT_EQ(listener.exitCode(), 0) << listener.readAllStandardError().toStdString();
    const qsizetype samples = pcm.size() / 2;
    ASSERT_GE(samples, 44100 * 2);
    // The last second is the tone as the channel played it: 1 kHz at half of full scale, nothing at 500 Hz.
    EXPECT_NEAR(LevelOf(pcm, 1000, samples - 44100, 44100), 0.5, 0.1);
    EXPECT_LT(LevelOf(pcm, 500, samples - 44100, 44100), 0.02);
    EXPECT_TRUE(audiotest::WaitFor([&] { return server.Status().contains("\"title\":\"Artist - Song\""); }))
        << server.Status().toStdString();
    EXPECT_EQ(State(handle), ZELMAR_DSP_RUNNING);
}

// Once the channel has nothing more to play, the mount's listeners hear its silence at the stream's pace, as they
// heard the song: never so long without data that the server would take the source for gone, as sound that
// decodes, and under the station's name from the moment it begins.
TEST_P(StreamingFormatTest, AnIdleChannelsSilenceReachesTheListenersAtTheStreamsPace)
{
    IcecastServer server;
    // The mount goes when its source sends nothing for this long.
    server.SetSourceTimeout(2);
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    WriteSettings(server.Port(), IcecastServer::SourcePassword, GetParam(), "Radio Zelmar");
    const int handle = StartPlugin();
    ASSERT_TRUE(audiotest::WaitFor([&] { return State(handle) == ZELMAR_DSP_RUNNING; })) << server.Log().toStdString();
    const auto shows = [&](const char* title) {
        return server.Status().contains(QByteArray("\"title\":\"") + title + "\"");
    };
    constexpr double RealTime = 1.0;
    PlayTone(handle, "Song");
    ASSERT_TRUE(PlayUntil([&] { return shows("Song"); }, 20, RealTime)) << server.Status().toStdString();
    QElapsedTimer connected;
    connected.start();
    SteadyListener listener(server.Port(), "/zelmar");
    ASSERT_TRUE(PlayUntil([&] { return listener.MeasuredBytes() > 0; }, 10, RealTime));

    ChannelStopBoth(1);
    listener.Measure();
    QElapsedTimer idle;
    idle.start();
    // The station's name follows the sound's end within a moment (the sender notices the end half a second late).
    EXPECT_TRUE(audiotest::WaitFor([&] { return shows("Radio Zelmar"); }, 3000)) << server.Status().toStdString();
    StayIdle(static_cast<int>(5000 - idle.elapsed()));

    EXPECT_FALSE(listener.CutOff());
    EXPECT_LT(listener.LongestGapMs(), 1000);
    QString errors;
    const double heard = DecodedSeconds(listener.Received(), errors);
    const double seconds = static_cast<double>(connected.elapsed()) / 1000.0;
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_GT(heard, 0.8 * seconds) << heard << " s of sound in " << seconds << " s";
    EXPECT_EQ(State(handle), ZELMAR_DSP_RUNNING);
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamingFormatTest, ::testing::Values("mp3", "ogg"));

struct TitleCase {
    const char* format;
    const char* serverType;
};

class StreamingTitleTest : public StreamingPluginTest, public ::testing::WithParamInterface<TitleCase> {};

// What the server receives: each title once when it changes, and the station's name once when the channel goes
// idle, however long it stays idle. The server's own notes (MP3) and a listener's chained streams (Ogg) tell.
TEST_P(StreamingTitleTest, EachTitleReachesTheServerOnceAndAnIdleChannelNamesTheStationOnce)
{
    const bool ogg = QByteArray(GetParam().format) == "ogg";
    IcecastServer server;
    // It takes a SHOUTcast source as well, and its way of sending titles.
    if (QByteArray(GetParam().serverType) == "shoutcast")
        server.SetShoutcastMount("/zelmar");
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    WriteSettings(server.Port(), IcecastServer::SourcePassword, GetParam().format, "Radio Zelmar",
                  GetParam().serverType);
    const int handle = StartPlugin();
    ASSERT_TRUE(audiotest::WaitFor([&] { return State(handle) == ZELMAR_DSP_RUNNING; })) << server.Log().toStdString();
    const auto shows = [&](const char* title) {
        return server.Status().contains(QByteArray("\"title\":\"") + title + "\"");
    };
    // The channel has played nothing yet: the station's name goes first.
    ASSERT_TRUE(audiotest::WaitFor([&] { return server.Status().contains("/zelmar"); })) << server.Log().toStdString();
    SteadyListener listener(server.Port(), "/zelmar");
    constexpr int IdleMs = 3000;
    StayIdle(IdleMs);
    PlayTone(handle, "First Song");
    ASSERT_TRUE(PlayUntil([&] { return shows("First Song"); }, 20)) << server.Status().toStdString();
    ChannelStopBoth(1);
    StayIdle(IdleMs);
    PlayTone(handle, "Second Song");
    ASSERT_TRUE(PlayUntil([&] { return shows("Second Song"); }, 20)) << server.Status().toStdString();
    // Every character of a title reaches the server as it is.
    PlayTone(handle, "Rock & Roll = 100% + Yes");
    ASSERT_TRUE(PlayUntil([&] { return shows("Rock & Roll = 100% + Yes"); }, 20)) << server.Status().toStdString();
    ChannelStopBoth(1);
    StayIdle(IdleMs);

    const QStringList sent{"Radio Zelmar", "First Song", "Radio Zelmar", "Second Song", "Rock & Roll = 100% + Yes",
                           "Radio Zelmar"};
    if (ogg) {
        // The server passes a new stream on with its first page of sound, a moment after the title changed.
        const auto received = [&] { return OggTitles(listener.Received()); };
        audiotest::WaitFor([&] { return received().size() >= sent.size(); });
        EXPECT_EQ(received().join(" | ").toStdString(), sent.join(" | ").toStdString());
    } else {
        // One request for each title, and the server took each (it logs a request once it is over).
        const auto requests = [&] { return server.TitleRequests(); };
        audiotest::WaitFor([&] { return requests().size() >= sent.size(); }, 5000);
        EXPECT_EQ(requests().size(), sent.size()) << requests().join('\n').toStdString();
        for (const QByteArray& request : requests())
            EXPECT_TRUE(request.contains("\" 200 ")) << request.toStdString();
        // Icecast notes the titles it takes its own way (not SHOUTcast's).
        if (QByteArray(GetParam().serverType) == "icecast") {
            EXPECT_EQ(server.TitlesTaken("/zelmar").join(" | ").toStdString(), sent.join(" | ").toStdString());
        }
    }
    EXPECT_EQ(State(handle), ZELMAR_DSP_RUNNING);
}

INSTANTIATE_TEST_SUITE_P(FormatsAndServers, StreamingTitleTest,
                         ::testing::Values(TitleCase{"mp3", "icecast"}, TitleCase{"ogg", "icecast"},
                                           TitleCase{"mp3", "shoutcast"}),
                         [](const auto& info) { return std::string(info.param.format) + "_" + info.param.serverType; });

// A server that takes the connection and then never answers (a hung server, a stuck proxy or firewall): the source
// gives each try up after a few seconds, says so, and tries again as after a refusal, so the relay is on the server
// soon after the server answers again; the channel plays on meanwhile.
TEST_F(StreamingPluginTest, AServerThatNeverAnswersTheConnectionIsTriedAgainUntilItAnswers)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    streamtest::StreamServerProxy proxy(server.Port());
    // Longer than the source waits for an answer.
    constexpr qint64 HeldMs = 6000;
    proxy.HoldNewConnectionsFor(HeldMs);
    QElapsedTimer held;
    held.start();
    WriteSettings(proxy.Port(), IcecastServer::SourcePassword, "mp3", "Radio Zelmar");
    const int handle = StartPlugin();
    PlayTone(handle, "Song");
    constexpr double Speed = 2.0;
    QStringList statuses;
    const auto onServer = [&] {
        QString status;
        State(handle, &status);
        if (!statuses.contains(status))
            statuses << status;
        return server.Status().contains("/zelmar");
    };
    ASSERT_TRUE(PlayUntil(onServer, 40, Speed)) << statuses.join(" | ").toStdString();
    // A try the server held past its answer again is given up and followed by another within seconds.
    EXPECT_LT(held.elapsed() - HeldMs, 12000);
    EXPECT_TRUE(statuses.contains(QStringLiteral("No answer from 127.0.0.1:%1 within 5 s").arg(proxy.Port())))
        << statuses.join(" | ").toStdString();
    EXPECT_GE(proxy.Accepted(), 2);
    EXPECT_TRUE(ChannelIsPlaying(1));
    EXPECT_TRUE(PlayUntil([&] { return server.Status().contains("\"title\":\"Song\""); }, 20, Speed))
        << server.Status().toStdString();
    EXPECT_EQ(State(handle), ZELMAR_DSP_RUNNING);
}

// A server that stops reading in the middle of the stream: the source gives the send up after a few seconds without
// progress, says so, and connects again; the channel plays on.
TEST_F(StreamingPluginTest, AServerThatStopsReadingIsLeftAndTheSourceConnectsAgain)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    streamtest::StreamServerProxy proxy(server.Port());
    // The connection takes a few hundred kilobytes before it is full, as over a network: many bytes a second fill it
    // soon.
    WriteSettings(proxy.Port(), IcecastServer::SourcePassword, "mp3", "Radio Zelmar", {}, 320);
    const int handle = StartPlugin();
    ASSERT_TRUE(audiotest::WaitFor([&] { return State(handle) == ZELMAR_DSP_RUNNING; })) << server.Log().toStdString();
    constexpr double Speed = 4.0;
    PlayTone(handle, "Song");
    ASSERT_TRUE(PlayUntil([&] { return server.Status().contains("\"title\":\"Song\""); }, 20, Speed))
        << server.Status().toStdString();

    proxy.StopReadingOpenConnections();
    QString status;
    ASSERT_TRUE(PlayUntil(
        [&] {
            State(handle, &status);
            return status.startsWith("Connection lost");
        },
        40, Speed))
        << status.toStdString();
    EXPECT_EQ(status, "Connection lost: the server took nothing for 5 s");
    EXPECT_TRUE(ChannelIsPlaying(1));
    EXPECT_TRUE(PlayUntil(
        [&] { return State(handle, &status) == ZELMAR_DSP_RUNNING && server.Status().contains("/zelmar"); }, 30, Speed))
        << status.toStdString();
}

// A server whose reading of its sources hangs: the relay's data piles up unread, and the server drops the silent
// source when its source time-out is up. Behind a proxy with the system's own socket buffers, the connection takes far
// more than a minute of sound before it is full, but the server's close reaches the source; behind one with small
// buffers, as over a network, nothing reaches it, but the server's side soon takes nothing. Either way the source
// notices, says so, and puts the relay back on the server with a new connection within seconds of the drop. Two
// players send to the server, connecting at the same moment: each source tells its own connection from the other's.
TEST_F(StreamingPluginTest, ASourceTheServerStopsReadingAndDropsIsBackOnTheServerWithinSeconds)
{
    using Proxy = streamtest::StreamServerProxy;
    const struct {
        const char* what;
        Proxy::Buffers buffers;
        Proxy::ServerClose close;
        const char* status;
        qint64 backWithinMs; // of the drop
    } cases[] = {
        {"the close reaches the sources", Proxy::Buffers::System, Proxy::ServerClose::PassedOn,
         "Connection lost: the server closed the connection", 5000},
        // Five seconds of nothing taken and the pause before the next try, less the server's three before the drop.
        {"the server's side takes nothing", Proxy::Buffers::Small, Proxy::ServerClose::Held,
         "Connection lost: the server took nothing for 5 s", 8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IcecastServer server;
        server.SetSourceTimeout(3);
        ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
        Proxy proxy(server.Port(), c.buffers);
        WriteSettings(proxy.Port(), IcecastServer::SourcePassword, "mp3", "Radio Zelmar");
        AddPlayer("FChannel2", "/second");
        QWidget second;
        second.setObjectName("FChannel2");
        const int handles[] = {StartPlugin(), LoadWinampDSP(&second, "dsp_sc.so")};
        ASSERT_TRUE(StartWinampDSP(handles[1]));
        PlayTone(handles[0], "Song");
        constexpr double RealTime = 1.0;
        // Both players' mounts, or neither.
        const auto onServer = [&](bool both) {
            const QByteArray status = server.Status();
            const int mounts = int(status.contains("/zelmar\"")) + int(status.contains("/second\""));
            return both ? mounts == 2 : mounts > 0;
        };
        ASSERT_TRUE(
            PlayUntil([&] { return onServer(true) && server.Status().contains("\"title\":\"Song\""); }, 20, RealTime))
            << server.Status().toStdString();
        PlayUntil([] { return false; }, 2, RealTime);

        proxy.StallOpenConnections(c.close);
        QStringList statuses[2];
        const auto note = [&] {
            for (int i = 0; i < 2; ++i) {
                QString status;
                State(handles[i], &status);
                if (!statuses[i].contains(status))
                    statuses[i] << status;
            }
        };
        const auto said = [&] { return (statuses[0].join(" | ") + "\n" + statuses[1].join(" | ")).toStdString(); };
        ASSERT_TRUE(PlayUntil(
            [&] {
                note();
                return !onServer(false);
            },
            20, RealTime))
            << said();
        QElapsedTimer dropped;
        dropped.start();
        EXPECT_TRUE(PlayUntil(
            [&] {
                note();
                return onServer(true);
            },
            40, RealTime))
            << said();
        EXPECT_LT(dropped.elapsed(), c.backWithinMs) << said();
        for (const QStringList& player : statuses)
            EXPECT_TRUE(player.contains(c.status)) << said();
        EXPECT_GE(proxy.Accepted(), 4);
        EXPECT_TRUE(ChannelIsPlaying(1));
        ChannelStopBoth(1);
        FreeWinampDSP();
    }
}

// A server that never answers a title request: the sound keeps reaching the server at the stream's pace, so the
// mount stays up and its listener keeps hearing it; the title is given up and named in the plug-in's status, and of
// the titles that came meanwhile only the newest is sent next.
TEST_F(StreamingPluginTest, ATitleRequestTheServerNeverAnswersHoldsBackNoSound)
{
    IcecastServer server;
    // The mount goes when its source sends nothing for this long.
    server.SetSourceTimeout(2);
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    streamtest::StreamServerProxy proxy(server.Port());
    WriteSettings(proxy.Port(), IcecastServer::SourcePassword, "mp3", "Radio Zelmar");
    const int handle = StartPlugin();
    ASSERT_TRUE(audiotest::WaitFor([&] { return State(handle) == ZELMAR_DSP_RUNNING; })) << server.Log().toStdString();
    constexpr double RealTime = 1.0;
    const auto shows = [&](const char* title) {
        return server.Status().contains(QByteArray("\"title\":\"") + title + "\"");
    };
    PlayTone(handle, "Song 1");
    ASSERT_TRUE(PlayUntil([&] { return shows("Song 1"); }, 20, RealTime)) << server.Status().toStdString();
    SteadyListener listener(server.Port(), "/zelmar");
    ASSERT_TRUE(PlayUntil([&] { return listener.MeasuredBytes() > 0; }, 10, RealTime));

    proxy.HoldTitles();
    listener.Measure();
    QElapsedTimer measured;
    measured.start();
    for (const char* title : {"Song 2", "Song 3", "Song 4"}) {
        PlayTone(handle, title);
        PlayUntil([] { return false; }, 0.5, RealTime);
    }
    ChannelStopBoth(1);
    QString status;
    EXPECT_TRUE(audiotest::WaitFor([&] {
        State(handle, &status);
        return status.contains("\"Song 2\"");
    })) << status.toStdString();
    EXPECT_TRUE(audiotest::WaitFor([&] { return proxy.HeldTitles().size() >= 2; }));
    EXPECT_EQ(proxy.HeldTitles().join(" | ").toStdString(), "Song 2 | Radio Zelmar");

    const double seconds = static_cast<double>(measured.elapsed()) / 1000.0;
    EXPECT_FALSE(listener.CutOff());
    // Never silent for as long as the server waits before it drops the mount.
    EXPECT_LT(listener.LongestGapMs(), 1500);
    constexpr double BytesPerSecond = 128000 / 8;
    EXPECT_GT(static_cast<double>(listener.MeasuredBytes()), 0.7 * BytesPerSecond * seconds)
        << listener.MeasuredBytes() << " bytes in " << seconds << " s";
    EXPECT_TRUE(shows("Song 1")) << server.Status().toStdString();
    EXPECT_EQ(State(handle), ZELMAR_DSP_RUNNING);
    // Nor does the end wait for the server's answer.
    QElapsedTimer clock;
    clock.start();
    FreeWinampDSP();
    EXPECT_LT(clock.elapsed(), 3000);
}

class StreamingStallTest : public StreamingPluginTest, public ::testing::WithParamInterface<const char*> {};

// While the channel plays, its sound stalls for a moment, as on a loaded machine: the channel is still on air, so the
// song's title stays on the server (no title request, no new Ogg stream), and the relay goes on where the sound
// stopped, with no silence put into the song.
TEST_P(StreamingStallTest, AStallOfTheChannelsSoundKeepsTheTitleAndPutsNoSilenceIntoTheRelay)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    WriteSettings(server.Port(), IcecastServer::SourcePassword, GetParam(), "Radio Zelmar");
    const int handle = StartPlugin();
    const auto shows = [&](const char* title) {
        return server.Status().contains(QByteArray("\"title\":\"") + title + "\"");
    };
    ASSERT_TRUE(audiotest::WaitFor([&] { return shows("Radio Zelmar"); })) << server.Status().toStdString();
    SteadyListener listener(server.Port(), "/zelmar");
    constexpr double RealTime = 1.0;
    PlayTone(handle, "Song");
    ASSERT_TRUE(PlayUntil([&] { return shows("Song"); }, 20, RealTime)) << server.Status().toStdString();
    PlayUntil([] { return false; }, 1, RealTime);
    // The device mixes nothing for a moment; the channel's stream still plays.
    StayIdle(600);
    PlayUntil([] { return false; }, 2, RealTime);

    const QStringList sent{"Radio Zelmar", "Song"};
    if (QByteArray(GetParam()) == "ogg") {
        EXPECT_EQ(OggTitles(listener.Received()).join(" | ").toStdString(), sent.join(" | ").toStdString());
    } else {
        EXPECT_EQ(server.TitleRequests().size(), sent.size()) << server.TitleRequests().join('\n').toStdString();
        EXPECT_EQ(server.TitlesTaken("/zelmar").join(" | ").toStdString(), sent.join(" | ").toStdString());
    }
    QString errors;
    const QByteArray heard = Decoded(listener.Received(), errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_GT(heard.size(), 2 * 44100 * 2);
    EXPECT_LT(LongestHoleMs(heard), 20.0);
    EXPECT_EQ(State(handle), ZELMAR_DSP_RUNNING);
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamingStallTest, ::testing::Values("mp3", "ogg"));

TEST_F(StreamingPluginTest, WhileTheChannelHasNothingToSendTheServerShowsTheStationsName)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    WriteSettings(server.Port(), IcecastServer::SourcePassword, "mp3", "Radio Zelmar");
    const int handle = StartPlugin();
    ASSERT_TRUE(audiotest::WaitFor([&] { return State(handle) == ZELMAR_DSP_RUNNING; })) << server.Log().toStdString();
    const auto shows = [&](const char* title) {
        return server.Status().contains(QByteArray("\"title\":\"") + title + "\"");
    };
    PlayTone(handle, "Artist - Song");
    ASSERT_TRUE(PlayUntil([&] { return shows("Artist - Song"); }, 20)) << server.Status().toStdString();
    // Paused, the song is not on the air; played on, it is again, though nobody named it anew.
    ChannelPause(1);
    EXPECT_TRUE(PlayUntil([&] { return shows("Radio Zelmar"); }, 20)) << server.Status().toStdString();
    ChannelResume(1);
    EXPECT_TRUE(PlayUntil([&] { return shows("Artist - Song"); }, 20)) << server.Status().toStdString();
    ChannelStopBoth(1);
    EXPECT_TRUE(PlayUntil([&] { return shows("Radio Zelmar"); }, 20)) << server.Status().toStdString();
    EXPECT_EQ(State(handle), ZELMAR_DSP_RUNNING);
}

TEST_F(StreamingPluginTest, ARefusedPasswordShowsAndTheChannelPlaysOn)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    WriteSettings(server.Port(), "not-the-password", "mp3");
    const int handle = StartPlugin();
    PlayTone(handle, "Song");
    QString status;
    ASSERT_TRUE(PlayUntil([&] { return State(handle, &status) == ZELMAR_DSP_FAILED; }, 40));
    EXPECT_EQ(status, "The server refused the password");
    EXPECT_TRUE(ChannelIsPlaying(1));
}

TEST_F(StreamingPluginTest, AServerThatIsDownOrGoesAwayIsShownAndTheSourceConnectsAgain)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    server.Stop();
    WriteSettings(server.Port(), IcecastServer::SourcePassword, "mp3");
    const int handle = StartPlugin();
    PlayTone(handle, "Song");
    QString status;
    ASSERT_TRUE(PlayUntil([&] { return State(handle, &status) == ZELMAR_DSP_FAILED; }, 40));
    EXPECT_TRUE(status.startsWith("Can not connect to 127.0.0.1:")) << status.toStdString();

    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    ASSERT_TRUE(PlayUntil([&] { return State(handle) == ZELMAR_DSP_RUNNING; }, 60));
    ASSERT_TRUE(PlayUntil([&] { return server.Status().contains("/zelmar"); }, 20));

    server.Stop();
    ASSERT_TRUE(PlayUntil([&] { return State(handle, &status) != ZELMAR_DSP_RUNNING; }, 60));
    EXPECT_TRUE(ChannelIsPlaying(1));
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    EXPECT_TRUE(
        PlayUntil([&] { return State(handle) == ZELMAR_DSP_RUNNING && server.Status().contains("/zelmar"); }, 60));
}

// What the plug-in says of its connection reaches the activity log, where the operator finds it after an outage: each
// change of the connection's state once, however many tries a server that is down takes. (The server goes down behind
// a proxy, which keeps its port meanwhile.)
TEST_F(StreamingPluginTest, EachChangeOfTheConnectionReachesTheActivityLogOnce)
{
    const PluginLogLines log;
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    streamtest::StreamServerProxy proxy(server.Port());
    proxy.SetDown(true);
    WriteSettings(proxy.Port(), IcecastServer::SourcePassword, "mp3");
    const int handle = StartPlugin();
    PlayTone(handle, "Song");
    // Three tries or so, a pause after each.
    PlayUntil([] { return false; }, 5);
    proxy.SetDown(false);
    ASSERT_TRUE(PlayUntil([&] { return State(handle) == ZELMAR_DSP_RUNNING; }, 20));
    proxy.SetDown(true);
    ASSERT_TRUE(PlayUntil([&] { return State(handle) != ZELMAR_DSP_RUNNING; }, 20));
    PlayUntil([] { return false; }, 5);

    const QStringList lines = log.Lines();
    const QString joined = lines.join('\n');
    ASSERT_EQ(lines.size(), 4) << joined.toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("1 -1 -1 -1 Streaming - FChannel1: Can not connect to 127.0.0.1:%1").arg(proxy.Port()));
    EXPECT_EQ(lines[1],
              QStringLiteral("0 -1 -1 -1 Streaming - FChannel1: Sending to 127.0.0.1:%1/zelmar").arg(proxy.Port()));
    EXPECT_TRUE(lines[2].startsWith("1 -1 -1 -1 Streaming - FChannel1: Connection lost: ")) << joined.toStdString();
    EXPECT_EQ(lines[3], lines[0]);
}

TEST_F(StreamingPluginTest, AServerThatNeverAnswersDoesNotHoldUpTheEnd)
{
    // It takes the connection and then says nothing, so the source waits on its answer.
    streamtest::CannedHttpServer silent(QByteArray(), true);
    const QString url = silent.Url("/");
    WriteSettings(QUrl(url).port(), IcecastServer::SourcePassword, "mp3");
    const int handle = StartPlugin();
    QString status;
    ASSERT_TRUE(audiotest::WaitFor([&] { return State(handle, &status) == ZELMAR_DSP_CONNECTING; }));
    EXPECT_TRUE(status.startsWith("Connecting to 127.0.0.1:")) << status.toStdString();
    // Nothing waits on the server: the end takes no longer than the sender's thread needs to see it.
    QElapsedTimer clock;
    clock.start();
    FreeWinampDSP();
    EXPECT_LT(clock.elapsed(), 1500);
}

} // namespace
