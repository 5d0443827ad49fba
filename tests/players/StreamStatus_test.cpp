// The stream status window: the song title taken from metadata, what each status code shows, the callbacks that
// reach it from the library's threads, and the codes of a real stream start.
#include "players/StreamStatus.h"
#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "players/uNetRadio.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/support/AudioTestDevice.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <thread>

namespace {

TEST(StreamStatus, TheSongTitleOfAMetadataText)
{
    const struct {
        const char* metadata;
        std::optional<QString> title;
    } cases[] = {
        {"StreamTitle='Artist - Song';StreamUrl='http://x';", QString("Artist - Song")},
        {"StreamTitle='Artist; Song';", QString("Artis")}, // cut at the first ";" less one character
        {"StreamUrl='http://x';", std::nullopt},
        {"a;StreamTitle='Song';", QString()},
        {"StreamTitle='';", QString()},
        {"StreamTitle='No end'", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metadata);
        EXPECT_EQ(StreamTitleOfMeta(c.metadata), c.title);
    }
}

TEST(StreamStatus, EachCodeChangesItsLine)
{
    const struct {
        int code;
        qint64 lParam;
        const char* text;
        StreamStatusTexts after;
    } cases[] = {
        {1, 0, "", {"", "Not playing. Can't play the stream", ""}},
        {2, 45, "", {"", "buffering... 45%", ""}},
        {2, 100, "", {"", "buffering... 100%", ""}},
        {3, 0, "Radio & Co", {"", "Radio & Co", ""}},
        {4, 0, "bitrate: 128", {"", "not playing", "bitrate: 128"}},
        {7, 0, "Artist - Song", {"Artist - Song", "not playing", ""}},
        {8, 0, "ICY 200 OK", {"", "not playing", "ICY 200 OK"}},
        {10, 3, "", {"", "Station lost. Reopening it... (try 3)", ""}},
        {5, 0, "ignored", {"", "not playing", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        StreamStatusTexts texts;
        ApplyStreamStatus(texts, c.code, c.lParam, c.text);
        EXPECT_EQ(texts.title, c.after.title);
        EXPECT_EQ(texts.status, c.after.status);
        EXPECT_EQ(texts.extra, c.after.extra);
    }
}

class StatusWindowTest : public ::testing::Test {
protected:
    QString Label(const char* name) { return window.findChild<QLabel*>(name)->text(); }
    TFNetRadio window;
};

TEST_F(StatusWindowTest, TheCallbacksReachTheWindowFromOtherThreadsAndTheTextsStayUntilTheStreamEnds)
{
    EXPECT_EQ(Label("L2"), "not playing");
    std::thread library([] {
        const char meta[] = "StreamTitle='Artist & Song';";
        MetaSyncProc(0, 0, reinterpret_cast<std::uintptr_t>(meta), nullptr);
        MetaSyncProc(0, 0, reinterpret_cast<std::uintptr_t>("nothing here"), nullptr);
        const char header[] = "HTTP/1.0 200 OK";
        StreamDownloadProc(header, 0, nullptr);
        StreamDownloadProc("audio bytes", 11, nullptr); // downloaded data: not for the window
    });
    library.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Label("L1"), "Artist & Song");
    EXPECT_EQ(Label("L3"), "HTTP/1.0 200 OK");
    SendWindowMessage(&window, WM_STREAMSTATUS, 2, 30);
    EXPECT_EQ(Label("L2"), "buffering... 30%");
    EXPECT_EQ(Label("L1"), "Artist & Song"); // the title stays until new metadata comes
    // The station ends the stream (its download is over): nothing is playing any more, and the window says so.
    std::thread([] { StreamDownloadProc(nullptr, 0, nullptr); }).join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Label("L1"), "");
    EXPECT_EQ(Label("L2"), "not playing");
    EXPECT_EQ(Label("L3"), "");
}

// A station's title and answer lines come in UTF-8 or in its Windows code
// page; the window shows them as the station meant them.
TEST_F(StatusWindowTest, TheStationsTextsReadAsUtf8WhenTheyAreElseAsLatin1)
{
    const struct {
        QByteArray title;
        QByteArray line;
        QString shownTitle;
        QString shownLine;
    } cases[] = {
        {"Canci\xC3\xB3n", "icy-name:Radio Prueba \xC3\xB1", QStringLiteral(u"Canción"),
         QStringLiteral(u"icy-name:Radio Prueba ñ")},
        {"Canci\xF3n", "icy-name:Radio Prueba \xF1", QStringLiteral(u"Canción"),
         QStringLiteral(u"icy-name:Radio Prueba ñ")},
        {"Caf\xC3\xA9 \xE9t\xE9", "ICY 200 OK", QStringLiteral(u"CafÃ© été"), QStringLiteral("ICY 200 OK")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QByteArray meta = "StreamTitle='" + c.title + "';";
        std::thread library([&] {
            MetaSyncProc(0, 0, reinterpret_cast<std::uintptr_t>(meta.constData()), nullptr);
            StreamDownloadProc(c.line.constData(), 0, nullptr);
        });
        library.join();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Label("L1"), c.shownTitle);
        EXPECT_EQ(Label("L3"), c.shownLine);
    }
}

// Records the codes the window receives, and their texts, in order.
class CodeRecorder : public QObject {
public:
    std::vector<int> codes;
    QStringList texts;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != static_cast<QEvent::Type>(WM_STREAMSTATUS))
            return false;
        const auto* message = static_cast<WindowMessageEvent*>(event);
        codes.push_back(static_cast<int>(message->WParam()));
        texts << message->Text();
        return false;
    }
};

// A station may send a new title with every few bytes of audio, far faster than the window can show them: titles
// that come one after the other wait as one message, which shows the newest of them, so what waits for the window
// stays small whatever the station sends. A message between titles keeps its place.
TEST_F(StatusWindowTest, TitlesFasterThanTheWindowShowsThemWaitAsOneMessage)
{
    CodeRecorder recorder;
    window.installEventFilter(&recorder);
    std::thread library([] {
        for (int i = 0; i < 1000; ++i) {
            const QByteArray meta = "StreamTitle='Song " + QByteArray::number(i) + ' ' + QByteArray(4000, 'x') + "';";
            MetaSyncProc(0, 0, reinterpret_cast<std::uintptr_t>(meta.constData()), nullptr);
        }
        StreamDownloadProc(nullptr, 0, nullptr); // the station ends the stream
        MetaSyncProc(0, 0, reinterpret_cast<std::uintptr_t>("StreamTitle='Next';"), nullptr);
    });
    library.join();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(recorder.codes, (std::vector<int>{StreamStatusTitle, StreamStatusEnded, StreamStatusTitle}));
    EXPECT_TRUE(recorder.texts[0].startsWith("Song 999 "));
    EXPECT_EQ(Label("L1"), "Next");
}

TEST_F(StatusWindowTest, ARealStreamStartShowsItsCodesAndItsEnd)
{
    audiotest::OpenTestDevice();
    streamtest::IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    CodeRecorder recorder;
    window.installEventFilter(&recorder);
    Channels[2].ItemIndex = 1;
    int length = 0;
    QString error;
    bool finished = false;
    ASSERT_TRUE(PlayURLWithStatus(2, server.Url(), -1, length, error, [&](bool ok, int, const QString&) {
        EXPECT_TRUE(ok);
        finished = true;
    }));
    ASSERT_TRUE(audiotest::WaitFor([&] { return finished; }));
    EXPECT_EQ(Label("L2"), "Test Station");
    EXPECT_EQ(Label("L3"), "bitrate: 128");
    ASSERT_TRUE(server.SetTitle("Artist - Song"));
    ASSERT_TRUE(audiotest::WaitFor([&] {
        audiotest::RunFor(0.05);
        return Label("L1") == "Artist - Song";
    }));
    // The station goes off the air: the window no longer claims a song plays.
    server.Stop();
    EXPECT_TRUE(audiotest::WaitFor([&] {
        audiotest::RunFor(0.05);
        return Label("L2") == "not playing";
    }));
    EXPECT_EQ(Label("L1"), "");
    ChannelStopBoth(2);
    BassStreamFree(GetChannelStream(2));
    // The answer's first line, the buffering, the station and its bit rate (in the answer's order), then the title.
    auto first = [&](int code) { return std::find(recorder.codes.begin(), recorder.codes.end(), code); };
    ASSERT_NE(first(8), recorder.codes.end());
    ASSERT_NE(first(2), recorder.codes.end());
    EXPECT_LT(first(8), first(2));
    EXPECT_LT(first(2), first(3));
    EXPECT_LT(first(2), first(4));
    EXPECT_LT(first(3), first(7));
    EXPECT_LT(first(4), first(7));
}

} // namespace
