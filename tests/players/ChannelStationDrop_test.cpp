// A stream entry whose station drops while it plays, as it happens on air: a real Icecast on 127.0.0.1 fed by
// ffmpeg at the station's own pace, whose source goes away in the middle of the entry and comes back; the channel
// plays on the test-driven silent device, moved on at the wall clock's pace, and what it mixes is measured.

#include "core/IniFile.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/audio/WinampDSP.h"
#include "players/StationKeeper.h"
#include "players/StreamStatus.h"
#include "players/uNetRadio.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/players/ChannelTestRig.h"
#include "tests/support/TestPlugins.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QWidget>

using namespace channeltest;
using streamtest::CannedHttpServer;
using streamtest::IcecastServer;

namespace {

constexpr double Station = 1000.0; // the tone the station sends
constexpr double Next = 660.0;     // the file after the stream entry
constexpr double Heard = 0.05;     // the station's tone is an eighth of full scale, less on each side
constexpr double Silent = 0.02;
constexpr qint64 Tolerance = 30; // ms: an entry starts within a period or two of its cue

class ChannelStationDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BassSetConfig(BassConfigNetBuffer, 1000); // as the program configures the sound engine
        // As the start-up binds it: the sound engine's own stream start, reporting to the status window.
        rig.program.Get().PlayURL = [](int slot, const QString& url, int dsp, int& length, QString& error,
                                       std::function<void(bool)> started) {
            return PlayURLWithStatus(slot, url, dsp, length, error,
                                     [started](bool ok, int, const QString&) { started(ok); });
        };
        rig.program.Get().ShowStreamStatus = [this] { ++statusShown; };
    }

    QString Song(const QString& name, double seconds, double frequency) { return rig.Tone(name, seconds, frequency); }
    // The bytes of an MP3 of the station's tone, as a server of our own sends it.
    QByteArray StationMp3(const QString& name, double seconds)
    {
        const QString mp3 = rig.folder.FilePath(name);
        EXPECT_TRUE(MakeTone(mp3, seconds, Rate, 2, Station, {"-C", "128"}));
        return rig.folder.ReadFile(name);
    }

    // Times (ms) of the lines of an event.
    std::vector<qint64> TimesOf(const TLogEvent& event) const
    {
        std::vector<qint64> times;
        for (const LoggedLine& line : rig.LinesOf(event))
            times.push_back(line.atMs);
        return times;
    }

    void ExpectStartsAt(const QString& path, qint64 ms)
    {
        const qint64 at = rig.StartOf(path);
        EXPECT_GE(at, ms) << path.toStdString();
        EXPECT_LE(at, ms + Tolerance) << path.toStdString();
    }

    static double Seconds(qint64 ms) { return double(ms) / 1000.0; }

    // A case of a table starts afresh: an empty, idle channel, no log lines, and the mix measured from now on.
    void Restart()
    {
        channel.DeleteAllEntries();
        rig.Settle();
        rig.log.clear();
        Mixed().clear();
        origin_ = rig.NowMs();
    }
    // Where a time of the rig's clock stands in the mix, in seconds.
    double At(qint64 ms) const { return Seconds(ms - origin_); }
    // Where the tone, once heard, falls silent in the mix, in seconds (to a period); -1 when never.
    static double FallsSilentAt(double frequency)
    {
        bool heard = false;
        for (double at = 0; (at + 0.05) * Rate * 2 < double(Mixed().size()); at += double(PeriodMs) / 1000) {
            const double amplitude = AmplitudeAt(frequency, at);
            heard = heard || amplitude > Heard;
            if (heard && amplitude < Silent)
                return at;
        }
        return -1.0;
    }

    ChannelRig rig;
    ChannelPlayer& channel = *rig.channel;
    TFNetRadio statusWindow;
    int statusShown = 0;

private:
    qint64 origin_ = 0;
};

// The station's source goes away four seconds into a 14-second entry and comes back three seconds later: the
// channel says the station is lost, tries it again every reopen interval, plays it again from the moment it answers,
// and still moves on at the entry's time.
TEST_F(ChannelStationDropTest, ALostStationIsReopenedUntilItAnswersAndTheEntryStillEndsAtItsTime)
{
    IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    const QString next = Song("next.wav", 2.0, Next);
    channel.AddItem(MakeMusicUrlLine(server.Url(), 14), true);
    channel.AddItem(next, true);
    channel.PlayPause();
    rig.RunPaced(4.0);
    ASSERT_GT(AmplitudeAt(Station, 3.5), Heard) << "the station plays";
    EXPECT_EQ(statusShown, 1);

    server.StopStation();
    const qint64 droppedAt = rig.NowMs();
    rig.RunPaced(3.0);
    EXPECT_LT(AmplitudeAt(Station, Seconds(rig.NowMs()) - 0.5), Silent) << "the station is off the air";
    EXPECT_EQ(channel.CurrentIndex(), 0) << "the entry keeps its time";
    // The log and the status window say so.
    const auto lost = rig.LinesOf(LogEvents::StreamLost(Slot),
                                  QStringLiteral("Stream lost: \"%1\". Reopening it every 3 s.").arg(server.Url()));
    EXPECT_EQ(lost.size(), 1u);
    const qint64 lostAt = lost.empty() ? droppedAt : lost[0].atMs;
    // What the station had sent before it went is played first.
    EXPECT_GT(lostAt, droppedAt);
    EXPECT_LT(lostAt, droppedAt + 2000);
    EXPECT_EQ(statusShown, 2) << "the status window comes up again";
    EXPECT_TRUE(statusWindow.Texts().status.startsWith("Station lost. Reopening it... (try "))
        << statusWindow.Texts().status.toStdString();

    ASSERT_TRUE(server.StartStation()) << server.Log().toStdString();
    const qint64 restartedAt = rig.NowMs();
    rig.RunPaced(Seconds(14000 - restartedAt) + 1.0);

    // On the air again within a reopen interval of the station's return, until the entry's time is over.
    EXPECT_GT(AmplitudeAt(Station, Seconds(restartedAt) + StationKeeper::ReopenIntervalMs / 1000.0 + 1.5), Heard);
    EXPECT_GT(AmplitudeAt(Station, 13.8), Heard);
    // The entry ends at its time, not a reopen interval or a buffering later.
    ExpectStartsAt(next, 14000);
    EXPECT_GT(AmplitudeAt(Next, 14.5), 0.4);
    EXPECT_LT(AmplitudeAt(Station, 14.5), Silent);
    // The first try at once, then one every reopen interval, each without an answer while the station was away,
    // until the one that found it back.
    const std::vector<qint64> failed = TimesOf(LogEvents::StreamReopenFailed(Slot));
    ASSERT_FALSE(failed.empty());
    EXPECT_LT(failed[0], lostAt + 100);
    for (size_t i = 1; i < failed.size(); ++i)
        EXPECT_NEAR(double(failed[i] - failed[i - 1]), StationKeeper::ReopenIntervalMs, 200.0) << i;
    const std::vector<qint64> back = TimesOf(LogEvents::StreamBack(Slot));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_GT(back[0], restartedAt);
    EXPECT_LT(back[0], failed.back() + StationKeeper::ReopenIntervalMs + 2000);
    EXPECT_GT(AmplitudeAt(Station, Seconds(back[0]) + 0.5), Heard) << "the station plays again from its answer";
    EXPECT_LT(AmplitudeAt(Station, Seconds(back[0]) - 0.5), Silent);
}

// Fade and Stop pressed while the station is lost end the entry at once, as they end any entry that has nothing
// left to fade; the station is not reopened under the next entry when it comes back.
TEST_F(ChannelStationDropTest, FadeAndStopDuringTheOutageMoveOnAtOnceAndTheStationStaysOff)
{
    for (const bool fade : {true, false}) {
        SCOPED_TRACE(fade ? "fade" : "stop");
        Restart();
        IcecastServer server;
        ASSERT_TRUE(server.Start()) << server.Log().toStdString();
        const QString next = Song(fade ? "faded-to.wav" : "stopped-to.wav", 3.0, Next);
        channel.AddItem(MakeMusicUrlLine(server.Url(), 900), true);
        channel.AddItem(next, true);
        channel.PlayPause();
        rig.RunPaced(2.5);
        server.StopStation();
        rig.RunPaced(2.5);
        EXPECT_LT(AmplitudeAt(Station, At(rig.NowMs()) - 0.3), Silent) << "the station is off the air";
        EXPECT_EQ(TimesOf(LogEvents::StreamLost(Slot)).size(), 1u);

        const qint64 pressedAt = rig.NowMs();
        if (fade)
            channel.FadeOut();
        else
            channel.StopAndPlayNext();
        ASSERT_TRUE(server.StartStation()) << server.Log().toStdString();
        // Past the end of the next entry, and long enough for a reopening that went on to find the station back.
        rig.RunPaced(StationKeeper::ReopenIntervalMs / 1000.0 + 1.5);

        ExpectStartsAt(next, pressedAt);
        EXPECT_FALSE(channel.FadingOut());
        const std::vector<qint64> tries = TimesOf(LogEvents::StreamReopenFailed(Slot));
        EXPECT_TRUE(tries.empty() || tries.back() < pressedAt) << "no try after the entry ended";
        EXPECT_TRUE(TimesOf(LogEvents::StreamBack(Slot)).empty());
        EXPECT_EQ(statusWindow.Texts().status, "not playing") << "the window no longer says it reopens the station";
        EXPECT_GT(AmplitudeAt(Next, At(pressedAt) + 2.0), 0.4);
        EXPECT_LT(AmplitudeAt(Station, At(pressedAt) + 2.0), Silent);
        EXPECT_EQ(channel.Count(), 0) << "the next entry played to its end and the list ended";
    }
}

// A fade of a station that plays fades it over the channel's fade interval, and the next entry then plays for its
// own length: the stream entry's time running out later must not cut it.
TEST_F(ChannelStationDropTest, AFadedStationGivesWayToTheNextEntryForGood)
{
    IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    const QString next = Song("next.wav", 5.0, Next);
    channel.AddItem(MakeMusicUrlLine(server.Url(), 5), true);
    channel.AddItem(next, true);
    channel.PlayPause();
    rig.RunPaced(3.0);
    const double full = AmplitudeAt(Station, 2.8);
    ASSERT_GT(full, Heard);
    channel.FadeOut(); // over the rig's fade interval of 1 s
    EXPECT_TRUE(channel.FadingOut());
    EXPECT_TRUE(channel.Display().FadeOutDown) << "the Fade button shows the station's fade";
    channel.FadeOut(); // a second press changes nothing
    rig.RunPaced(6.0);
    EXPECT_FALSE(channel.Display().FadeOutDown);

    EXPECT_NEAR(AmplitudeAt(Station, 3.5), full / 2, full / 4) << "half way down";
    ExpectStartsAt(next, 4000);
    EXPECT_EQ(rig.Starts().size(), 1u);
    EXPECT_LT(AmplitudeAt(Station, 4.1), Silent);
    EXPECT_GT(AmplitudeAt(Next, 5.5), 0.4) << "the stream entry's time does not cut the next entry";
    EXPECT_GT(AmplitudeAt(Next, 8.8), 0.4);
    EXPECT_TRUE(TimesOf(LogEvents::StreamLost(Slot)).empty());
}

// Stations that are not live: one whose server sent the whole stream it announced, and then ended it, has ended as
// a file ends, and is not played again. Every other end is a lost station: a connection that falls quiet, and a
// server that announced a length it then sent more than (a live station's false Content-Length) before it dropped.
TEST_F(ChannelStationDropTest, OnlyAStreamSentWholeAsAnnouncedIsNotReopened)
{
    const QByteArray body = StationMp3("station.mp3", 3.0);
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n";
    const struct {
        const char* what;
        QByteArray answer;
        bool keepOpen;
        int seconds;   // the entry's
        qint64 backMs; // when the station plays again, from the entry's start; 0: never reopened
    } cases[] = {
        {"sent whole", head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body, false, 4, 0},
        // Three seconds of audio, then a reopen interval of waiting for more.
        {"falls quiet", head + "\r\n" + body, true, 9, 3000 + StationKeeper::ReopenIntervalMs},
        // Three seconds of audio, then the drop.
        {"false length", head + "Content-Length: 1000\r\n\r\n" + body, false, 5, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const qint64 startMs = rig.NowMs();
        CannedHttpServer station(c.answer, c.keepOpen);
        channel.AddItem(MakeMusicUrlLine(station.Url(), c.seconds), true);
        channel.PlayPause();
        rig.RunPaced(c.seconds + 0.5);

        const bool reopened = c.backMs > 0;
        EXPECT_EQ(station.Accepted(), reopened ? 2 : 1);
        EXPECT_EQ(rig.LinesOf(LogEvents::StreamLost(Slot),
                              QStringLiteral("Stream lost: \"%1\". Reopening it every 3 s.").arg(station.Url()))
                      .size(),
                  reopened ? 1u : 0u);
        const std::vector<qint64> back = TimesOf(LogEvents::StreamBack(Slot));
        ASSERT_EQ(back.size(), reopened ? 1u : 0u);
        if (reopened) {
            EXPECT_NEAR(double(back[0] - startMs), double(c.backMs), 600.0);
            EXPECT_GT(AmplitudeAt(Station, At(back[0]) + 0.3), Heard);
        }
        EXPECT_EQ(channel.Count(), 0) << "the entry ended at its time";
    }
}

// A stream its server sent whole before the entry's time is up ends its entry as a file's end does: the next entry
// starts as the stream's sound ends, on a channel that crossfades and on one that does not, and the stream is not
// opened again.
TEST_F(ChannelStationDropTest, AStreamSentWholeEndsItsEntryAsAFileEnds)
{
    const QByteArray body = StationMp3("whole.mp3", 3.0);
    const QByteArray answer = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    for (const bool crossfade : {false, true}) {
        SCOPED_TRACE(crossfade ? "crossfade" : "no crossfade");
        Restart();
        Options.CrossfadeEnabled[Slot] = crossfade; // both entries are longer than the rig's crossfade minimum
        CannedHttpServer station(answer, false);
        const QString next = Song(crossfade ? "after-whole-crossfading.wav" : "after-whole.wav", 4.0, Next);
        channel.AddItem(MakeMusicUrlLine(station.Url(), 15), true);
        channel.AddItem(next, true);
        channel.PlayPause();
        rig.RunPaced(6.0);

        const double soundEnd = FallsSilentAt(Station);
        ASSERT_GT(soundEnd, 2.9) << "the stream played";
        const qint64 nextAt = rig.StartOf(next);
        ASSERT_GT(nextAt, 0) << "the next entry started";
        // The silence is found in windows of 40 ms.
        EXPECT_GE(At(nextAt), soundEnd - 0.05);
        EXPECT_LE(At(nextAt), soundEnd + 0.05);
        EXPECT_GT(AmplitudeAt(Next, At(nextAt) + 0.5), 0.4);
        EXPECT_EQ(channel.CurrentIndex(), 1);
        EXPECT_EQ(station.Accepted(), 1);
        EXPECT_TRUE(TimesOf(LogEvents::StreamLost(Slot)).empty());
    }
}

// A station that answers slowly, at 200 bytes a second, as a far or overloaded one does.
constexpr int SlowBytesPerSecond = 200;

// The answer of a station sending an MP3 of its own, as a web server does.
QByteArray Mp3Answer(const QByteArray& mp3)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + mp3;
}

// A stream entry stopped while its station is still connecting lets go of the station at once: the station sees the
// connection closed within a moment of the press, not at the end of the connection's time-out, and nothing of it
// plays later.
TEST_F(ChannelStationDropTest, AStationStillConnectingIsLetGoOfAtOnce)
{
    const QByteArray answer = Mp3Answer(StationMp3("slow.mp3", 3.0));
    enum class Press {
        Stop,
        Fade,
        StopAll
    };
    for (const Press press : {Press::Stop, Press::Fade, Press::StopAll}) {
        SCOPED_TRACE(press == Press::Stop ? "stop" : press == Press::Fade ? "fade" : "stop all");
        Restart();
        streamtest::PacedHttpServer station({{answer, SlowBytesPerSecond}});
        channel.AddItem(MakeMusicUrlLine(station.Url(), 900), true);
        channel.AddItem(Song(QStringLiteral("after-slow-%1.wav").arg(int(press)), 2.0, Next), true);
        channel.PlayPause();
        // Its answer has begun and the stream waits for its audio.
        const qint64 startMs = rig.NowMs();
        while (rig.NowMs() < startMs + 5000
               && (station.Accepted() == 0 || station.NowMs() < station.OpenedAtMs(0) + 1000))
            rig.RunPaced(0.05);
        ASSERT_EQ(station.Accepted(), 1);
        ASSERT_TRUE(URLStartPending(Slot));

        const qint64 pressedAt = station.NowMs();
        if (press == Press::Stop)
            channel.StopAndPlayNext();
        if (press == Press::Fade)
            channel.FadeOut();
        if (press == Press::StopAll)
            channel.StopAll();
        rig.Settle();
        EXPECT_FALSE(URLStartPending(Slot)) << "the start is over";
        const qint64 waitFrom = rig.NowMs();
        while (rig.NowMs() < waitFrom + 8000 && station.ClosedAtMs(0) < 0)
            rig.RunPaced(0.05);
        ASSERT_GE(station.ClosedAtMs(0), 0);
        EXPECT_LT(station.ClosedAtMs(0) - pressedAt, 300);
        EXPECT_EQ(station.Accepted(), 1);
    }
}

// While a lost station is reopened, each try lets go of the one before it before it connects: the station never sees
// two connections of the channel at once, whether its tries fall quiet after a few seconds of audio or answer slowly.
TEST_F(ChannelStationDropTest, AReopenLeavesNoEarlierTryConnected)
{
    const QByteArray answer = Mp3Answer(StationMp3("dropping.mp3", 2.0));
    // The first answer: two seconds of audio, then the drop. The entry lasts until the third try.
    const struct {
        const char* what;
        streamtest::PacedHttpServer::Answer later;
        int seconds;
    } cases[] = {
        {"falls quiet", {answer, 0, true}, 11},
        // A try opens at the end of the open's time-out with what came by then and buffers as long again.
        {"slow", {answer, SlowBytesPerSecond}, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        streamtest::PacedHttpServer station({{answer, 0}, c.later});
        channel.AddItem(MakeMusicUrlLine(station.Url(), c.seconds), true);
        channel.PlayPause();
        rig.RunPaced(c.seconds + 0.5);

        EXPECT_GE(station.Accepted(), 3) << "the station was tried again and again";
        EXPECT_EQ(station.MostAtOnce(), 1);
        for (int i = 1; i < station.Accepted(); ++i) {
            EXPECT_GE(station.ClosedAtMs(i - 1), 0) << i;
            EXPECT_LE(station.ClosedAtMs(i - 1), station.OpenedAtMs(i)) << i;
        }
        EXPECT_EQ(channel.Count(), 0) << "the entry ended at its time";
    }
}

// The channel relays what it plays to a streaming server of its own (its streaming switch on, MP3). A reopening of
// the stream entry's station, after a drop or when Stop or Fade move on to another entry of the same station, keeps
// the song's title on the relay, as a stall of the sound does: no title request comes of it. Only the channel's stop
// names the station.
TEST_F(ChannelStationDropTest, ReopeningTheStationOnAirKeepsTheRelaysTitle)
{
    IcecastServer station;
    ASSERT_TRUE(station.Start()) << station.Log().toStdString();
    IcecastServer relay;
    ASSERT_TRUE(relay.StartServer()) << relay.Log().toStdString();
    ASSERT_TRUE(InstallBuiltPlugin(rig.folder, "dsp_sc.so"));
    QWidget window;
    window.setObjectName("FChannel1");
    {
        IniFile ini(rig.folder.FilePath("plugins/dsp_sc.ini"));
        for (const auto& [key, value] : {std::pair{"name", QStringLiteral("Radio Zelmar")},
                                         {"server", QStringLiteral("127.0.0.1")},
                                         {"port", QString::number(relay.Port())},
                                         {"mount", QStringLiteral("/zelmar")},
                                         {"password", QString(IcecastServer::SourcePassword)},
                                         {"format", QStringLiteral("mp3")}})
            ini.WriteString("FChannel1", key, value);
        ASSERT_TRUE(ini.UpdateFile());
    }
    Options.Shoutcast[Slot] = true;
    rig.program.Get().OpenOutputDevice = [](int, void*) { return true; };
    channel.InitOutputDevice(&window);
    const auto titles = [&] { return relay.TitlesTaken("/zelmar"); };
    const auto runUntil = [&](const auto& condition, double seconds) {
        for (double run = 0; run < seconds && !condition(); run += 0.1)
            rig.RunPaced(0.1);
        return condition();
    };
    // Nothing played yet: the station's name.
    ASSERT_TRUE(runUntil([&] { return titles().size() == 1; }, 10)) << relay.Log().toStdString();

    for (int i = 0; i < 3; ++i)
        channel.AddItem(MakeMusicUrlLine(station.Url(), 900), true);
    channel.PlayPause();
    ASSERT_TRUE(runUntil([&] { return titles().size() == 2; }, 10));
    rig.RunPaced(1.0);
    station.StopStation();
    rig.RunPaced(2.5);
    ASSERT_TRUE(station.StartStation()) << station.Log().toStdString();
    ASSERT_TRUE(runUntil([&] { return !TimesOf(LogEvents::StreamBack(Slot)).empty(); }, 8));
    rig.RunPaced(1.5);
    channel.StopAndPlayNext();
    rig.RunPaced(2.5);
    channel.FadeOut();
    rig.RunPaced(3.5);
    EXPECT_EQ(channel.CurrentIndex(), 2) << "the last entry plays";
    EXPECT_TRUE(ChannelIsPlaying(Slot));
    EXPECT_EQ(titles().join(" | ").toStdString(), QStringLiteral("Radio Zelmar | %1").arg(station.Url()).toStdString());

    channel.StopAndPlayNext();
    EXPECT_TRUE(runUntil([&] { return titles().size() == 3; }, 5));
    EXPECT_EQ(titles().join(" | ").toStdString(),
              QStringLiteral("Radio Zelmar | %1 | Radio Zelmar").arg(station.Url()).toStdString());
    // Each with a request of its own.
    EXPECT_TRUE(runUntil([&] { return relay.TitleRequests().size() == 3; }, 2))
        << relay.TitleRequests().join('\n').toStdString();
    FreeWinampDSP();
}

// The stream threads of the test program: each internet stream downloads and decodes on threads of its own.
int StreamThreads()
{
    const QStringList names = ThreadNames();
    return int(names.count(QStringLiteral("zs-download")) + names.count(QStringLiteral("zs-netdecode")));
}

// A stream entry that is over, stopped, faded or at the end of its time, lets go of its station at once: the station
// no longer counts a listener that hears nothing, and the stream's threads are gone.
TEST_F(ChannelStationDropTest, AStreamEntryThatIsOverLetsGoOfItsStationAtOnce)
{
    IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    enum class End {
        Stop,
        Fade,
        TimeUp
    };
    for (const End end : {End::Stop, End::Fade, End::TimeUp}) {
        SCOPED_TRACE(end == End::Stop ? "stop" : end == End::Fade ? "fade" : "time up");
        Restart();
        constexpr int Seconds = 5; // the length of the entry that ends at its time
        channel.AddItem(MakeMusicUrlLine(server.Url(), end == End::TimeUp ? Seconds : 900), true);
        const QString next = Song(QStringLiteral("after-%1.wav").arg(int(end)), 6.0, Next);
        channel.AddItem(next, true);
        const qint64 startMs = rig.NowMs();
        channel.PlayPause();
        while (rig.NowMs() < startMs + 4000 && (!ChannelIsPlaying(Slot) || server.Listeners() != 1))
            rig.RunPaced(0.1);
        ASSERT_EQ(server.Listeners(), 1) << "the station counts the channel";
        ASSERT_EQ(StreamThreads(), 2);

        qint64 overMs = rig.NowMs();
        if (end == End::Stop)
            channel.StopAndPlayNext();
        if (end == End::Fade) {
            channel.FadeOut();
            overMs += Options.FadeInterval[Slot] * 1000;
        }
        if (end == End::TimeUp)
            overMs = startMs + Seconds * 1000;
        // Run on past the end by a generous moment for the server to see the connection closed.
        while (rig.NowMs() < overMs + 1500 && (server.Listeners() != 0 || StreamThreads() != 0))
            rig.RunPaced(0.1);
        EXPECT_EQ(server.Listeners(), 0);
        EXPECT_EQ(StreamThreads(), 0) << ThreadNames().join(' ').toStdString();
        EXPECT_GT(rig.StartOf(next), 0) << "the next entry plays";
    }
}

} // namespace
