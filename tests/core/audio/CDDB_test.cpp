// The CDDB client against a CDDB server played by a QTcpServer on 127.0.0.1.

#include "core/audio/AudioCD.h"
#include "core/audio/CDDBClient.h"
#include "core/uOptions.h"
#include "tests/core/audio/CddbServer.h"
#include "tests/core/audio/fuzz/CDDBAnswerExercise.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// A 211 list with two lines and the closing dot, so the client must keep both as matches.
const QByteArray QueryReply =
    "211 Found inexact matches, list follows (until terminating `.')\r\n"
    "rock 06000502 Test Artist / Test Album\r\n"
    "misc 06000503 Other Artist / Other Album\r\n"
    ".\r\n";
// DYEAR has five digits to show the cut to four; TTITLE1 comes twice, its first part ending in a
// space, so joining gives "Guest / Second Song"; "AC/DC" has a slash without spaces around it.
const QByteArray ReadReply =
    "210 rock 06000502 CD database entry follows (until terminating `.')\r\n"
    "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t300\r\n#\r\n"
    "# Disc length: 7 seconds\r\n#\r\n"
    "# Generated: Sat Dec 12 2026 by the test server\r\n"
    "DISCID=06000502\r\n"
    "DTITLE=Test Artist / Test Album\r\n"
    "DYEAR=19999\r\n"
    "DGENRE=Rock\r\n"
    "TTITLE0=First Song\r\n"
    "TTITLE1=Guest / Second \r\n"
    "TTITLE1=Song\r\n"
    "TTITLE2=AC/DC Cover\r\n"
    "EXTD=\r\n"
    ".\r\n";

// The reply is picked by the cmd in the request target; any other request gets a 500, so a wrong
// request shows up as a failure of the client.
QByteArray ByCommand(const QByteArray& target)
{
    if (target.contains("cmd=cddb+query+"))
        return CddbOk(QueryReply);
    if (target.contains("cmd=cddb+read+"))
        return CddbOk(ReadReply);
    return "HTTP/1.0 500 Server Error\r\n\r\n";
}

// Polls in slices of 10 ms while running events, because client and server both work on this
// thread's event loop; returns false once boundMs has passed.
template <typename Check>
bool WaitFor(Check check, int boundMs = 5000)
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

// One request of the client, waited for.
struct Outcome {
    // Tells "no reply yet" from a reply that failed.
    bool done = false;
    bool ok = false;
    QString error;
};

// The connection is single shot, so a later Read on the same client does not overwrite this
// outcome. The wait is the client's timeout plus 3000 ms, so the client's own timeout fires first.
Outcome Query(Tcddbinfo& client, int port, int timeoutMs = 5000)
{
    Outcome outcome;
    QObject::connect(
        &client, &Tcddbinfo::Replied, &client,
        [&outcome](bool ok, const QString& error) {
            outcome = {true, ok, error};
        },
        Qt::SingleShotConnection);
    client.SetTimeout(timeoutMs);
    client.Query(QStringLiteral("http://127.0.0.1:%1").arg(port), "06000502 2 150 300 7", "zelmar@localhost", "Zelmar",
                 "1");
    EXPECT_TRUE(WaitFor([&] { return outcome.done; }, timeoutMs + 3000));
    return outcome;
}

TEST(CDDBClient, AQueryAndAReadGiveTheMatchesAndTheAlbum)
{
    CddbServer server(ByCommand);
    Tcddbinfo client;
    const Outcome queried = Query(client, server.Port());
    ASSERT_TRUE(queried.ok) << queried.error.toStdString();
    ASSERT_EQ(client.MatchCount(), 2);
    EXPECT_EQ(client.GetMatch(0), "rock 06000502 Test Artist / Test Album");
    EXPECT_EQ(client.GetMatch(1), "misc 06000503 Other Artist / Other Album");
    ASSERT_EQ(server.targets.size(), 1);
    // The query string's spaces become "+", the e-mail is split at "@" into two hello fields and
    // the quotes around the program name are percent-encoded.
    EXPECT_EQ(server.targets[0],
              "/~cddb/cddb.cgi?cmd=cddb+query+06000502+2+150+300+7"
              "&hello=zelmar+localhost+%22Zelmar%22+1&proto=5");

    Outcome read;
    // A second connection, since the single-shot one of Query is already gone; Read(0) asks for
    // the first match, "rock 06000502".
    QObject::connect(&client, &Tcddbinfo::Replied, &client, [&read](bool ok, const QString& error) {
        read = {true, ok, error};
    });
    client.Read(0);
    ASSERT_TRUE(WaitFor([&] { return read.done; }));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(server.targets.value(1),
              "/~cddb/cddb.cgi?cmd=cddb+read+rock+06000502"
              "&hello=zelmar+localhost+%22Zelmar%22+1&proto=5");
    TCDDBAlbum album;
    client.GetAlbum(album);
    EXPECT_EQ(album.Title, "Test Album");
    EXPECT_EQ(album.Year, "1999") << "cut to the field's four characters";
    EXPECT_EQ(album.Genre, "Rock");
    EXPECT_EQ(album.DiscLength, "7");
    EXPECT_EQ(album.Generated, "Sat Dec 12 2026 by the test server");
    // A track title without " / " takes the artist from DTITLE; the joined "Guest / Second Song"
    // splits into the artist Guest and the title "Second Song".
    EXPECT_EQ(album.TrackArtists, QVector<QString>({"Test Artist", "Guest", "Test Artist"}));
    EXPECT_EQ(album.TrackTitles, QVector<QString>({"First Song", "Second Song", "AC/DC Cover"}))
        << "a title continued on a second line is joined; a slash inside a name is no separator";
    QStringList reply;
    client.GetFullReply(reply);
    EXPECT_TRUE(reply.contains("Connected."));
    EXPECT_TRUE(reply.contains("DTITLE=Test Artist / Test Album"));
    // ReadReply ends in "\r\n", so the list ends with one empty line.
    EXPECT_EQ(reply.last(), "") << "the text after the last line feed stands as one empty line";
}

// Each body comes inside a successful HTTP answer, so the query succeeds even for garbage or an
// empty body and only the match count differs: a 200 line gives one match, a 202 none, a list
// without the closing dot still two.
TEST(CDDBClient, RepliesWithoutMatchesAndSplittingRules)
{
    const struct {
        const char* name;
        QByteArray body;
        int matches;
    } cases[] = {
        {"exact match", "200 rock 06000502 Artist / Album\r\n", 1},
        {"no match", "202 No match for disc ID 06000502.\r\n", 0},
        {"list cut short", "211 Found inexact matches\r\nrock 1 A / B\r\nrock 2 C / D\r\n", 2},
        {"garbage", "<html>Gateway</html>", 0},
        {"empty body", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CddbServer server([&c](const QByteArray&) { return CddbOk(c.body); });
        Tcddbinfo client;
        ASSERT_TRUE(Query(client, server.Port()).ok);
        EXPECT_EQ(client.MatchCount(), c.matches);
    }
    // "\r\n" and "\n" both end a line; the piece after the last line feed, "c" here, comes out as
    // one empty line.
    EXPECT_EQ(SplitCDDBReply("a\r\nb\nc"), QStringList({"a", "b", ""}));
    // Part 1 is the text before " / " and part 2 the text after; without the separator part 1 is
    // empty and part 2 is the whole text.
    EXPECT_EQ(SplitArtistTitle("Artist / Album", 1), "Artist");
    EXPECT_EQ(SplitArtistTitle("Artist / Album", 2), "Album");
    EXPECT_EQ(SplitArtistTitle("Album", 1), "");
    EXPECT_EQ(SplitArtistTitle("Album", 2), "Album");
}

// Each case runs with a 500 ms timeout and must end within 2000 ms: the "cut short" answer
// promises 500 bytes in Content-Length but sends fewer and closes, and the empty answer leaves the
// client to its read timeout.
TEST(CDDBClient, FailedRequestsEndWithTheirErrorInTime)
{
    const struct {
        const char* name;
        CddbServer::Answer answer;
        const char* error;
    } cases[] = {
        {"HTTP error", [](const QByteArray&) { return QByteArray("HTTP/1.0 404 Not Found\r\n\r\n"); },
         "HTTP/1.0 404 Not Found"},
        {"cut short",
         [](const QByteArray&) {
             return QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n210 rock 1 entry\r\nDTITLE=A");
         },
         "Connection closed gracefully."},
        {"never answers", [](const QByteArray&) { return QByteArray(); }, "Read timed out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CddbServer server(c.answer);
        Tcddbinfo client;
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = Query(client, server.Port(), 500);
        EXPECT_TRUE(outcome.done);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_LT(clock.elapsed(), 2000);
    }
    Tcddbinfo client;
    // The probe listens on a free port and is destroyed when the lambda returns, so nothing
    // listens there any more and the connection is refused; only a non-empty error text is
    // required, not its wording.
    const Outcome refused = Query(client, [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return int(probe.serverPort());
    }());
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
}

// ---- hostile answers ------------------------------------------------------------------------------------------

QByteArray Lines(const char* format, int count)
{
    // Each copy of format gets "%d" replaced by its index: Lines("211 %d\r\n", 2) gives "211
    // 0\r\n211 1\r\n".
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QByteArray(format).replace("%d", QByteArray::number(i));
    return lines;
}

// Each answer is read in a child process bounded in time and memory first: a reading that grows without end (as
// ten thousand "211" lines once did, by gigabytes a second) fails the test instead of eating the machine. Only then
// is it read here and its results looked at.
TEST(CDDBHostileAnswers, EveryAnswerIsReadAtOnceWithOneMatchPerListLine)
{
    // A case with Unchecked skips the exact match count but still has to keep every bound below.
    constexpr int Unchecked = -1;
    const QByteArray tenThousand211 = Lines("211 %d\r\n", 10000);
    std::vector<std::tuple<QString, QByteArray, int>> answers = {
        {"ten thousand 211 lines without the closing dot", tenThousand211, int(MaxCDDBMatches)},
        {"lists inside a list", "211 inexact\r\nrock 1 A / B\r\n210 rock 2 entry\r\nrock 3 C / D\r\n.\r\n", 3},
        {"two lists", "211 a\r\nrock 1 A\r\n.\r\n211 b\r\nrock 2 B\r\n.\r\n", 2},
        {"exact matches beyond the bound", Lines("200 rock %d A / B\r\n", 5000), int(MaxCDDBMatches)},
        {"a megabyte of line feeds", QByteArray(1 << 20, '\n'), 0},
        {"a hundred thousand track titles", Lines("TTITLE%d=x\n", 100000), 0},
        {"a megabyte line", "211 a\r\n" + QByteArray(1 << 20, 'x') + "\r\n", 1},
        {"60 KB of random bytes", RandomBytes(60 * 1024, 44), Unchecked},
    };
    // The fuzz target's corpus: every input that once mattered to it.
    const QDir corpus(QStringLiteral(ZELMAR_CDDB_CORPUS));
    // Each file of the corpus folder is read whole and added as one more case with an unchecked
    // count.
    for (const QString& name : corpus.entryList(QDir::Files)) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        answers.emplace_back("corpus " + name, file.readAll(), Unchecked);
    }
    // The table above has 8 cases, so at least 16 means the corpus added at least 8 files.
    EXPECT_GE(answers.size(), 16u) << "the corpus is there";
    for (const auto& [name, body, matches] : answers) {
        SCOPED_TRACE(name.toStdString());
        const QString fault = RunInBoundedChild([&body] { CDDBAnswerExercise::Exercise(body); });
        // An answer that failed in the child is not read again in this process.
        if (!fault.isEmpty()) {
            ADD_FAILURE() << qPrintable(fault);
            continue;
        }
        const CDDBAnswerExercise::Reading reading = CDDBAnswerExercise::Read(body);
        if (matches != Unchecked) {
            EXPECT_EQ(reading.matches.size(), matches);
        }
        EXPECT_LE(reading.matches.size(), MaxCDDBMatches);
        // The reply holds at most MaxCDDBReplyLines lines plus the empty line after the last line
        // feed.
        EXPECT_LE(reading.reply.size(), MaxCDDBReplyLines + 1) << "the lines and the empty line that ends them";
        EXPECT_LE(reading.album.TrackTitles.size(), MaxCDDBReplyLines);
        qsizetype longest = 0;
        for (const QString& line : reading.report)
            longest = qMax(longest, line.size());
        // Every line of the report is cut to MaxCDDBLineLength, which the megabyte line would
        // otherwise exceed.
        EXPECT_LE(longest, MaxCDDBLineLength);
    }
    const CDDBAnswerExercise::Reading nested =
        CDDBAnswerExercise::Read("211 inexact\r\nrock 1 A / B\r\n210 rock 2 entry\r\nrock 3 C / D\r\n.\r\n");
    // A "210" line inside a 211 list is taken as one more match, which is why that case counts
    // three.
    EXPECT_EQ(nested.matches.join(" | ").toStdString(), "rock 1 A / B | 210 rock 2 entry | rock 3 C / D");
}

// ---- the report of a disc -----------------------------------------------------------------------------------

QStringList Report(const QString& path, int port, QString& cddbId, QString& error)
{
    // GetCDDBInfo reads the server from the global Options, so both are set before each report.
    Options.CddbServer = QStringLiteral("127.0.0.1");
    Options.CddbPort = port;
    QString cddb2Id;
    QStringList lines;
    bool done = false;
    GetCDDBInfo(path, cddbId, cddb2Id, [&](const QStringList& report, const QString& text) {
        lines = report;
        error = text;
        done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    return lines;
}

TEST(CDDBReport, TheReportOfADiscListsMatchesAlbumTracksAndTheFullReply)
{
    QTemporaryDir dir;
    ASSERT_TRUE(MakeTwoTrackDisc(dir.path()));
    CddbServer server(ByCommand);
    QString cddbId, error;
    // MakeTwoTrackDisc writes disc.cue into the folder; the track is named after the cue file with
    // ":/TRACK01.CDA".
    const QStringList lines = Report(dir.filePath("disc.cue") + ":/TRACK01.CDA", server.Port(), cddbId, error);
    EXPECT_EQ(cddbId, "06000502 2 150 300 7");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The rule is 33 dashes, between the matches and the album and again before the full reply.
    const QString rule(33, QLatin1Char('-'));
    const QStringList head = {"rock 06000502 Test Artist / Test Album",
                              "misc 06000503 Other Artist / Other Album",
                              rule,
                              "",
                              "   Album: Test Album",
                              "   Genre: Rock",
                              "   Generated: Sat Dec 12 2026 by the test server",
                              "   DiscLength: 7",
                              "   Year: 1999",
                              "   Artist - Title: ",
                              "      1. Test Artist - First Song",
                              "      2. Guest - Second Song",
                              "      3. Test Artist - AC/DC Cover",
                              "",
                              "",
                              rule,
                              "Full information:",
                              ""};
    ASSERT_GT(lines.size(), head.size());
    EXPECT_EQ(lines.mid(0, head.size()), head);
    EXPECT_TRUE(lines.mid(head.size()).contains("TTITLE0=First Song"));
    // Two requests, the query and then the read of the first match, which fills the album part of
    // the report.
    EXPECT_EQ(server.targets.size(), 2);
}

TEST(CDDBReport, NoMatchGivesTheNoInfoLineAndAnHttpFailureGoesToTheCaller)
{
    QTemporaryDir dir;
    ASSERT_TRUE(MakeTwoTrackDisc(dir.path()));
    const QString path = dir.filePath("disc.cue") + ":/TRACK01.CDA";
    QString cddbId, error;
    {
        // Held in its own block so this server is gone before the second one starts.
        CddbServer server([](const QByteArray&) { return CddbOk("202 No match for disc ID 06000502.\r\n"); });
        EXPECT_EQ(Report(path, server.Port(), cddbId, error), QStringList({"No CDDB info."}));
        EXPECT_TRUE(error.isEmpty());
    }
    CddbServer server([](const QByteArray&) { return QByteArray("HTTP/1.0 503 Service Unavailable\r\n\r\n"); });
    // An HTTP failure yields no report lines at all; the status line of the answer goes to the
    // caller as the error.
    EXPECT_TRUE(Report(path, server.Port(), cddbId, error).isEmpty());
    EXPECT_EQ(error, "HTTP/1.0 503 Service Unavailable");
}

} // namespace
