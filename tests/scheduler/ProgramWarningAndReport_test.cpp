// The warning box ahead of a program, on the test's clock, and the schedule
// report for a range of dates, as lines and in its window.

#include "core/media/PlaylistItems.h"
#include "core/uLanguage.h"
#include "scheduler/ProgramReport.h"
#include "scheduler/ProgramWarning.h"
#include "scheduler/uProgramationInform.h"
#include "scheduler/uProgramationMain.h"
#include "scheduler/uProgramationMsg.h"
#include "tests/scheduler/SchedulerTestRig.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace schedtest;

namespace {

// As in the editor tests, the Wednesday that MarchWall(18, ...) times fall on.
const QDate Wednesday = TestWednesday;

TEST(ProgramWarning, TheFourLinesNameTheProgramAndItsStart)
{
    const Appointment news =
        NewAppointment(WallTime(QDate(2006, 3, 15), QTime(10, 30)), WallTime(QDate(2006, 3, 15), QTime(11, 0)), "News");
    // English abbreviates March as "Mar". The second line reads hour:minute, then day/month/year.
    EXPECT_EQ(ProgramWarningTexts(news, QLocale(QLocale::English)),
              QStringList({"PROGRAM EMITION WARNING:", "At 10:30 15/Mar/2006",
                           "the next program will be emited:", "\"News\""}));
    // Spain's Spanish shows the month as that locale abbreviates it, with the rest of the line in
    // the same form.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    EXPECT_EQ(ProgramWarningTexts(news, spanish)[1],
              "At 10:30 15/" + spanish.monthName(3, QLocale::ShortFormat) + "/2006")
        << "the month as the locale abbreviates it";
}

class SchedulerWindowsTest : public ::testing::Test {
protected:
    // The clock starts at 10:00 on the Wednesday, ahead of the programs the tests add.
    SchedulerRig rig{QDateTime(Wednesday, QTime(10, 0), Madrid)};
    MessageBoxRecorder boxes;
    std::unique_ptr<TFProgramationMsg> warning;
    std::unique_ptr<TFProgramationInform> report;
    std::unique_ptr<TFProgramationMain> window;

    void SetUp() override
    {
        rig.folder.CopyProgramDataFile("english.lng");
        Options.Language = "english";
        TitlePrefix = "Zelmar Professional";
        // Both windows are made by the test and handed to the program, so the schedule's warning
        // and the window's report button show these.
        warning = std::make_unique<TFProgramationMsg>();
        report = std::make_unique<TFProgramationInform>();
        TheProgram().FProgramationMsg = warning.get();
        TheProgram().FProgramationInform = report.get();
        window = std::make_unique<TFProgramationMain>();
        window->show();
        QCoreApplication::sendPostedEvents();
    }

    void TearDown() override
    {
        // The window goes before the program's pointers are cleared. The two windows themselves go
        // with the fixture afterwards.
        window.reset();
        TheProgram().FProgramationMsg = nullptr;
        TheProgram().FProgramationInform = nullptr;
    }

    ScheduleDatabase& Database() { return window->Schedule().Database(); }

    // Saves a program of the given length, items and channel. Lead serves both as the reminder's
    // index and as the program's warning, and the reminder is on only when that index gives a
    // valid moment.
    QString AddProgram(const QDateTime& start, const QString& subject, int lead = 0, qint64 seconds = 300,
                       const QStringList& items = {}, int channel = 1)
    {
        Appointment a = NewAppointment(start, start.addSecs(seconds), subject);
        a.ReminderLeadIndex = lead;
        a.ReminderMoment = ReminderMomentFor(start, lead);
        a.Reminder = a.ReminderMoment.isValid();
        TProgram p = DefaultProgram(a, start.date());
        p.FullDuration = seconds;
        p.Files = items;
        p.ChannelToEmit = channel;
        p.MinutsBefore2Warning = lead;
        EXPECT_EQ(Database().SaveEditedProgram(a, p, true), srNothing);
        return a.EventID;
    }

    // Builds the report over the dates, both ends included, and fails the test if it cannot be
    // built.
    QStringList Report(const QDate& from, const QDate& to)
    {
        QStringList lines;
        EXPECT_TRUE(BuildProgramReport(Database(), from, to, lines));
        return lines;
    }
};

TEST_F(SchedulerWindowsTest, TheWarningComesInTheMinuteOfItsLeadWithTheProgramsTexts)
{
    // Lead 2 is ten minutes, so the warning is due at 10:20.
    AddProgram(MarchWall(18, 10, 30), "News", 2); // ten minutes ahead
    // One second short of 10:20, nothing is shown yet.
    rig.RunUntil(rig.Today(QTime(10, 19, 59)));
    EXPECT_FALSE(warning->isVisible());
    rig.RunUntil(rig.Today(QTime(10, 20, 1)));
    ASSERT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->windowTitle(), "Zelmar Professional - Warning");
    EXPECT_EQ(warning->WarningText(1), "PROGRAM EMITION WARNING:");
    EXPECT_EQ(warning->WarningText(2), "At 10:30 18/" + QLocale().monthName(3, QLocale::ShortFormat) + "/2026");
    EXPECT_EQ(warning->WarningText(3), "the next program will be emited:");
    EXPECT_EQ(warning->WarningText(4), "\"News\"");
    // The box is kept above other windows.
    EXPECT_TRUE(warning->windowFlags() & Qt::WindowStaysOnTopHint);

    // The operator closes it; a second program's warning brings it back with its own texts.
    warning->findChild<QPushButton*>("BOk")->click();
    EXPECT_FALSE(warning->isVisible());
    // Lead 3 is fifteen minutes and lead 1 is five, so both warnings fall at 10:45.
    AddProgram(MarchWall(18, 11, 0), "Sports", 3);
    AddProgram(MarchWall(18, 10, 50), "Weather", 1);
    rig.RunUntil(rig.Today(QTime(10, 45, 1)));
    ASSERT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->WarningText(4), "\"Weather\"") << "of two warnings at once the box shows the last";
}

TEST_F(SchedulerWindowsTest, TheReportListsTheProgramsOfTheRangeInStartOrder)
{
    // Before any program is added, the range gives this single line.
    EXPECT_EQ(Report(Wednesday, Wednesday), QStringList{"No entries"});
    const QString longItem = "/music/" + QString(120, 'x') + ".mp3";
    AddProgram(MarchWall(18, 12, 0), "Noon", 0, 600, {MakeLabelLine("Noon")});
    AddProgram(MarchWall(18, 8, 0), "News", 0, 3600, {"/music/first.mp3", longItem}, 2);
    AddProgram(MarchWall(19, 8, 0), "Tomorrow");
    // One minute before the 17th ends, outside a range of the 18th alone.
    AddProgram(MarchWall(17, 23, 59), "Yesterday");
    // An appointment without a program is counted among all, never listed.
    ASSERT_TRUE(Database().SaveAppointment(NewAppointment(MarchWall(18, 9, 0), MarchWall(18, 9, 5), "Bare")));

    const QStringList lines = Report(Wednesday, Wednesday);
    ASSERT_EQ(lines.size(), 3);
    // 2 programs within the 18th, out of 5 appointments in the schedule with the bare one
    // included.
    EXPECT_EQ(lines[0], "Total find: 2/5 programs.");
    // News at 8:00 comes first though added after Noon. Its items are joined with "; " and cut to
    // 100 characters.
    EXPECT_EQ(lines[1], "   1. \"News\" (chan 2). Begin " + LocaleDateTimeText(MarchWall(18, 8, 0), QLocale())
                            + ". Duration 3600 seconds. Themes " + ("/music/first.mp3; " + longItem).left(100))
        << "the first 100 characters of all the items, on one row";
    EXPECT_EQ(lines[2], "   2. \"Noon\" (chan 1). Begin " + LocaleDateTimeText(MarchWall(18, 12, 0), QLocale())
                            + ". Duration 600 seconds. Themes " + MakeLabelLine("Noon"));
    // The 17th to the 19th takes in Yesterday and Tomorrow as well, 4 of 5.
    EXPECT_EQ(Report(Wednesday.addDays(-1), Wednesday.addDays(1)).first(), "Total find: 4/5 programs.");
    EXPECT_EQ(Report(Wednesday.addDays(1), Wednesday), QStringList{"No entries"}) << "beginning after ending";

    // Eleven programs number themselves right-aligned in four characters.
    for (int i = 0; i < 9; ++i)
        AddProgram(MarchWall(20, 10, i), "More");
    // Nine on the 20th end at "   9. ", three spaces and the number filling four. The 17th to the
    // 20th gives 4 + 9 = 13.
    EXPECT_TRUE(Report(QDate(2026, 3, 20), QDate(2026, 3, 20)).last().startsWith("   9. "));
    EXPECT_TRUE(Report(QDate(2026, 3, 17), QDate(2026, 3, 20)).last().startsWith("  13. "));
}

// In Spanish the report's dates, its lines' and its fields', are Spanish.
TEST_F(SchedulerWindowsTest, TheReportsDatesAreInTheLanguageSet)
{
    rig.folder.CopyProgramDataFile("espanol.lng");
    Options.Language = "espanol";
    const QDateTime noon = MarchWall(18, 12, 0);
    AddProgram(noon, "Noon");
    // The report window is opened after the language changed, so its date field and labels follow
    // Spanish.
    window->findChild<QPushButton*>("BInforme")->click();
    ASSERT_TRUE(report->isVisible());
    auto* from = report->findChild<QDateEdit*>("DTPBeginningDate");
    EXPECT_EQ(from->text(), "18/03/2026");
    EXPECT_EQ(report->findChild<QLabel*>("LBeginningDate")->text(), "Desde");
    report->findChild<QPushButton*>("BRefresh")->click();
    auto* list = report->findChild<QListWidget*>("LBMemo");
    ASSERT_EQ(list->count(), 2);
    const QString spanishStart = LocaleDateTimeText(noon, LanguageLocale("espanol"));
    EXPECT_TRUE(list->item(1)->text().contains(". Begin " + spanishStart + ". "))
        << qPrintable(list->item(1)->text()) << " has no " << qPrintable(spanishStart);
    report->close();
    // The language is shared, so English is put back for later tests.
    Options.Language = "english";
}

TEST_F(SchedulerWindowsTest, TheReportWindowListsOnRefreshAndForgetsItsListOnClosing)
{
    // Three items, well under 100 characters, so all of them show.
    AddProgram(MarchWall(18, 12, 0), "Noon", 0, 300, {"/music/one.mp3", "/music/two.mp3", "/music/three.mp3"});
    AddProgram(MarchWall(19, 12, 0), "Tomorrow");
    auto* button = window->findChild<QPushButton*>("BInforme");
    ASSERT_TRUE(button->isVisible());
    button->click();
    ASSERT_TRUE(report->isVisible());
    EXPECT_TRUE(report->isModal());
    auto* from = report->findChild<QDateEdit*>("DTPBeginningDate");
    auto* to = report->findChild<QDateEdit*>("DTPEndingDate");
    auto* list = report->findChild<QListWidget*>("LBMemo");
    // Both dates open on the rig's day.
    EXPECT_EQ(from->date(), Wednesday);
    EXPECT_EQ(to->date(), Wednesday);
    EXPECT_EQ(list->count(), 0) << "nothing until the operator asks";
    report->findChild<QPushButton*>("BRefresh")->click();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Total find: 1/2 programs.");
    EXPECT_TRUE(list->item(1)->text().endsWith(". Themes /music/one.mp3; /music/two.mp3; /music/three.mp3"))
        << "every item shows on the program's row";
    // Widening the range to the 19th adds Tomorrow's row.
    to->setDate(Wednesday.addDays(1));
    report->findChild<QPushButton*>("BRefresh")->click();
    EXPECT_EQ(list->count(), 3);

    // Closing empties the list. Opening again keeps the dates last set.
    report->close();
    EXPECT_EQ(list->count(), 0);
    button->click();
    EXPECT_EQ(to->date(), Wednesday.addDays(1)) << "the dates stay";
    report->close();
}

} // namespace
