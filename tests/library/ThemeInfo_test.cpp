// The file information window: the report of a file by its kind, and the
// station's own information edited, saved and read back.

#include "core/Program.h"
#include "core/audio/CDDBAnswer.h"
#include "core/media/MediaFileTypes.h"
#include "core/media/OFileData.h"
#include "core/uOptions.h"
#include "library/ThemeInfoReport.h"
#include "library/UThemeInfo.h"
#include "tests/core/audio/CddbServer.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/ManualTime.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <optional>

namespace {

// The section headings of a report, in order.
std::string Sections(const QStringList& lines)
{
    // A heading is any line that starts neither with a space nor a dash. Detail lines start with
    // three spaces and separators with dashes. For an MP3 the headings join to "FILE|THEMA|MPEG".
    QStringList headings;
    for (const QString& line : lines)
        if (!line.startsWith(' ') && !line.startsWith('-'))
            headings << line;
    return headings.join('|').toStdString();
}

// The file data is built from the path alone, with fixed constructor values, so no file has to
// exist on disk. Only the kind code is set afterwards.
TOFileData Described(const QString& path, quint8 type)
{
    TOFileData file(ExtractFileName(path), path, 1234, false);
    file.TypeCode = type;
    return file;
}

TEST(ThemeInfoReport, SectionsFollowTheKindOfFile)
{
    const QDateTime modified(QDate(2026, 3, 4), QTime(10, 20, 30));
    const struct {
        const char* path;
        quint8 type;
        const char* sections;
    } cases[] = {
        {"/m/a.mp3", ftMP3, "FILE|THEMA|MPEG"},
        {"/m/a.wav", ftWAV, "FILE|THEMA"},
        {"/dev/sr0/Track03.cda", ftCDTrack, "FILE|THEMA|CDA"},
        {"/m/clip.avi", ftAVI, "FILE|VIDEO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sections(ThemeInfoLines(Described(c.path, c.type), modified)), c.sections) << c.path;
}

TEST(ThemeInfoReport, LinesCarryTheFileTagsAndFrames)
{
    TOFileData mp3 = Described("/music/song.mp3", ftMP3);
    mp3.Size = 4096000;
    // 3725 seconds is 3600 + 120 + 5, which the report shows as "1:02:05".
    mp3.Duration = 3725;
    mp3.BitRate = 128;
    mp3.Title = "Song";
    mp3.Track = 7;
    mp3.SampleRate = 44100;
    mp3.Frames = 142000;
    const QStringList lines = ThemeInfoLines(mp3, QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    // The report opens with a separator of 46 dashes, followed by the FILE heading.
    const QString separator(46, '-');
    EXPECT_EQ(lines[0], separator);
    EXPECT_EQ(lines[1], "FILE");
    EXPECT_EQ(lines[2], "   Name: /music/song.mp3");
    EXPECT_EQ(lines[3], "   Size: 4096000 bytes");
    EXPECT_EQ(lines[4], "   Path: /music/");
    EXPECT_EQ(lines[5], "   Extension: .mp3");
    // Only the label of the creation line is checked, not the time text after it.
    EXPECT_TRUE(lines[7].startsWith("   Creation: ")) << qPrintable(lines[7]);
    EXPECT_TRUE(lines.contains("   Duration: 1:02:05"));
    EXPECT_TRUE(lines.contains("   BitRate: 128 KHz"));
    EXPECT_TRUE(lines.contains("   Title: Song"));
    EXPECT_TRUE(lines.contains("   Track: 7"));
    EXPECT_TRUE(lines.contains("   SampleRate: 44100 Hz"));
    EXPECT_TRUE(lines.contains("   Frames: 142000"));

    TOFileData track = Described("/dev/sr0/Track03.cda", ftCDTrack);
    track.Track = 2;
    track.CddbId = "2a09e804";
    const QStringList cd = ThemeInfoLines(track, QDateTime());
    EXPECT_TRUE(cd.contains("   Track: 3")); // the index a listener counts from 1
    // The v.2 line is last and has an empty value; the stored id appears only on the v.1 line.
    EXPECT_EQ(cd.last(), "   CDDB v.2: ");
    EXPECT_TRUE(cd.contains("   CDDB v.1: 2a09e804"));
}

class ThemeInfoWindowTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    // Fixed clock time. The "now" button of the window stamps 9:30:15, which the restart test
    // looks for.
    ManualTime time{QDateTime(QDate(2026, 5, 17), QTime(9, 30, 15))};
    std::optional<ScopedProgram> program;
    QString song;
    std::unique_ptr<TOFileData> file;

    void SetUp() override
    {
        // The program is built locally so its Clock can point at the manual time before it moves
        // into the scoped holder.
        Program p;
        p.Clock = &time;
        program.emplace(std::move(p));
        song = folder.FilePath("song.wav");
        // A real WAV is written because CreateFromPath reads the file from disk.
        ASSERT_TRUE(MakeTone(song, 1, 44100, 2, 440, {"-b", "16"}));
        file = TOFileData::CreateFromPath(song, true);
    }

    template <typename W>
    static W* Control(const QWidget& window, const char* name)
    {
        W* w = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QLineEdit* Edit(const QWidget& window, const char* name) { return Control<QLineEdit>(window, name); }
    // Clicking BClose is what saves; Escape closes without saving.
    static void Ok(const QWidget& window) { Control<QPushButton>(window, "BClose")->click(); }
};

TEST_F(ThemeInfoWindowTest, EditedInformationIsSavedAndReadBackAfterARestart)
{
    {
        // The window lives only in this block. The second window below can then see only what
        // reached the disk.
        TFThemeInfo window;
        window.ShowFileInfo(*file);
        window.show();
        EXPECT_EQ(Control<QTabWidget>(window, "PCInfo")->currentIndex(), 0);
        // Tab 2 is one of the CD pages, hidden for any file that is not a CD track.
        EXPECT_FALSE(Control<QTabWidget>(window, "PCInfo")->isTabVisible(2)); // no CD pages for a WAV
        EXPECT_TRUE(Control<QPlainTextEdit>(window, "MGeneralInformation")->toPlainText().contains("THEMA"));
        Edit(window, "ECommercial")->setText("Bakery Ltd");
        Edit(window, "ECategory")->setText("Ads");
        Edit(window, "EBMP")->setText("/pics/bakery.bmp");
        Control<QCheckBox>(window, "CBBlocked")->setChecked(true);
        Control<QPlainTextEdit>(window, "MComments")->setPlainText("first\nsecond");
        // Stamps the begin date from the program clock, which is the manual time set in the
        // fixture.
        Control<QPushButton>(window, "BNowBegin")->click();
        Ok(window);
        EXPECT_FALSE(window.isVisible());
    }
    // The save raised no message box.
    EXPECT_TRUE(boxes.Texts().isEmpty());
    TFThemeInfo restarted;
    restarted.ShowFileInfo(*TOFileData::CreateFromPath(song, true));
    EXPECT_EQ(Edit(restarted, "ECommercial")->text(), "Bakery Ltd");
    EXPECT_EQ(Edit(restarted, "ECategory")->text(), "Ads");
    EXPECT_EQ(Edit(restarted, "EBMP")->text(), "/pics/bakery.bmp");
    EXPECT_TRUE(Edit(restarted, "EBeginDateTime")->text().contains("9:30:15"))
        << qPrintable(Edit(restarted, "EBeginDateTime")->text());
    EXPECT_TRUE(Control<QCheckBox>(restarted, "CBBlocked")->isChecked());
    EXPECT_EQ(Control<QPlainTextEdit>(restarted, "MComments")->toPlainText(), "first\nsecond");
}

TEST_F(ThemeInfoWindowTest, EscapeSavesNothingAndOkSavesEvenWithoutChanges)
{
    TFThemeInfo window;
    window.ShowFileInfo(*file);
    window.show();
    Edit(window, "ECategory")->setText("Ads");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape hides the window, and no sidecar "song.wav.zmr" appears next to the file.
    QCoreApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(QFileInfo::exists(song + ".zmr"));

    window.ShowFileInfo(*file);
    window.show();
    // Reopened, the unsaved edit is gone, because the fields are loaded again from the file.
    EXPECT_EQ(Edit(window, "ECategory")->text(), "");
    Ok(window);
    // OK writes the sidecar even though nothing was changed since it opened.
    EXPECT_TRUE(QFileInfo::exists(song + ".zmr"));
}

TEST_F(ThemeInfoWindowTest, ASidecarThatCannotBeWrittenIsReportedAndTheEditsStay)
{
    // The sidecar has a [main] section and CRLF line ends. It is made read-only for its owner, so
    // the later write fails.
    folder.WriteFile("song.wav.zmr", "[main]\r\ncategory=Kept\r\n");
    ASSERT_TRUE(QFile::setPermissions(song + ".zmr", QFile::ReadOwner));
    TFThemeInfo window;
    window.ShowFileInfo(*file);
    window.show();
    EXPECT_EQ(Edit(window, "ECategory")->text(), "Kept");
    Edit(window, "ECategory")->setText("Changed");
    Ok(window);
    // The failed write gives exactly one box, the window stays open with the edit in it, and the
    // file keeps its old bytes.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("could not be saved")) << qPrintable(boxes.Texts()[0]);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Edit(window, "ECategory")->text(), "Changed");
    EXPECT_EQ(folder.ReadFile("song.wav.zmr"), "[main]\r\ncategory=Kept\r\n");
}

TEST_F(ThemeInfoWindowTest, ASidecarThatIsNoTextIsReportedAndNeverReplaced)
{
    // Sixteen binary bytes, some of them zero. The explicit length keeps the bytes past the first
    // zero, which a C string would cut off.
    const QByteArray binary("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16);
    folder.WriteFile("song.wav.zmr", binary);
    TFThemeInfo window;
    window.ShowFileInfo(*file);
    // The first box comes from ShowFileInfo, before the window is shown.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("not a text file")) << qPrintable(boxes.Texts()[0]);
    window.show();
    Edit(window, "ECategory")->setText("Ads");
    Ok(window);
    // OK then raises a second box and writes nothing over the binary sidecar.
    EXPECT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(folder.ReadFile("song.wav.zmr"), binary);
}

TEST_F(ThemeInfoWindowTest, OnlyACDTrackShowsTheDiscPages)
{
    TFThemeInfo window;
    // A CD track needs no file on disk here. Its kind code alone makes tabs 2 and 3 visible.
    window.ShowFileInfo(Described("/dev/sr0/Track01.cda", ftCDTrack));
    window.show();
    auto* pages = Control<QTabWidget>(window, "PCInfo");
    EXPECT_TRUE(pages->isTabVisible(2));
    EXPECT_TRUE(pages->isTabVisible(3));
    EXPECT_TRUE(Control<QPlainTextEdit>(window, "MGeneralInformation")->toPlainText().contains("CDA"));
}

// The CDDB page of a CD track over a CDDB server on 127.0.0.1 that answers every request with ten thousand lines
// beginning with "211" and no closing dot: the page shows the first matches and the server's lines, bounded, and
// the window goes on. Window and server run in a child process bounded in time and memory: a report that grows
// without end (it once took gigabytes in seconds, and the whole program with it) fails the test instead of eating
// the machine.
TEST_F(ThemeInfoWindowTest, AHostileCDDBAnswerShowsABoundedReport)
{
    ASSERT_TRUE(MakeTwoTrackDisc(folder.Path()));
    // The track is addressed by a path inside the disc image just made in the temporary folder.
    const TOFileData track = Described(folder.FilePath("disc.cue") + ":/TRACK01.CDA", ftCDTrack);
    QByteArray answer;
    // The answer is 10000 lines from "211 0" to "211 9999", each ending in CRLF.
    for (int i = 0; i < 10000; ++i)
        answer += "211 " + QByteArray::number(i) + "\r\n";
    // The helper reports on stderr and ends the child with _exit(1), which skips destructors. The
    // parent learns of the fault from the child's exit.
    const auto failed = [](const QString& why) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        ::_exit(1);
    };
    // The lambda runs in the bounded child, and RunInBoundedChild returns an empty text when the
    // child succeeds.
    const QString fault = RunInBoundedChild([&] {
        CddbServer server([&answer](const QByteArray&) { return CddbOk(answer); });
        Options.CddbServer = QStringLiteral("127.0.0.1");
        Options.CddbPort = server.Port();
        TFThemeInfo window;
        window.ShowFileInfo(track);
        window.show();
        Control<QTabWidget>(window, "PCInfo")->setCurrentIndex(2);
        const auto* report = Control<QPlainTextEdit>(window, "MCDDBInformation");
        if (!RunEventsUntil([&] { return !report->toPlainText().isEmpty(); }, 20000))
            failed(QStringLiteral("no report"));
        const QStringList lines = report->toPlainText().split(QLatin1Char('\n'));
        if (lines.value(0) != QStringLiteral("211 1") || lines.value(MaxCDDBMatches - 1) != QStringLiteral("211 100"))
            failed(QStringLiteral("the report begins with: ") + lines.mid(0, 3).join(QStringLiteral(" | ")));
        // The line cap is the matches plus twice the reply-line cap plus 100 lines of slack.
        if (lines.size() > MaxCDDBMatches + 2 * MaxCDDBReplyLines + 100)
            failed(QStringLiteral("the report has %1 lines").arg(lines.size()));
        // The server must have been asked exactly twice.
        if (server.targets.size() != 2)
            failed(QStringLiteral("%1 requests").arg(server.targets.size()));
    });
    EXPECT_TRUE(fault.isEmpty()) << qPrintable(fault);
}

} // namespace
