// The scheduler window on the offscreen platform: its first show, the
// switch, the maintenance commands, and the operator's mouse on the calendar.

#include "core/uStyleFonts.h"
#include "scheduler/CalendarDayGrid.h"
#include "scheduler/CalendarMonthGrid.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/MultiMonthCalendar.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/uProgramationMain.h"
#include "tests/scheduler/ScheduleFileFaults.h"
#include "tests/scheduler/SchedulerTestRig.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

using namespace schedtest;

namespace {

const QDate Wednesday(2026, 3, 18);

QDateTime Wall(int day, int hour, int minute)
{
    return WallTime(QDate(2026, 3, day), QTime(hour, minute));
}

void Mouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Drag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    Mouse(widget, QEvent::MouseButtonPress, from);
    Mouse(widget, QEvent::MouseMove, (from + to) / 2);
    Mouse(widget, QEvent::MouseMove, to);
    Mouse(widget, QEvent::MouseButtonRelease, to);
}

class ProgramationWindowTest : public ::testing::Test {
protected:
    SchedulerRig rig{QDateTime(Wednesday, QTime(9, 0), Madrid)};
    MessageBoxRecorder boxes;
    std::unique_ptr<TFProgramationMain> window;

    void SetUp() override
    {
        rig.folder.CopyProgramDataFile("english.lng");
        Options.Language = "english";
        window = std::make_unique<TFProgramationMain>();
    }

    void TearDown() override { window.reset(); }

    void Show()
    {
        window->resize(1000, 700);
        window->show();
        QCoreApplication::sendPostedEvents();
    }

    Scheduler& Schedule() { return window->Schedule(); }
    ScheduleCalendar& Calendar() { return window->Calendar(); }

    template <typename W>
    W* Find(const char* name) const
    {
        return window->findChild<W*>(QString::fromLatin1(name));
    }

    // A program of the window's own schedule.
    QString AddProgram(const QDateTime& start, const QString& subject = "News")
    {
        const Appointment a = NewAppointment(start, start.addSecs(1800), subject);
        TProgram p = DefaultProgram(a, start.date());
        p.Files = {MakeLabelLine(subject)};
        EXPECT_EQ(Schedule().Database().SaveEditedProgram(a, p, true), srNothing);
        Calendar().Reload();
        return a.EventID;
    }
};

} // namespace

TEST_F(ProgramationWindowTest, TheFirstShowOpensTheScheduleAndStartsTheTick)
{
    EXPECT_FALSE(Schedule().IsStarted());
    EXPECT_FALSE(window->DayView()->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(rig.FileName()));
    Show();
    EXPECT_TRUE(window->IsSetUp());
    EXPECT_EQ(window->ProgramationFileName(), rig.FileName());
    EXPECT_TRUE(QFileInfo(rig.FileName()).isFile());
    EXPECT_TRUE(Schedule().TickRunning());
    EXPECT_TRUE(window->DayView()->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CBProgramationEnabled")->isChecked());
    EXPECT_EQ(Calendar().IntervalMinutes(), 5);
    EXPECT_EQ(Calendar().Anchor(), Wednesday);
    EXPECT_TRUE(window->windowTitle().endsWith(" - Scheduler"));
    EXPECT_EQ(Find<QPushButton>("BNow")->toolTip(), "Go to now");
    EXPECT_EQ(Find<QAction>("PMSetAsMainWindow")->text(), "Set as main window");
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // A program added for this minute goes out on the tick the show started.
    AddProgram(Wall(18, 9, 1), "At nine");
    rig.RunUntil(rig.Today(QTime(9, 1, 1)));
    EXPECT_EQ(rig.ListOf(1), QStringList{MakeLabelLine("At nine")});
}

TEST_F(ProgramationWindowTest, TheSwitchStopsAndStartsSending)
{
    Options.ProgramationEnabled = false;
    Show();
    QCheckBox* box = Find<QCheckBox>("CBProgramationEnabled");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(Schedule().TickRunning());
    box->setChecked(true);
    EXPECT_TRUE(Options.ProgramationEnabled);
    EXPECT_TRUE(Schedule().TickRunning());
    box->setChecked(false);
    EXPECT_FALSE(Options.ProgramationEnabled);
    EXPECT_FALSE(Schedule().TickRunning());
}

TEST_F(ProgramationWindowTest, AFileThatHoldsNoScheduleIsKeptAndTheOperatorIsTold)
{
    rig.folder.WriteFile("programation.pro", "not a schedule");
    Show();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "The schedule file " + rig.FileName() + " holds no schedule. It was kept as "
                                    + rig.FileName() + ".bad, and the scheduler starts with an empty schedule.");
    EXPECT_EQ(rig.folder.ReadFile("programation.pro.bad"), "not a schedule");
    EXPECT_TRUE(window->DayView()->isEnabled());
}

TEST_F(ProgramationWindowTest, AScheduleThatCannotBeOpenedLeavesTheCalendarDisabledAndSaysWhy)
{
    QDir(rig.folder.Path()).mkdir("programation.pro");
    Show();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "The schedule file " + rig.FileName()
                                    + " cannot be used (not a file). No program will be sent until it can be opened.")
        << qPrintable(boxes.Texts()[0]);
    EXPECT_FALSE(window->DayView()->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("BUtils")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CBProgramationEnabled")->isEnabled());
}

// Another program holding the file for a few seconds while the program starts
// (a backup) must not keep scheduling off for the whole run.
TEST_F(ProgramationWindowTest, AScheduleLockedAtTheStartIsOpenedWhenTheLockGoesAway)
{
    {
        ScheduleDatabase made;
        ASSERT_EQ(made.Open(rig.FileName()), ScheduleDatabase::OpenResult::Created);
        const Appointment a = NewAppointment(Wall(18, 9, 1), Wall(18, 9, 30), "At nine");
        TProgram p = DefaultProgram(a, Wednesday);
        p.Files = {MakeLabelLine("At nine")};
        ASSERT_EQ(made.SaveEditedProgram(a, p, true), srNothing);
    }
    Schedule().Database().SetBusyTimeout(20);
    schedtest::HeldScheduleLock lock(rig.FileName());
    Show();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("The schedule file " + rig.FileName()
                                            + " cannot be used (locked by another program: database is locked"))
        << qPrintable(boxes.Texts()[0]);
    rig.RunUntil(rig.Today(QTime(9, 0, 30)));
    EXPECT_FALSE(window->DayView()->isEnabled());
    lock.Release();
    rig.RunUntil(rig.Today(QTime(9, 1, 1)));
    EXPECT_TRUE(window->DayView()->isEnabled());
    EXPECT_EQ(Calendar().Appointments().size(), 1);
    EXPECT_EQ(rig.ListOf(1).join(", "), MakeLabelLine("At nine"));
    EXPECT_EQ(boxes.Texts().size(), 1) << "nothing more to say";
}

// A damaged index costs no program, and the operator learns what was kept.
TEST_F(ProgramationWindowTest, ADamagedScheduleIsRepairedAndTheOperatorIsToldWhatWasKept)
{
    struct Case {
        const char* name;
        const char* damaged; // the index or table whose page is overwritten
        QString said;
    } cases[] = {
        {"an index", "EventDetailsStart",
         " was damaged. It has been repaired and all its 2 programs were kept; the damaged file was kept as "},
        {"the program table", "zelmar",
         " was damaged. It has been rebuilt from what could still be read: 2 programs and 0 program rows were kept, "
         "the rest could not be read. The damaged file was kept as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(rig.folder.Path()).entryList({"programation.pro*"}))
            QFile::remove(rig.folder.FilePath(name));
        {
            ScheduleDatabase made;
            ASSERT_EQ(made.Open(rig.FileName()), ScheduleDatabase::OpenResult::Created);
            for (const QDateTime& start : {Wall(18, 10, 0), Wall(18, 11, 0)}) {
                const Appointment a = NewAppointment(start, start.addSecs(600), "News");
                ASSERT_EQ(made.SaveEditedProgram(a, DefaultProgram(a, Wednesday), true), srNothing);
            }
        }
        schedtest::OverwritePageHeader(rig.FileName(), c.damaged);
        boxes.Clear();
        window = std::make_unique<TFProgramationMain>();
        Show();
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_EQ(boxes.Texts()[0], "The schedule file " + rig.FileName() + c.said + rig.FileName() + ".bad.")
            << qPrintable(boxes.Texts()[0]);
        EXPECT_TRUE(window->DayView()->isEnabled());
        EXPECT_EQ(Calendar().Appointments().size(), 2);
    }
}

// A program must not be lost without a word to a file another program holds
// for a while: the dispatch tries again every second, and what passed its
// minute meanwhile is reported, in a box and in the log.
TEST_F(ProgramationWindowTest, AScheduleLockedInAProgramsMinuteIsReadAgainAndWhatWasMissedIsReported)
{
    Show();
    Schedule().Database().SetBusyTimeout(20);
    const auto lockedBetween = [&](QTime from, QTime to) {
        rig.RunUntil(rig.Today(from));
        schedtest::HeldScheduleLock lock(rig.FileName());
        rig.RunUntil(rig.Today(to));
    };

    // Locked from before its minute until the last seconds of the next one: it still goes out.
    const QString early = AddProgram(Wall(18, 9, 1), "Early");
    lockedBetween(QTime(9, 0, 58), QTime(9, 2, 7, 500));
    rig.RunUntil(rig.Today(QTime(9, 2, 9)));
    EXPECT_EQ(rig.ListOf(1).join(", "), MakeLabelLine("Early"));
    EXPECT_TRUE(Schedule().Database().FindProgram(early)->AlreadyEmited);
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // Locked past both its minutes: not sent late, but reported.
    const QString late = AddProgram(Wall(18, 9, 5), "Late");
    lockedBetween(QTime(9, 4, 58), QTime(9, 7, 10, 500));
    rig.RunUntil(rig.Today(QTime(9, 8)));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rig.ListOf(1).join(", "), MakeLabelLine("Early"));
    EXPECT_FALSE(Schedule().Database().FindProgram(late)->AlreadyEmited);
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(
        boxes.Texts()[0].startsWith("The schedule file " + rig.FileName() + " has not been readable since 09:05 ("))
        << qPrintable(boxes.Texts()[0]);
    EXPECT_TRUE(boxes.Texts()[1].startsWith("These programs were not sent in their minute, because the schedule file "
                                            + rig.FileName() + " could not be read ("))
        << qPrintable(boxes.Texts()[1]);
    EXPECT_TRUE(boxes.Texts()[1].contains("database is locked")) << qPrintable(boxes.Texts()[1]);
    EXPECT_TRUE(boxes.Texts()[1].endsWith(":\n09:05 Late")) << qPrintable(boxes.Texts()[1]);
    bool logged = false;
    for (const LoggedLine& line : rig.log)
        logged = logged
                 || line.text.contains(" " + LogEvents::ProgramSent(true).ValuesText()
                                       + " NO Emiting =2026,3,18,9,5,0 Late: not sent in its minute");
    EXPECT_TRUE(logged);
}

TEST_F(ProgramationWindowTest, TheMaintenanceCommandsCountAndDelete)
{
    Show();
    window->PMDeleteAllProgramsClick(); // asked, and the answer is No
    boxes.QueueAnswer(MbYes);
    window->PMDeleteAllProgramsClick();
    AddProgram(Wall(16, 10, 0));
    AddProgram(Wall(18, 0, 0));
    AddProgram(Wall(19, 10, 0));
    window->PMCountAllProgramsClick();
    boxes.QueueAnswer(MbYes);
    window->PMDeleteAllProgramsOlderThanTodayClick();
    boxes.QueueAnswer(MbYes);
    window->PMDeleteAllProgramsClick();
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"Ok to delete ALL the programs?", "Ok to delete ALL the programs?", "Programs deleted: 0",
                           "Total programs: 3", "Ok to delete all the programs older that today?",
                           "Programs deleted: 1", "Ok to delete ALL the programs?", "Programs deleted: 2"}));
    EXPECT_EQ(Schedule().CountPrograms(), 0);
}

TEST_F(ProgramationWindowTest, AProgramDraggedInTheWeekViewMovesAndIsDueAgain)
{
    Show();
    window->B7Click();
    window->BToggleMinutsClick(30);
    const QString id = AddProgram(Wall(18, 10, 30));
    ASSERT_TRUE(Schedule().Database().MarkSent(id));
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const QRect box = grid->ProgramRect(id);
    ASSERT_FALSE(box.isEmpty());
    // Taken at its top, let go at 12:00 on Thursday.
    const DayGrid g = grid->Grid();
    const QPoint target(g.Column(3).center().x(), g.YOfMinute(12 * 60) + 2);
    Drag(grid, box.topLeft() + QPoint(4, 2), target);
    const std::optional<Appointment> moved = Schedule().Database().FindAppointment(id);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Start, Wall(19, 12, 0));
    EXPECT_FALSE(rig.MarkedSent(id));
    EXPECT_EQ(rig.SchedulerLines().back().text, "Setting program to NO emited.");
    EXPECT_EQ(grid->ProgramRect(id).top(), g.YOfMinute(12 * 60));

    // A click without a drag only selects.
    Mouse(grid, QEvent::MouseButtonPress, grid->ProgramRect(id).center());
    Mouse(grid, QEvent::MouseButtonRelease, grid->ProgramRect(id).center());
    EXPECT_EQ(Calendar().SelectedEventID(), id);
    EXPECT_EQ(Schedule().Database().FindAppointment(id)->Start, Wall(19, 12, 0));
}

TEST_F(ProgramationWindowTest, AChangeThatCannotBeWrittenIsReportedAndNothingMoves)
{
    Show();
    const QString id = AddProgram(Wall(18, 10, 30));
    rig.OnFile("CREATE TRIGGER locked BEFORE UPDATE ON EventDetails BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const QRect box = grid->ProgramRect(id);
    Drag(grid, box.center(), box.center() + QPoint(0, 8 * grid->Grid().rowHeight));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("read-only")) << qPrintable(boxes.Texts()[0]);
    EXPECT_EQ(Schedule().Database().FindAppointment(id)->Start, Wall(18, 10, 30));
    EXPECT_TRUE(rig.SchedulerLines().empty()) << "no sent mark was reset";
}

TEST_F(ProgramationWindowTest, AProgramDraggedInTheMonthViewKeepsItsTimeOfDay)
{
    Show();
    window->B31Click();
    const QString id = AddProgram(Wall(18, 10, 30));
    CalendarMonthGrid* grid = window->DayView()->MonthGridView();
    ASSERT_TRUE(grid->isVisible());
    const QRect line = grid->ProgramRect(id);
    ASSERT_FALSE(line.isEmpty());
    const int cellOf25 = int(Calendar().Dates().indexOf(QDate(2026, 3, 25)));
    Drag(grid, line.center(), grid->Grid().Cell(cellOf25).center());
    EXPECT_EQ(Schedule().Database().FindAppointment(id)->Start, Wall(25, 10, 30));
}

TEST_F(ProgramationWindowTest, ADoubleClickOnAFreeSlotMakesANewProgramThere)
{
    Show();
    window->BToggleMinutsClick(60);
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const DayGrid g = grid->Grid();
    const QPoint at(g.Column(0).center().x(), g.YOfMinute(14 * 60) + 3);
    Mouse(grid, QEvent::MouseButtonPress, at);
    Mouse(grid, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(Calendar().SelectedSlot(), Wall(18, 14, 0));
    Mouse(grid, QEvent::MouseButtonDblClick, at);
    ASSERT_EQ(Calendar().Appointments().size(), 1);
    const Appointment made = Calendar().Appointments()[0];
    EXPECT_EQ(made.Subject, "New Program");
    EXPECT_EQ(made.Start, Wall(18, 14, 0));
    EXPECT_EQ(made.End, Wall(18, 15, 0));
    const std::optional<TProgram> program = Schedule().Database().FindProgram(made.EventID);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->ChannelToEmit, 1);
    EXPECT_EQ(program->WhenEmit, weOneTime);
    EXPECT_EQ(Calendar().SelectedEventID(), made.EventID);

    // Delete from the popup.
    window->DayView()->Action("DVCDelete")->trigger();
    EXPECT_TRUE(Calendar().Appointments().isEmpty());
}

TEST_F(ProgramationWindowTest, TheViewCommandsAndTheMonthCalendars)
{
    Show();
    QDate asked(2026, 5, 4);
    window->SetDateDialogs([&asked](QWidget*, const QDate&) { return std::optional<QDate>(asked); },
                           [](QWidget*, const QDate&, const QDate&) {
                               return std::optional(std::make_pair(QDate(2026, 4, 1), QDate(2026, 4, 10)));
                           });
    window->B7Click();
    EXPECT_EQ(Calendar().Dates().size(), 7);
    window->DayView()->Action("DVCGoToDate")->trigger();
    EXPECT_EQ(Calendar().Anchor(), QDate(2026, 5, 4));
    EXPECT_EQ(window->MonthCalendars()->FirstMonth(), QDate(2026, 3, 1)) << "May is among the months shown";
    emit window->MonthCalendars()->Month(3)->clicked(QDate(2026, 6, 15));
    EXPECT_EQ(Calendar().Anchor(), QDate(2026, 6, 15));
    asked = QDate(2026, 9, 1);
    window->DayView()->Action("DVCGoToDate")->trigger();
    EXPECT_EQ(window->MonthCalendars()->FirstMonth(), QDate(2026, 9, 1)) << "the months follow the view";
    window->BGTClick();
    EXPECT_EQ(Calendar().ViewKind(), CalendarViewKind::Range);
    EXPECT_EQ(Calendar().Dates().size(), 10);
    window->B31Click();
    EXPECT_EQ(Calendar().ViewKind(), CalendarViewKind::Month);
    EXPECT_TRUE(window->DayView()->MonthGridView()->isVisible());
    window->B1Click();
    EXPECT_EQ(Calendar().Dates(), QList<QDate>{Wednesday});
    EXPECT_FALSE(window->DayView()->MonthGridView()->isVisible());
    window->BToggleMinutsClick(1);
    EXPECT_EQ(window->DayView()->DayGridView()->Grid().Rows(), 1440);
}

TEST_F(ProgramationWindowTest, TheDayViewTakesTheProgramationStyleFont)
{
    CreateStyleFonts();
    StyleFonts[SlotProgramation]->size = 17;
    const int rowHeight = window->DayView()->DayGridView()->Grid().rowHeight;
    window->ApplyStyle();
    EXPECT_EQ(window->DayView()->font().pointSize(), 17);
    EXPECT_GT(window->DayView()->DayGridView()->Grid().rowHeight, rowHeight) << "the rows follow the font";
    EXPECT_EQ(window->DayView()->DayGridView()->height(), window->DayView()->DayGridView()->Grid().Height());
    FreeStyleFonts();
}

TEST_F(ProgramationWindowTest, ClosingOnlyHidesAndTheMenuMakesItTheMainWindow)
{
    int mainWindow = -1;
    TheProgram().SetAsMainWindow = [&mainWindow](int index) { mainWindow = index; };
    Show();
    window->findChild<QAction*>("PMSetAsMainWindow")->trigger();
    EXPECT_EQ(mainWindow, 3);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Schedule().TickRunning());
}
