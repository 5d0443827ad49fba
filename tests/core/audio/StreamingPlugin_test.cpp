// The streaming-server plug-in against a real Icecast on 127.0.0.1: a channel's output reaches a listener as
// decodable audio with the song title, in both formats; a refused password, a server that is down and one that
// goes away while sending show in the plug-in's status while the channel plays on, and the plug-in reconnects.
#include "core/IniFile.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/WinampDSP.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/support/SoundTestSuite.h"
#include "tests/support/TestPlugins.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QUrl>
#include <QWidget>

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

    static void WriteSettings(int port, const QString& password, const QString& format)
    {
        IniFile ini(folder->FilePath("plugins/dsp_sc.ini"));
        ini.WriteString("FChannel1", "server", "127.0.0.1");
        ini.WriteInteger("FChannel1", "port", port);
        ini.WriteString("FChannel1", "mount", "/zelmar");
        ini.WriteString("FChannel1", "password", password);
        ini.WriteString("FChannel1", "format", format);
        ini.WriteInteger("FChannel1", "bitrate", 128);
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

    // Mixes the channel at about four times real time, so the sender and the server keep pace with it, until the
    // condition holds; false after `seconds` of sound.
    template <typename Condition>
    static bool PlayUntil(Condition condition, double seconds)
    {
        constexpr double Speed = 4.0;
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
            while (clock.elapsed() < played * 1000 / Speed)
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

INSTANTIATE_TEST_SUITE_P(Formats, StreamingFormatTest, ::testing::Values("mp3", "ogg"));

TEST_F(StreamingPluginTest, WhileTheChannelHasNothingToSendTheServerShowsTheStationsName)
{
    IcecastServer server;
    ASSERT_TRUE(server.StartServer()) << server.Log().toStdString();
    WriteSettings(server.Port(), IcecastServer::SourcePassword, "mp3");
    {
        IniFile ini(folder->FilePath("plugins/dsp_sc.ini"));
        ini.WriteString("FChannel1", "name", "Radio Zelmar");
        ASSERT_TRUE(ini.UpdateFile());
    }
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
    QElapsedTimer clock;
    clock.start();
    FreeWinampDSP();
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
