// The scheduler window on the offscreen platform: its first show, the
// switch, the maintenance commands, the operator's mouse and keys on the
// calendar, and its layout at the small size the windows bar tiles it to.

#include "core/uLanguage.h"
#include "core/uStyleFonts.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/CalendarDayGrid.h"
#include "scheduler/CalendarMonthGrid.h"
#include "scheduler/CalendarPalette.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/MultiMonthCalendar.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/uProgramationInform.h"
#include "scheduler/uProgramationMain.h"
#include "tests/scheduler/ScheduleFileFaults.h"
#include "tests/scheduler/SchedulerTestRig.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using namespace schedtest;

namespace {

// The fixed day the rig's clock starts on. Week views built around it run from Monday 16 to Sunday
// 22 March 2026, so in the week grid column 2 is this Wednesday and column 3 is Thursday 19.
const QDate Wednesday(2026, 3, 18);

// Every program time in these tests is in March 2026. For example, Wall(18, 9, 1) is 09:01 on the
// Wednesday the rig starts at 09:00, so a program at that time is due one minute after the clock
// starts.
QDateTime Wall(int day, int hour, int minute)
{
    return WallTime(QDate(2026, 3, day), QTime(hour, minute));
}

// Sends one synthetic mouse event straight to the widget, so it works on the offscreen platform
// without a real pointer or focus. The buttons held are none for a release and the given button
// otherwise. A move reports NoButton as the button that changed, so a move between a press and a
// release is seen as the button held down, which is what makes a drag.
void Mouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Press, two moves and a release. The grid sees the pointer travel with the button held, first to
// the midpoint and then to the target, before it is let go. A press and release with no move
// between is a click instead (see Click).
void Drag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    Mouse(widget, QEvent::MouseButtonPress, from);
    Mouse(widget, QEvent::MouseMove, (from + to) / 2);
    Mouse(widget, QEvent::MouseMove, to);
    Mouse(widget, QEvent::MouseButtonRelease, to);
}

// Counts the times a widget is drawn.
struct PaintCounter : QObject {
    // The filter is installed when the counter is built, so only paints after that point are
    // counted.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The bool adds 1 for a paint event and 0 for any other event.
        count += event->type() == QEvent::Paint;
        // False lets every event, paints included, reach the widget as usual, so counting never
        // stops a redraw.
        return false;
    }
    int count = 0;
};

// Each test gets a rig whose clock starts at 09:00 Madrid time on the Wednesday, a recorder that
// takes the place of the message boxes, and a window built in SetUp but not shown until the test
// calls Show.
class ProgramationWindowTest : public ::testing::Test {
protected:
    // Declared before the window, so the rig's clock and folder exist before any window is built
    // and are still there while it is destroyed.
    SchedulerRig rig{QDateTime(Wednesday, QTime(9, 0), Madrid)};
    // Records every box text and request. A question gets the next queued answer; with none queued
    // the tests expect No (see the maintenance and delete tests).
    MessageBoxRecorder boxes;
    // Held by pointer so a test can throw the window away and build a new one, for example after
    // damaging the file or setting a language. The schedule is only opened on a window's first
    // show.
    std::unique_ptr<TFProgramationMain> window;

    void SetUp() override
    {
        // The language file has to be in the rig's folder and the option set before the window is
        // built. The English texts the tests compare against, such as "Go to now", come from this
        // file.
        rig.folder.CopyProgramDataFile("english.lng");
        Options.Language = "english";
        window = std::make_unique<TFProgramationMain>();
    }

    // Destroys the window before the rig and the recorder it reports through.
    void TearDown() override { window.reset(); }

    void Show()
    {
        // At 1000×700 the window has room for the whole column of months, as the tiled-size test
        // checks at this size.
        window->resize(1000, 700);
        window->show();
        // Delivers the pending show and resize events. The first show is what opens the schedule
        // and starts the tick, so both have happened when Show returns.
        QCoreApplication::sendPostedEvents();
    }

    Scheduler& Schedule() { return window->Schedule(); }
    ScheduleCalendar& Calendar() { return window->Calendar(); }

    // The window in front with the day grid holding the keyboard, as after
    // the operator's click into it.
    CalendarDayGrid* FocusDayGrid()
    {
        // Waits until the offscreen platform reports the window active. Until then setFocus would
        // not give the grid the keyboard, and the key clicks that follow would not reach it as the
        // operator's.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        CalendarDayGrid* grid = window->DayView()->DayGridView();
        grid->setFocus();
        return grid;
    }

    void Click(QWidget* widget, const QPoint& at)
    {
        // A press and a release at one point with no move between, so the grid takes it as a click
        // and not as a drag.
        Mouse(widget, QEvent::MouseButtonPress, at);
        Mouse(widget, QEvent::MouseButtonRelease, at);
    }

    // A click on the row of a time in the one-day view.
    void ClickSlot(CalendarDayGrid* grid, int hour, int minute)
    {
        const DayGrid g = grid->Grid();
        Click(grid, QPoint(g.Column(0).center().x(), g.YOfMinute(hour * 60 + minute) + 2));
    }

    template <typename W>
    W* Find(const char* name) const
    {
        // Searches every child of the window for an object of type W with that name, and gives
        // null if there is none.
        return window->findChild<W*>(QString::fromLatin1(name));
    }

    // A program of the window's own schedule.
    QString AddProgram(const QDateTime& start, const QString& subject = "News", int seconds = 1800)
    {
        const Appointment a = NewAppointment(start, start.addSecs(seconds), subject);
        TProgram p = DefaultProgram(a, start.date());
        // A single label line with the subject is the program's whole content, so what the rig
        // records as sent can be compared with MakeLabelLine of the same subject.
        p.Files = {MakeLabelLine(subject)};
        EXPECT_EQ(Schedule().Database().SaveEditedProgram(a, p, true), srNothing);
        // Without the reload the calendar would not know about a row written directly to the
        // database, and ProgramRect would find no box for it.
        Calendar().Reload();
        return a.EventID;
    }
};

} // namespace

TEST_F(ProgramationWindowTest, TheFirstShowOpensTheScheduleAndStartsTheTick)
{
    // Building the window does not open anything: the schedule is not started, the calendar is
    // disabled and the file does not exist yet.
    EXPECT_FALSE(Schedule().IsStarted());
    EXPECT_FALSE(window->DayView()->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(rig.FileName()));
    Show();
    EXPECT_TRUE(window->IsSetUp());
    EXPECT_EQ(window->ProgramationFileName(), rig.FileName());
    // The first show creates the schedule file, because there was none.
    EXPECT_TRUE(QFileInfo(rig.FileName()).isFile());
    EXPECT_TRUE(Schedule().TickRunning());
    EXPECT_TRUE(window->DayView()->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CBProgramationEnabled")->isChecked());
    // Five minutes is the interval of the time bar the window starts with.
    EXPECT_EQ(Calendar().IntervalMinutes(), 5);
    EXPECT_EQ(Calendar().Anchor(), Wednesday);
    EXPECT_TRUE(window->windowTitle().endsWith(" - Scheduler"));
    EXPECT_EQ(Find<QPushButton>("BNow")->toolTip(), "Go to now");
    EXPECT_EQ(Find<QAction>("PMSetAsMainWindow")->text(), "Set as main window");
    // A normal start says nothing to the operator.
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // A program added for this minute goes out on the tick the show started.
    AddProgram(Wall(18, 9, 1), "At nine");
    // Runs the rig's clock to one second into 09:01. The tick started by the show must send the
    // program within its own minute, with no further call from the test.
    rig.RunUntil(rig.Today(QTime(9, 1, 1)));
    EXPECT_EQ(rig.ListOf(1), QStringList{MakeLabelLine("At nine")});
}

TEST_F(ProgramationWindowTest, TheSwitchStopsAndStartsSending)
{
    // The switch is off before the window is built, so the first show must open the schedule but
    // leave the tick stopped.
    Options.ProgramationEnabled = false;
    Show();
    QCheckBox* box = Find<QCheckBox>("CBProgramationEnabled");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(Schedule().TickRunning());
    // setChecked acts at once: the option and the tick are checked straight after it, with no
    // event processing between.
    box->setChecked(true);
    EXPECT_TRUE(Options.ProgramationEnabled);
    EXPECT_TRUE(Schedule().TickRunning());
    box->setChecked(false);
    EXPECT_FALSE(Options.ProgramationEnabled);
    EXPECT_FALSE(Schedule().TickRunning());
}

TEST_F(ProgramationWindowTest, AFileThatHoldsNoScheduleIsKeptAndTheOperatorIsTold)
{
    // Each case builds a file that holds no usable schedule. `said` and `logged` are the parts of
    // the box text and the log text that differ between the cases.
    struct Case {
        const char* name;
        std::function<void()> make;
        QString said;
        QString logged;
    } cases[] = {
        {"not a schedule", [&] { rig.folder.WriteFile("programation.pro", "not a schedule"); }, " holds no schedule.",
         " holds no schedule: "},
        {"a schedule cut inside its first page",
         [&] {
             {
                 // The scope closes the database before the file is cut, so nothing is still
                 // holding it open.
                 ScheduleDatabase made;
                 ASSERT_EQ(made.Open(rig.FileName()), ScheduleDatabase::OpenResult::Created);
             }
             // Cuts the freshly created file to 1000 bytes, which the case name places inside its
             // first page.
             ASSERT_TRUE(QFile::resize(rig.FileName(), 1000));
         },
         " was cut short: its end is missing, and nothing of the schedule was left in it.",
         " was cut short and nothing of the schedule was left in it: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes programation.pro together with every file whose name starts with it, such as the
        // .bad kept by the previous case, so each case starts from only what it writes.
        for (const QString& name : QDir(rig.folder.Path()).entryList({"programation.pro*"}))
            QFile::remove(rig.folder.FilePath(name));
        c.make();
        // The bytes as they were before the window saw them, to be compared with the .bad copy
        // afterwards.
        const QByteArray before = rig.folder.ReadFile("programation.pro");
        boxes.Clear();
        rig.log.clear();
        // A new window for each case, since only a window's first show opens the file.
        window = std::make_unique<TFProgramationMain>();
        Show();
        ASSERT_EQ(boxes.Texts().size(), 1);
        // The whole text is checked: path, the case's phrase, then the fixed ending. The streamed
        // text shows the actual message if it fails.
        EXPECT_EQ(boxes.Texts()[0], "The schedule file " + rig.FileName() + c.said + " It was kept as " + rig.FileName()
                                        + ".bad, and the scheduler starts with an empty schedule.")
            << qPrintable(boxes.Texts()[0]);
        // The .bad copy must be byte for byte the file before the window opened it.
        EXPECT_EQ(rig.folder.ReadFile("programation.pro.bad"), before);
        // The calendar is usable, because the window goes on with an empty schedule.
        EXPECT_TRUE(window->DayView()->isEnabled());
        const QStringList logged = rig.TextsOf(LogEvents::ScheduleFileMended());
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0], "The schedule file " + rig.FileName() + c.logged + "it is kept as " + rig.FileName()
                                 + ".bad, and an empty schedule starts")
            << qPrintable(logged[0]);
    }
}

TEST_F(ProgramationWindowTest, AScheduleThatCannotBeOpenedLeavesTheCalendarDisabledAndSaysWhy)
{
    // A directory under the schedule file's name gives a path that exists but is not a file, so
    // the schedule cannot be opened at all.
    QDir(rig.folder.Path()).mkdir("programation.pro");
    Show();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "The schedule file " + rig.FileName()
                                    + " cannot be used (not a file). No program will be sent until it can be opened.")
        << qPrintable(boxes.Texts()[0]);
    // With no schedule open, the calendar and the maintenance button stay disabled, while the
    // switch stays usable.
    EXPECT_FALSE(window->DayView()->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("BUtils")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CBProgramationEnabled")->isEnabled());
}

// Another program holding the file for a few seconds while the program starts
// (a backup) must not keep scheduling off for the whole run.
TEST_F(ProgramationWindowTest, AScheduleLockedAtTheStartIsOpenedWhenTheLockGoesAway)
{
    {
        // The scope writes one program for 09:01 and closes the file before the lock is taken.
        ScheduleDatabase made;
        ASSERT_EQ(made.Open(rig.FileName()), ScheduleDatabase::OpenResult::Created);
        const Appointment a = NewAppointment(Wall(18, 9, 1), Wall(18, 9, 30), "At nine");
        TProgram p = DefaultProgram(a, Wednesday);
        p.Files = {MakeLabelLine("At nine")};
        ASSERT_EQ(made.SaveEditedProgram(a, p, true), srNothing);
    }
    // A short busy timeout makes each try on the locked file give up quickly, so the show and the
    // ticks while locked do not stall the test.
    Schedule().Database().SetBusyTimeout(20);
    // Held until Release, so the first show finds the file locked.
    schedtest::HeldScheduleLock lock(rig.FileName());
    Show();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("The schedule file " + rig.FileName()
                                            + " cannot be used (locked by another program: database is locked"))
        << qPrintable(boxes.Texts()[0]);
    // Thirty seconds into the run the file is still locked, and the calendar is still disabled.
    rig.RunUntil(rig.Today(QTime(9, 0, 30)));
    EXPECT_FALSE(window->DayView()->isEnabled());
    lock.Release();
    // After the lock goes, by one second into 09:01 the file has been opened again, the calendar
    // is enabled, and the 09:01 program has gone out.
    rig.RunUntil(rig.Today(QTime(9, 1, 1)));
    EXPECT_TRUE(window->DayView()->isEnabled());
    EXPECT_EQ(Calendar().Appointments().size(), 1);
    EXPECT_EQ(rig.ListOf(1).join(", "), MakeLabelLine("At nine"));
    // The open that succeeds later adds no box to the one shown at the start.
    EXPECT_EQ(boxes.Texts().size(), 1) << "nothing more to say";
}

// A damaged index costs no program, and the operator learns what was kept.
TEST_F(ProgramationWindowTest, ADamagedScheduleIsRepairedAndTheOperatorIsToldWhatWasKept)
{
    struct Case {
        const char* name;
        // The name of the index or table whose page header is overwritten. The expected texts
        // differ: a damaged index keeps everything, while a damaged program table is rebuilt with
        // 0 program rows.
        const char* damaged; // the index or table whose page is overwritten
        QString said;
        QString logged;
    } cases[] = {
        {"an index", "EventDetailsStart",
         " was damaged. It has been repaired and all its 2 programs were kept; the damaged file was kept as ",
         " was damaged and has been repaired, all its 2 programs kept; the damaged file is kept as "},
        {"the program table", "zelmar",
         " was damaged. It has been rebuilt from what could still be read: 2 programs and 0 program rows were kept, "
         "the rest could not be read. The damaged file was kept as ",
         " was damaged and has been rebuilt from what could still be read: 2 programs and 0 program rows kept; the "
         "damaged file is kept as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears programation.pro and anything starting with that name, such as the previous
        // case's .bad, before writing a new file.
        for (const QString& name : QDir(rig.folder.Path()).entryList({"programation.pro*"}))
            QFile::remove(rig.folder.FilePath(name));
        {
            ScheduleDatabase made;
            ASSERT_EQ(made.Open(rig.FileName()), ScheduleDatabase::OpenResult::Created);
            // Two programs of 600 seconds at 10:00 and 11:00, which is where the count of 2 in
            // both messages comes from.
            for (const QDateTime& start : {Wall(18, 10, 0), Wall(18, 11, 0)}) {
                const Appointment a = NewAppointment(start, start.addSecs(600), "News");
                ASSERT_EQ(made.SaveEditedProgram(a, DefaultProgram(a, Wednesday), true), srNothing);
            }
        }
        // Damages the page of the named index or table in the closed file.
        schedtest::OverwritePageHeader(rig.FileName(), c.damaged);
        boxes.Clear();
        rig.log.clear();
        // A new window, whose first show meets the damaged file.
        window = std::make_unique<TFProgramationMain>();
        Show();
        ASSERT_EQ(boxes.Texts().size(), 1);
        // The box ends with the .bad path and a full stop; the log line at 314 has no full stop
        // after it.
        EXPECT_EQ(boxes.Texts()[0], "The schedule file " + rig.FileName() + c.said + rig.FileName() + ".bad.")
            << qPrintable(boxes.Texts()[0]);
        EXPECT_EQ(rig.TextsOf(LogEvents::ScheduleFileMended()),
                  QStringList{"The schedule file " + rig.FileName() + c.logged + rig.FileName() + ".bad"});
        EXPECT_TRUE(window->DayView()->isEnabled());
        // Both programs are still in the calendar in either case.
        EXPECT_EQ(Calendar().Appointments().size(), 2);
    }
}

// A schedule file cut short (a copy or a disk that stopped part-way: its
// header still counts the pages that are gone) keeps every program the pages
// left still hold; the operator and the log learn that it was cut short and
// what was kept, and the file as it was stays beside it.
TEST_F(ProgramationWindowTest, AScheduleCutShortKeepsEveryProgramItsPagesLeftHold)
{
    // The subject of every saved program, by event id, to check later that whatever survived the
    // cut is unchanged.
    QMap<QString, QString> subjects; // by event id
    {
        ScheduleDatabase made;
        ASSERT_EQ(made.Open(rig.FileName()), ScheduleDatabase::OpenResult::Created);
        // One program after another, as the editor saves them (in one transaction only to be quick).
        ASSERT_TRUE(made.InTransaction([&] {
            // 400 programs of 10 minutes at 15-minute steps from midnight: n = 36 starts at 09:00,
            // and n = 399 starts 359100 seconds later, at 03:45 on Sunday 22 March.
            for (int n = 0; n < 400; ++n) {
                const QDateTime start = Wall(18, 0, 0).addSecs(n * 900);
                const Appointment a = NewAppointment(start, start.addSecs(600), QStringLiteral("Program %1").arg(n));
                TProgram p = DefaultProgram(a, Wednesday);
                p.Files = {MakeLabelLine(a.Subject)};
                EXPECT_EQ(made.SaveEditedProgram(a, p, true), srNothing) << qPrintable(made.LastError());
                subjects.insert(a.EventID, a.Subject);
            }
            return true;
        }));
    }
    // Cuts the file to half its pages and then counts the rows still held in the pages that are
    // left. The expected message uses these measured counts rather than fixed ones.
    const int pages = schedtest::PageCount(rig.FileName());
    schedtest::CutShort(rig.FileName(), pages / 2);
    const QByteArray cut = rig.folder.ReadFile("programation.pro");
    const int appointmentsLeft = schedtest::RowsInPagesLeft(rig.FileName(), "EventDetails");
    const int programRowsLeft = schedtest::RowsInPagesLeft(rig.FileName(), "zelmar");
    // These bounds make sure the cut took some rows of each table but not all of them, so both the
    // kept part and the lost part of the recovery are exercised.
    ASSERT_GT(appointmentsLeft, 0);
    ASSERT_LT(appointmentsLeft, 400);
    ASSERT_GT(programRowsLeft, 0);
    ASSERT_LT(programRowsLeft, 400);

    Show();
    // The counts as the messages must state them, first the programs and then the program rows.
    const QString kept = QStringLiteral("%1 programs and %2 program rows").arg(appointmentsLeft).arg(programRowsLeft);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "The schedule file " + rig.FileName()
                                    + " was cut short: its end is missing. It has been rebuilt from what was left of "
                                      "it: "
                                    + kept + " were kept. The file as it was has been kept as " + rig.FileName()
                                    + ".bad.")
        << qPrintable(boxes.Texts()[0]);
    // The .bad file must be the file as it was after the cut, not the rebuilt one.
    EXPECT_EQ(rig.folder.ReadFile("programation.pro.bad"), cut);
    EXPECT_EQ(rig.TextsOf(LogEvents::ScheduleFileMended()),
              QStringList{"The schedule file " + rig.FileName()
                          + " was cut short and has been rebuilt from what was "
                            "left of it: "
                          + kept + " kept; the file as it was is kept as " + rig.FileName() + ".bad"});

    // What was kept is what was saved, and a program kept goes out in its minute.
    const ScheduleDatabase& database = Schedule().Database();
    // The number of programs the rebuilt schedule holds must equal the number the surviving pages
    // held.
    EXPECT_EQ(database.AppointmentCount(), appointmentsLeft);
    int programRows = 0;
    QDateTime firstToSend;
    QString firstSubject;
    // Goes over every saved id. A surviving program must keep its subject, and a surviving program
    // row must keep its single label line. It also looks for the earliest program at or after
    // 09:00 (the rig's start) that has both its program and its row, since only such a program can
    // still be sent.
    for (auto it = subjects.cbegin(); it != subjects.cend(); ++it) {
        const std::optional<Appointment> appointment = database.FindAppointment(it.key());
        const std::optional<TProgram> program = database.FindProgram(it.key());
        if (appointment) {
            EXPECT_EQ(appointment->Subject, it.value());
        }
        if (program) {
            ++programRows;
            EXPECT_EQ(program->Files, QStringList{MakeLabelLine(it.value())});
        }
        // Programs before 09:00 are already past when the clock starts, so they cannot go out.
        if (appointment && program && appointment->Start >= Wall(18, 9, 0)
            && (!firstToSend.isValid() || appointment->Start < firstToSend)) {
            firstToSend = appointment->Start;
            firstSubject = it.value();
        }
    }
    // The rows found by id must match the count read from the surviving pages, so no row is found
    // or lost beyond those.
    EXPECT_EQ(programRows, programRowsLeft);
    ASSERT_TRUE(firstToSend.isValid());
    // Also keeps the candidate on the 18th, so that rig.Today with its time of day is the right
    // moment, and keeps the run short.
    ASSERT_LT(firstToSend, Wall(18, 12, 0));
    // Six seconds into that program's minute, it must have been sent, and be the only thing sent.
    rig.RunUntil(rig.Today(firstToSend.time().addSecs(6)));
    EXPECT_EQ(rig.ListOf(1).join(", "), MakeLabelLine(firstSubject));
}

// A program must not be lost without a word to a file another program holds
// for a while: the dispatch tries again every second, and what passed its
// minute meanwhile is reported, in a box and in the log.
TEST_F(ProgramationWindowTest, AScheduleLockedInAProgramsMinuteIsReadAgainAndWhatWasMissedIsReported)
{
    Show();
    Schedule().Database().SetBusyTimeout(20);
    // Runs the clock to `from`, then holds the file locked while the clock runs on to `to`. The
    // lock is released when the scope ends.
    const auto lockedBetween = [&](QTime from, QTime to) {
        rig.RunUntil(rig.Today(from));
        schedtest::HeldScheduleLock lock(rig.FileName());
        rig.RunUntil(rig.Today(to));
    };

    // Locked from before its minute until the last seconds of the next one: it still goes out.
    const QString early = AddProgram(Wall(18, 9, 1), "Early");
    // Early is due at 09:01. The file is locked from 09:00:58 until half a second after 09:02:07,
    // so it is still locked through its minute and most of the next one. It must still go out, be
    // marked sent, and cause no box.
    lockedBetween(QTime(9, 0, 58), QTime(9, 2, 7, 500));
    rig.RunUntil(rig.Today(QTime(9, 2, 9)));
    EXPECT_EQ(rig.ListOf(1).join(", "), MakeLabelLine("Early"));
    EXPECT_TRUE(Schedule().Database().FindProgram(early)->AlreadyEmited);
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // Locked past both its minutes: not sent late, but reported.
    const QString late = AddProgram(Wall(18, 9, 5), "Late");
    // Late is due at 09:05. The file is locked from 09:04:58 to 09:07:10.5, past both 09:05 and
    // 09:06, so the program must not go out late.
    lockedBetween(QTime(9, 4, 58), QTime(9, 7, 10, 500));
    rig.RunUntil(rig.Today(QTime(9, 8)));
    // Flushes posted events before the boxes are counted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rig.ListOf(1).join(", "), MakeLabelLine("Early"));
    EXPECT_FALSE(Schedule().Database().FindProgram(late)->AlreadyEmited);
    // Two boxes: one saying the file has been unreadable since 09:05, and one listing what was
    // missed, ending with the line "09:05 Late".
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
    // Looks for a log line with the sent event's values, the program's date and time as fields,
    // and the reason it was not sent.
    for (const LoggedLine& line : rig.log)
        logged = logged
                 || line.text.contains(" " + LogEvents::ProgramSent(true).ValuesText()
                                       + " NO Emiting =2026,3,18,9,5,0 Late: not sent in its minute");
    EXPECT_TRUE(logged);
}

TEST_F(ProgramationWindowTest, TheMaintenanceCommandsCountAndDelete)
{
    Show();
    // Nothing is queued, so the recorder answers No and nothing is deleted.
    window->PMDeleteAllProgramsClick(); // asked, and the answer is No
    boxes.QueueAnswer(MbYes);
    // With Yes on an empty schedule the result is "Programs deleted: 0".
    window->PMDeleteAllProgramsClick();
    // Three programs: one on the 16th (before today), one at 00:00 today and one tomorrow. The
    // count reports 3. Deleting older than today removes only the 16th, since 00:00 on the 18th is
    // today, which gives 1. Deleting all then removes the other 2.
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
    // The whole sequence of texts is compared in order, so every question and result must appear
    // exactly once.
    EXPECT_EQ(Schedule().CountPrograms(), 0);
}

TEST_F(ProgramationWindowTest, AProgramDraggedInTheWeekViewMovesAndIsDueAgain)
{
    Show();
    // Week view at 30 minutes, so the program at 10:30 starts its own row.
    window->B7Click();
    window->BToggleMinutsClick(30);
    const QString id = AddProgram(Wall(18, 10, 30));
    // Marks the program sent first, so the test can see the move clear the mark.
    ASSERT_TRUE(Schedule().Database().MarkSent(id));
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const QRect box = grid->ProgramRect(id);
    ASSERT_FALSE(box.isEmpty());
    // Taken at its top, let go at 12:00 on Thursday.
    const DayGrid g = grid->Grid();
    // The drop point is the centre of column 3 (Thursday 19 March) and 2 pixels into the 12:00
    // row.
    const QPoint target(g.Column(3).center().x(), g.YOfMinute(12 * 60) + 2);
    // Grabbed 2 pixels below the top of its box, so the grab point and the start differ by less
    // than a row, and the row it lands on becomes the new start.
    Drag(grid, box.topLeft() + QPoint(4, 2), target);
    const std::optional<Appointment> moved = Schedule().Database().FindAppointment(id);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Start, Wall(19, 12, 0));
    // A program moved to a new time is due again: its sent mark is cleared, and the scheduler logs
    // that it did so.
    EXPECT_FALSE(rig.MarkedSent(id));
    EXPECT_EQ(rig.SchedulerLines().back().text, "Setting program to NO emited.");
    // The box is redrawn at its new row without a reload.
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
    // A trigger that aborts every update of EventDetails makes the write of the move fail, with
    // "read-only" as its error text.
    rig.OnFile("CREATE TRIGGER locked BEFORE UPDATE ON EventDetails BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const QRect box = grid->ProgramRect(id);
    // The drag is 8 rows down, which is 40 minutes at the default 5-minute interval.
    Drag(grid, box.center(), box.center() + QPoint(0, 8 * grid->Grid().rowHeight));
    // Flushes posted events so the error box has been shown before the boxes are counted.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("read-only")) << qPrintable(boxes.Texts()[0]);
    EXPECT_EQ(Schedule().Database().FindAppointment(id)->Start, Wall(18, 10, 30));
    // No scheduler line is logged, because the program's sent mark was not reset when the write
    // failed.
    EXPECT_TRUE(rig.SchedulerLines().empty()) << "no sent mark was reset";
}

TEST_F(ProgramationWindowTest, AProgramDraggedInTheMonthViewKeepsItsTimeOfDay)
{
    Show();
    // Month view, where one cell is a whole day.
    window->B31Click();
    const QString id = AddProgram(Wall(18, 10, 30));
    CalendarMonthGrid* grid = window->DayView()->MonthGridView();
    ASSERT_TRUE(grid->isVisible());
    const QRect line = grid->ProgramRect(id);
    ASSERT_FALSE(line.isEmpty());
    // Cells follow the order of Dates(), so the index of 25 March in that list is its cell index.
    const int cellOf25 = int(Calendar().Dates().indexOf(QDate(2026, 3, 25)));
    Drag(grid, line.center(), grid->Grid().Cell(cellOf25).center());
    // Only the date changes: 10:30 on the 18th becomes 10:30 on the 25th.
    EXPECT_EQ(Schedule().Database().FindAppointment(id)->Start, Wall(25, 10, 30));
}

TEST_F(ProgramationWindowTest, ADoubleClickOnAFreeSlotMakesANewProgramThere)
{
    Show();
    // At 60 minutes a row is an hour, and a new program made in it is one hour long.
    window->BToggleMinutsClick(60);
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const DayGrid g = grid->Grid();
    // Three pixels into the 14:00 row of the only column.
    const QPoint at(g.Column(0).center().x(), g.YOfMinute(14 * 60) + 3);
    Mouse(grid, QEvent::MouseButtonPress, at);
    Mouse(grid, QEvent::MouseButtonRelease, at);
    // A single click on a free row selects that slot, without making anything.
    EXPECT_EQ(Calendar().SelectedSlot(), Wall(18, 14, 0));
    // The double click makes a program of one interval, 14:00 to 15:00, with channel 1, sent one
    // time, and selects it.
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

    // Delete from the popup, once confirmed.
    boxes.QueueAnswer(MbYes);
    window->DayView()->Action("DVCDelete")->trigger();
    EXPECT_TRUE(Calendar().Appointments().isEmpty());
}

// A program shorter than a minute covers its own row, not the rest of the
// day: the slots after it stay free for new programs.
TEST_F(ProgramationWindowTest, AProgramUnderAMinuteLeavesTheRestOfTheDayFree)
{
    Show();
    // At 1 minute a row is one minute long, and the day has 1440 rows.
    window->BToggleMinutsClick(1);
    // Thirty-six seconds, shorter than one row.
    const QString jingle = AddProgram(Wall(18, 11, 0), "Jingle", 36);
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const DayGrid g = grid->Grid();
    const QRect box = grid->ProgramRect(jingle);
    // The box begins at its own minute and is exactly one row high.
    EXPECT_EQ(box.top(), g.YOfMinute(11 * 60));
    EXPECT_EQ(box.height(), g.rowHeight);
    // A double click two pixels into the 11:01 row makes a program there. That row counts as free
    // even though the jingle started a minute earlier.
    Mouse(grid, QEvent::MouseButtonDblClick, QPoint(g.Column(0).center().x(), g.YOfMinute(11 * 60 + 1) + 2));
    ASSERT_EQ(Calendar().Appointments().size(), 2);
    // The new program comes second in the calendar's list, after the jingle.
    EXPECT_EQ(Calendar().Appointments()[1].Start, Wall(18, 11, 1));
    EXPECT_EQ(Calendar().Appointments()[1].Subject, "New Program");
}

// In the hour view four programs of one hour stand side by side, each where
// a click selects it and the pointer shows its whole line.
TEST_F(ProgramationWindowTest, ProgramsThatShareARowStandSideBySide)
{
    Show();
    window->BToggleMinutsClick(60);
    // At 60 minutes all four programs fall in the 10:00 row: 10:00 to 10:05, 10:10 to 10:15, 10:20
    // to 10:30 and 10:45 to 10:50.
    const QStringList ids = {AddProgram(Wall(18, 10, 0), "News", 300), AddProgram(Wall(18, 10, 10), "Ads", 300),
                             AddProgram(Wall(18, 10, 20), "Sport", 600), AddProgram(Wall(18, 10, 45), "Weather", 300)};
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    QList<QRect> boxes;
    for (const QString& id : ids) {
        const QRect box = grid->ProgramRect(id);
        EXPECT_EQ(box.top(), grid->Grid().YOfMinute(10 * 60));
        // Each box is compared with every box before it; none may overlap another.
        for (const QRect& other : std::as_const(boxes))
            EXPECT_FALSE(box.intersects(other));
        boxes << box;
        Click(grid, box.center());
        EXPECT_EQ(Calendar().SelectedEventID(), id);
        // A tooltip event sent straight to the grid at the box's centre, as a hover would, so the
        // text the grid shows can be read back through QToolTip.
        QHelpEvent hover(QEvent::ToolTip, box.center(), grid->mapToGlobal(box.center()));
        QCoreApplication::sendEvent(grid, &hover);
        EXPECT_EQ(QToolTip::text().toStdString(), ProgramLine(*Calendar().FindShown(id)).toStdString());
    }
    // The tooltip of the last box pins down the form of a program line: its start as
    // hours:minutes, then a space and the subject.
    EXPECT_EQ(QToolTip::text().toStdString(), "10:45 Weather");
}

// A program from 23:50 to 00:20 stands on both days it covers: on the second
// from midnight to 00:20, beside the program at 00:10 it overlaps, in the
// week view and in the day view of either day.
TEST_F(ProgramationWindowTest, AProgramCrossingMidnightStandsOnBothDaysBesideWhatItOverlaps)
{
    Show();
    window->BToggleMinutsClick(5);
    window->B7Click(); // 16 to 22 March
    // 1800 seconds from 23:50 on the 18th ends at 00:20 on the 19th. The news runs from 00:10 to
    // 00:15 on the 19th, inside that part.
    const QString late = AddProgram(Wall(18, 23, 50), "Late show", 1800);
    const QString news = AddProgram(Wall(19, 0, 10), "News", 300);
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const DayGrid g = grid->Grid();
    QList<QRect> lateBoxes;
    // Layout holds one entry for each part of a program that is placed, so a program crossing
    // midnight appears twice.
    for (const CalendarGridView::PlacedProgram& placed : grid->Layout())
        if (placed.eventId == late)
            lateBoxes << placed.rect;
    ASSERT_EQ(lateBoxes.size(), 2) << "on the 18th and the 19th";
    EXPECT_TRUE(g.Column(2).contains(lateBoxes[0]));
    EXPECT_EQ(lateBoxes[0].top(), g.YOfMinute(23 * 60 + 50));
    // QRect::bottom is one pixel above the end of the box, so bottom() + 1 is where the box ends:
    // here the end of the grid on the 18th.
    EXPECT_EQ(lateBoxes[0].bottom() + 1, g.Height());
    EXPECT_TRUE(g.Column(3).contains(lateBoxes[1]));
    EXPECT_EQ(lateBoxes[1].top(), 0);
    // On the 19th the part runs from the top of the grid to the start of the 00:20 row.
    EXPECT_EQ(lateBoxes[1].bottom() + 1, g.YOfMinute(20));
    const QRect newsBox = grid->ProgramRect(news);
    EXPECT_TRUE(g.Column(3).contains(newsBox));
    EXPECT_FALSE(newsBox.intersects(lateBoxes[1])) << "side by side, both seen";

    // The month view lists it on both days too, first on the 19th, and so does the list of a day.
    window->B31Click();
    // Flushes posted events so the month grid has been laid out before it is read.
    QCoreApplication::sendPostedEvents();
    CalendarMonthGrid* month = window->DayView()->MonthGridView();
    QMap<QDate, QStringList> listed;
    for (const CalendarGridView::PlacedProgram& placed : month->Layout())
        listed[month->SlotAt(placed.rect.center()).date()] << placed.eventId;
    EXPECT_EQ(listed.value(QDate(2026, 3, 18)), QStringList{late});
    EXPECT_EQ(listed.value(QDate(2026, 3, 19)), (QStringList{late, news}));
    // No program is listed on any other day.
    EXPECT_EQ(listed.size(), 2);

    // The day view of the 19th; a click on the part there selects the program.
    window->B1Click();
    // The day view of the 19th holds just two boxes: the part after midnight and the news.
    Calendar().GoToDate(QDate(2026, 3, 19));
    ASSERT_EQ(grid->Layout().size(), 2);
    const QRect part = grid->ProgramRect(late);
    EXPECT_EQ(part.top(), 0);
    Click(grid, part.center());
    EXPECT_EQ(Calendar().SelectedEventID(), late);
    EXPECT_FALSE(grid->ProgramRect(news).intersects(part));
    QHelpEvent hover(QEvent::ToolTip, part.center(), grid->mapToGlobal(part.center()));
    QCoreApplication::sendEvent(grid, &hover);
    // The part after midnight shows the whole program's line, with its real start at 23:50.
    EXPECT_EQ(QToolTip::text().toStdString(), "23:50 Late show");
    QToolTip::hideText();
}

// In the week view at 60' six programs of one hour are narrow boxes side by
// side: each shows its first letters and its whole line under the pointer.
TEST_F(ProgramationWindowTest, SixProgramsOfAnHourInTheWeekViewShowTheirLettersAndTheirLines)
{
    // 760 pixels high, taller than Show's 700.
    window->resize(1000, 760);
    window->show();
    QCoreApplication::sendPostedEvents();
    window->B7Click();
    window->BToggleMinutsClick(60);
    const QStringList names = {"News", "Ads", "Sport", "Weather", "Music", "Talk"};
    QStringList ids;
    for (int i = 0; i < names.size(); ++i)
        ids << AddProgram(Wall(18, 10, 10 * i), names[i], 300);
    CalendarDayGrid* grid = window->DayView()->DayGridView();
    const QFontMetrics metrics = grid->fontMetrics();
    for (int i = 0; i < ids.size(); ++i) {
        const QRect box = grid->ProgramRect(ids[i]);
        ASSERT_FALSE(box.isEmpty()) << qPrintable(names[i]);
        const Appointment& shown = *Calendar().FindShown(ids[i]);
        // Works out, with the grid's own font, the single line that the box's width leaves room
        // for. The first letter of the name must be in it.
        const ProgramBoxLine text =
            OneLineOfProgramBox(ProgramLine(shown), shown.Subject, box.width(),
                                [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
        EXPECT_TRUE(text.text.startsWith(names[i].left(1)))
            << qPrintable(names[i]) << " in " << box.width() << " pixels shows \"" << qPrintable(text.text) << "\"";
        QHelpEvent hover(QEvent::ToolTip, box.center(), grid->mapToGlobal(box.center()));
        QCoreApplication::sendEvent(grid, &hover);
        // However narrow the box, the tooltip gives the whole line.
        EXPECT_EQ(QToolTip::text().toStdString(), ProgramLine(shown).toStdString());
    }
    QToolTip::hideText();
}

// Seven programs on a day of the month view at the size: the cell
// lists what fits and says how many more there are; a click there lists the
// whole day, and choosing a program opens it.
TEST_F(ProgramationWindowTest, AMonthDayWithMoreProgramsThanLinesSaysHowManyAndListsThemOnAClick)
{
    window->resize(1000, 760);
    window->show();
    QCoreApplication::sendPostedEvents();
    window->B31Click();
    QStringList ids;
    for (int i = 0; i < 7; ++i)
        ids << AddProgram(Wall(18, 8 + i, 0), QString("Program %1").arg(i + 1), 600);
    // One program on the 19th, which has to fit its cell without a sign.
    AddProgram(Wall(19, 9, 0), "Alone");
    CalendarMonthGrid* month = window->DayView()->MonthGridView();
    // Counts the placed lines whose centre is in a cell of the grid and whose cell is that date.
    auto listed = [month](const QDate& date) {
        int count = 0;
        const MonthGrid grid = month->Grid();
        for (const CalendarGridView::PlacedProgram& placed : month->Layout())
            count += grid.CellAt(placed.rect.center()) >= 0 && month->SlotAt(placed.rect.center()).date() == date;
        return count;
    };
    const QList<CalendarMonthGrid::MoreSign> signs = month->MoreSigns();
    ASSERT_EQ(signs.size(), 1);
    EXPECT_EQ(signs[0].date, Wednesday);
    EXPECT_GT(signs[0].hidden, 0);
    // Every one of the seven is either listed or counted in the sign, with none lost and none
    // counted twice.
    EXPECT_EQ(listed(Wednesday) + signs[0].hidden, 7) << "every program listed or counted";
    EXPECT_EQ(listed(Wednesday.addDays(1)), 1);
    EXPECT_EQ(month->MoreText(signs[0].hidden), QString("+%1 more").arg(signs[0].hidden));
    const QRect cell = month->Grid().Cell(int(Calendar().Dates().indexOf(Wednesday)));
    // The sign sits inside the 18th's cell and overlaps no listed line, so a click on it hits only
    // the sign.
    EXPECT_TRUE(cell.contains(signs[0].rect));
    for (const CalendarGridView::PlacedProgram& placed : month->Layout())
        EXPECT_FALSE(placed.rect.intersects(signs[0].rect));

    QStringList edited;
    // Collects the ids whose editing the day view asks for.
    QObject::connect(window->DayView(), &DayViewControl::EditRequested, [&edited](const QString& id) { edited << id; });
    // A click on the sign opens a list of the whole day, in time order.
    Click(month, signs[0].rect.center());
    QMenu* list = month->DayList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->actions().size(), 7);
    EXPECT_EQ(list->actions()[6]->text(), "14:00 Program 7");
    // Choosing an entry asks for that program to be edited and selects it.
    list->actions()[6]->trigger();
    // Closes the list, which is still open after the click.
    list->close();
    EXPECT_EQ(edited, QStringList{ids[6]});
    EXPECT_EQ(Calendar().SelectedEventID(), ids[6]);
}

// The calendars in the language set: Catalan names its weekdays apart, the
// weeks start on Monday whatever a language's custom, the date the operator
// chose stays the one marked, a new language shows at once in the day view's
// header, and the date dialogs speak it too.
TEST_F(ProgramationWindowTest, TheCalendarsSpeakTheLanguageSet)
{
    for (const char* language : {"catala", "portugues", "espanol"})
        rig.folder.CopyProgramDataFile(QString::fromLatin1(language) + ".lng");
    Show();
    // Sets the option, translates every form, and then lets the events of the change run so the
    // calendars have taken the language before they are read.
    auto setLanguage = [](const char* language) {
        Options.Language = language;
        TheProgram().Languages.TranslateAll(LanguageFilePath(QString::fromLatin1(language)));
        QCoreApplication::processEvents();
    };
    MultiMonthCalendar* months = window->MonthCalendars();
    setLanguage("catala");
    // Makes the first month draw once before its headings are read.
    months->Month(0)->grab();
    // Catalan's own two-letter weekday names, starting with Monday.
    EXPECT_EQ(months->Headings(0), QStringList({"dl", "dt", "dc", "dj", "dv", "ds", "dg"}));

    // The operator clicks Sunday 13 December in the first month.
    const QDate sunday(2026, 12, 13);
    // Shows December 2026 in the first month, so that the 13th is in it.
    Calendar().GoToDate(sunday);
    QCalendarWidget* december = months->Month(0);
    auto* days = december->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(days, nullptr);
    // Scans row by row from row 1, since row 0 holds the weekday headings. It returns the first
    // cell whose text is the day, or an invalid index if there is none.
    auto cellOf = [days](const QString& day) {
        for (int row = 1; row < days->model()->rowCount(); ++row)
            for (int column = 0; column < days->model()->columnCount(); ++column)
                if (days->model()->index(row, column).data().toString() == day)
                    return days->model()->index(row, column);
        return QModelIndex();
    };
    // A real click on the 13th in the table's viewport, as the operator's.
    Click(days->viewport(), days->visualRect(cellOf("13")).center());
    ASSERT_EQ(Calendar().Anchor(), sunday);
    // The text of the single selected cell, or "none" when there is not exactly one.
    auto selectedDay = [days] {
        const QModelIndexList selected = days->selectionModel()->selectedIndexes();
        return selected.size() == 1 ? selected[0].data().toString() : QString("none");
    };
    EXPECT_EQ(selectedDay(), "13");
    for (const char* language : {"portugues", "english"}) {
        setLanguage(language);
        // Every month starts its weeks on Monday in every language.
        for (int i = 0; i < MultiMonthCalendar::MonthCount; ++i)
            EXPECT_EQ(months->Month(i)->firstDayOfWeek(), Qt::Monday) << language << " month " << i;
        // Changing the language keeps the 13th selected and the calendar's anchor on it.
        EXPECT_EQ(selectedDay(), "13") << language;
        EXPECT_EQ(Calendar().Anchor(), sunday) << language;
    }

    // The view goes to the 20th: the 13th, still Qt's selection, looks as
    // any other day; only the 20th is marked.
    Calendar().GoToDate(sunday.addDays(7));
    // The pixel 4,4 inside the 13th must match the one inside the 14th, so the old selection looks
    // unmarked. The 20th's corner pixel must differ from the 14th's, because it is the day marked.
    const QImage drawn = days->viewport()->grab().toImage();
    const QPoint inside(4, 4);
    EXPECT_EQ(drawn.pixel(days->visualRect(cellOf("13")).topLeft() + inside),
              drawn.pixel(days->visualRect(cellOf("14")).topLeft() + inside));
    EXPECT_NE(drawn.pixel(days->visualRect(cellOf("20")).topLeft() + QPoint(1, 1)),
              drawn.pixel(days->visualRect(cellOf("14")).topLeft() + QPoint(1, 1)));

    // A new language shows in the day view's header without a change of view.
    window->B1Click();
    auto* header = window->DayView()->findChild<CalendarDayHeader*>();
    ASSERT_NE(header, nullptr);
    QCoreApplication::processEvents();
    // The column of months keeps its width, so nothing else moves the view.
    months->setFixedWidth(months->width());
    QCoreApplication::processEvents();
    // Counts only the paints that come after the language change.
    PaintCounter paints(header);
    setLanguage("espanol");
    EXPECT_GT(paints.count, 0) << "the header is drawn again in the new language";
    EXPECT_EQ(header->locale().language(), QLocale::Spanish);

    // The date dialogs: their titles, fields, dates and buttons in Spanish,
    // every date written one way.
    const auto cancelWhenShown = [](const std::function<void(QDialog*)>& check) {
        QTimer::singleShot(0, [check] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            check(dialog);
            const auto text = [dialog](const char* button) {
                auto* found = dialog->findChild<QPushButton*>(button);
                return found ? found->text() : QString("no button");
            };
            EXPECT_EQ(text("BOk"), "Aceptar") << "as the program editor's";
            EXPECT_EQ(text("BCancel"), "Cancelar");
            dialog->reject();
        });
    };
    // Sets the functions the window calls for Go to date and Go to a range. Here they open the
    // real dialogs with the window's texts, checked while each is shown.
    window->SetDateDialogs(
        [&](QWidget* parent, const QDate& initial) {
            cancelWhenShown([](QDialog* dialog) { EXPECT_EQ(dialog->windowTitle(), "Ir a la fecha"); });
            return AskCalendarDate(parent, initial, window->DialogTexts());
        },
        [&](QWidget* parent, const QDate&, const QDate&) {
            cancelWhenShown([](QDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Ir a un intervalo");
                auto* form = dialog->findChild<QFormLayout*>();
                auto* from = dialog->findChild<QDateEdit*>("RangeFrom");
                auto* to = dialog->findChild<QDateEdit*>("RangeTo");
                ASSERT_TRUE(form && from && to);
                EXPECT_EQ(static_cast<QLabel*>(form->labelForField(from))->text(), "Desde");
                EXPECT_EQ(static_cast<QLabel*>(form->labelForField(to))->text(), "Hasta");
                // Spanish writes dates as day/month/year with two-digit day and month.
                EXPECT_EQ(from->text(), "30/11/2026");
                EXPECT_EQ(to->text(), "10/01/2027");
                EXPECT_EQ(from->locale().language(), QLocale::Spanish);
            });
            // Fixed bounds, so the dates shown can be compared with exact texts.
            return AskCalendarRange(parent, QDate(2026, 11, 30), QDate(2027, 1, 10), window->DialogTexts());
        });
    Calendar().GoToDate(Wednesday);
    // The range dialog is cancelled, so the view stays the day view.
    window->BGTClick();
    EXPECT_EQ(Calendar().ViewKind(), CalendarViewKind::Day) << "cancelled";
    // The date dialog is cancelled, so the anchor stays the Wednesday.
    window->DayView()->Action("DVCGoToDate")->trigger();
    EXPECT_EQ(Calendar().Anchor(), Wednesday) << "cancelled";
    // Puts English back, since the language is set for the whole program and not only this window.
    setLanguage("english");
}

// Every text of the window in the language set, and again in each language
// set while it is open: the day view's menu with its View list, the buttons
// with their whole captions, the maintenance menu and what its commands say.
TEST_F(ProgramationWindowTest, EveryTextFollowsEachLanguageSetWhileTheWindowIsOpen)
{
    struct Case {
        const char* language;
        // Visible entries only, in the menu's order, followed by those of its View list.
        QStringList popup;   // the day view's menu, then its View list
        QStringList buttons; // Now, Report, Utils
        QStringList utils;
        // What counting on an empty schedule says in that language.
        const char* count;
    } cases[] = {
        {"espanol",
         {"Nuevo", "Borrar", "Ir a hoy", "Ir a la fecha", "Ver", "Establecer como ventana principal", "Día", "Semana",
          "Mes"},
         {"Ahora", "Informe", "Utilidades"},
         {"Contar programas", "Borrar todos los programas anteriores a hoy", "Borrar todos los programas"},
         "Programas en total: 0"},
        {"catala",
         {"Nou", "Esborra", "Vés a avui", "Vés a la data", "Vista", "Estableix com a finestra principal", "Dia",
          "Setmana", "Mes"},
         {"Ara", "Informe", "Eines"},
         {"Compta els programes", "Esborra tots els programes anteriors a avui", "Esborra tots els programes"},
         "Programes en total: 0"},
        {"english",
         {"New", "Delete", "Go to today", "Go to date", "View", "Set as main window", "Day", "Week", "Month"},
         {"Now", "Report", "Utils"},
         {"Count programs", "Delete all programs older than today", "Delete all programs"},
         "Total programs: 0"},
    };
    // Keeps only the entries the operator can see, leaving out hidden actions and separators.
    auto textsOf = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                texts << action->text();
        return texts;
    };
    Show();
    for (const Case& c : cases) {
        // The window is not rebuilt: each language is applied while the same window stays open, so
        // the test shows the texts change in place.
        rig.folder.CopyProgramDataFile(QString::fromLatin1(c.language) + ".lng");
        Options.Language = c.language;
        TheProgram().Languages.TranslateAll(LanguageFilePath(c.language));
        QCoreApplication::processEvents();
        const QMenu* popup = window->DayView()->PopupMenu();
        const auto* view = window->DayView()->findChild<QMenu*>("DVCView");
        ASSERT_NE(view, nullptr);
        // Compares two lists as joined text. On a mismatch the failure prints both lists.
        const auto same = [](const QStringList& shown, const QStringList& wanted) {
            return shown.join(" | ").toStdString() == wanted.join(" | ").toStdString()
                       ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << shown.join(" | ").toStdString() << "\ninstead of\n"
                                                       << wanted.join(" | ").toStdString();
        };
        EXPECT_TRUE(same(textsOf(popup) + textsOf(view), c.popup)) << c.language;
        QStringList buttons;
        for (const char* name : {"BNow", "BInforme", "BUtils"}) {
            const auto* button = Find<QPushButton>(name);
            buttons << button->text();
            // The button must be at least as wide as its caption, so the caption is never cut.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                << c.language << ": " << name << " cuts \"" << qPrintable(button->text()) << "\"";
        }
        EXPECT_TRUE(same(buttons, c.buttons)) << c.language;
        EXPECT_TRUE(same(textsOf(Find<QMenu>("PMUtils")), c.utils)) << c.language;
        // Clears earlier boxes so that only the count's own text is compared.
        boxes.Clear();
        window->PMCountAllProgramsClick();
        EXPECT_TRUE(same(boxes.Texts(), {c.count})) << c.language;
    }
}

// Cut, copy and paste are not in the popup, and their keys work all the same.
TEST_F(ProgramationWindowTest, CutCopyAndPasteWorkByTheirKeys)
{
    Show();
    window->BToggleMinutsClick(60);
    const QString news = AddProgram(Wall(18, 10, 0), "News");
    QStringList popup;
    for (const QAction* action : window->DayView()->PopupMenu()->actions())
        popup << action->text();
    // Cut, Copy and Paste have no entry in the popup, while Delete does.
    for (const char* kept : {"Cut", "Copy", "Paste"})
        EXPECT_FALSE(popup.contains(kept)) << kept;
    EXPECT_TRUE(popup.contains("Delete"));

    // The grid has to hold the keyboard for Ctrl+C, Ctrl+X and Ctrl+V to reach it.
    CalendarDayGrid* grid = FocusDayGrid();
    Click(grid, grid->ProgramRect(news).center());
    // Copies the selected program. A click on a free slot then chooses where Ctrl+V puts the copy:
    // 14:00, with the same subject.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    ClickSlot(grid, 14, 0);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Calendar().Appointments().size(), 2);
    const Appointment copy = Calendar().Appointments()[1];
    EXPECT_EQ(copy.Start, Wall(18, 14, 0));
    EXPECT_EQ(copy.Subject, "News");

    Click(grid, grid->ProgramRect(news).center());
    // Cut only marks the program; it stays in the calendar until it is pasted.
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Calendar().IsCut(news));
    ClickSlot(grid, 16, 0);
    // Pasting a cut program moves it, keeping its id, to 16:00, so there are still two programs.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Schedule().Database().FindAppointment(news)->Start, Wall(18, 16, 0));
    EXPECT_EQ(Calendar().Appointments().size(), 2);
}

// Delete, by its key or from the popup, asks first, naming the program and
// its time in the window's language; only a Yes deletes.
TEST_F(ProgramationWindowTest, DeleteAsksBeforeAProgramGoes)
{
    struct Case {
        const char* language;
        const char* question;
    } cases[] = {
        {"english", "Delete the program \"News\" at 10:30 on Wednesday, 18 March 2026?"},
        {"espanol", "¿Borrar el programa \"News\" de las 10:30 del miércoles, 18 de marzo de 2026?"},
    };
    for (const Case& c : cases) {
        rig.folder.CopyProgramDataFile(QString::fromLatin1(c.language) + ".lng");
        Options.Language = c.language;
        // The old window is destroyed before the new one is built in the language set, so the two
        // never exist at the same time.
        window.reset();
        window = std::make_unique<TFProgramationMain>();
        Show();
        const QString news = AddProgram(Wall(18, 10, 30), "News");
        CalendarDayGrid* grid = FocusDayGrid();
        Click(grid, grid->ProgramRect(news).center());
        boxes.Clear();
        // Delete asks before anything goes; nothing is queued, so the answer is No and the program
        // stays.
        QTest::keyClick(grid, Qt::Key_Delete); // answered No
        ASSERT_EQ(boxes.Requests().size(), 1u) << c.language;
        const MessageBoxRequest& asked = boxes.Requests()[0];
        EXPECT_EQ(asked.text.toStdString(), c.question);
        EXPECT_EQ(asked.kind, MessageBoxKind::Question);
        // The question is asked over this window, and No is its default button.
        EXPECT_EQ(asked.parent, window.get());
        EXPECT_EQ(asked.defaultButton, MbNo) << "a slip of the Enter key keeps the program too";
        EXPECT_TRUE(Schedule().Database().FindAppointment(news)) << c.language;

        boxes.QueueAnswer(MbYes);
        // The popup's Delete asks again, as the second request; Yes removes the program from the
        // database and from the calendar.
        window->DayView()->Action("DVCDelete")->trigger();
        EXPECT_EQ(boxes.Requests().size(), 2u);
        EXPECT_FALSE(Schedule().Database().FindAppointment(news)) << c.language;
        EXPECT_TRUE(Calendar().Appointments().isEmpty()) << c.language;
    }
}

TEST_F(ProgramationWindowTest, TheViewCommandsAndTheMonthCalendars)
{
    Show();
    QDate asked(2026, 5, 4);
    // Both dialogs are replaced by fixed answers: 4 May 2026, and the range 20 February to 1 March
    // 2026, which is 9 February days plus 1 March, so 10 dates.
    window->SetDateDialogs([&asked](QWidget*, const QDate&) { return std::optional<QDate>(asked); },
                           [](QWidget*, const QDate&, const QDate&) {
                               return std::optional(std::make_pair(QDate(2026, 2, 20), QDate(2026, 3, 1)));
                           });
    window->B7Click();
    EXPECT_EQ(Calendar().Dates().size(), 7);
    MultiMonthCalendar* months = window->MonthCalendars();
    window->DayView()->Action("DVCGoToDate")->trigger();
    EXPECT_EQ(Calendar().Anchor(), QDate(2026, 5, 4));
    EXPECT_EQ(months->FirstMonth(), QDate(2026, 5, 1)) << "the first month follows the day shown";
    // The clicked signal of the fourth month, Month(3), as if the operator had chosen 15 August
    // there.
    emit months->Month(3)->clicked(QDate(2026, 8, 15));
    EXPECT_EQ(Calendar().Anchor(), QDate(2026, 8, 15));
    EXPECT_EQ(months->FirstMonth(), QDate(2026, 8, 1));
    // Paging any month pages the column; a redraw of the same day leaves it paged.
    months->Month(2)->showNextMonth();
    EXPECT_EQ(months->FirstMonth(), QDate(2026, 9, 1));
    EXPECT_EQ(months->Month(3)->monthShown(), 12);
    // Reloading keeps the column where the operator paged it.
    Calendar().Reload();
    EXPECT_EQ(months->FirstMonth(), QDate(2026, 9, 1));
    window->BGTClick();
    EXPECT_EQ(Calendar().ViewKind(), CalendarViewKind::Range);
    EXPECT_EQ(Calendar().Dates().size(), 10);
    // The range starts on 20 February, so the column starts in February.
    EXPECT_EQ(months->FirstMonth(), QDate(2026, 2, 1));
    window->B31Click();
    EXPECT_EQ(Calendar().ViewKind(), CalendarViewKind::Month);
    EXPECT_TRUE(window->DayView()->MonthGridView()->isVisible());
    window->B1Click();
    // The day view shows the Wednesday, and the column moves back to March.
    EXPECT_EQ(Calendar().Dates(), QList<QDate>{Wednesday});
    EXPECT_EQ(months->FirstMonth(), QDate(2026, 3, 1)) << "the day view after a range from February";
    EXPECT_FALSE(window->DayView()->MonthGridView()->isVisible());
    window->BToggleMinutsClick(1);
    // At 1 minute the day has 24 × 60 = 1440 rows.
    EXPECT_EQ(window->DayView()->DayGridView()->Grid().Rows(), 1440);
}

// A new interval of the time bar keeps the day the operator chose in view,
// in the week view and the day view alike.
TEST_F(ProgramationWindowTest, TheChosenDayStaysInViewAtEveryInterval)
{
    Show();
    const QDate chosen(2026, 3, 25);
    for (const char* view : {"B7", "B1"}) {
        // Clicks the view button itself, then chooses the 25th in the first month, and keeps the
        // dates shown to compare after each interval.
        Find<QPushButton>(view)->click();
        emit window->MonthCalendars()->Month(0)->clicked(chosen);
        const QList<QDate> dates = Calendar().Dates();
        ASSERT_TRUE(dates.contains(chosen)) << view;
        for (const int minutes : {30, 60, 1, 5}) {
            // The button's name is built from the interval, so that 30 gives BToggleMinuts30.
            Find<QPushButton>(qPrintable(QStringLiteral("BToggleMinuts%1").arg(minutes)))->click();
            EXPECT_EQ(window->DayView()->DayGridView()->Grid().intervalMinutes, minutes);
            EXPECT_EQ(Calendar().Anchor(), chosen) << view << " at " << minutes << "'";
            EXPECT_EQ(Calendar().Dates(), dates) << view << " at " << minutes << "'";
        }
    }
}

// The window where the windows bar tiles it small (a frame of 478×239, less
// the window manager's title bar and borders): in every language each control
// of the bar shows whole, the months shown stand apart under their own names
// in the language, and the day view keeps the rest. At a full size all four
// months show.
TEST_F(ProgramationWindowTest, EveryControlAndMonthShowsWholeAtTheTiledSize)
{
    // The window area inside the 478×239 frame once the title bar and borders are taken off.
    const QSize tiled(476, 214);
    TFProgramationInform report;
    // A report window is set on TheProgram for the length of the test and cleared at its end.
    TheProgram().FProgramationInform = &report;
    // March in each language, as the first month's title shows it on the rig's date.
    const std::pair<const char*, const char*> marchIn[] = {
        {"bable", "marzu"},   {"catala", "març"},  {"english", "March"},   {"espanol", "marzo"},
        {"francais", "mars"}, {"galego", "Marzo"}, {"portugues", "março"},
    };
    // The widget's rectangle in the window's own coordinates, so places of widgets with different
    // parents can be compared.
    auto placeOf = [this](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    for (const auto& [language, march] : marchIn) {
        rig.folder.CopyProgramDataFile(QString::fromLatin1(language) + ".lng");
        Options.Language = language;
        window.reset();
        window = std::make_unique<TFProgramationMain>();
        window->resize(tiled);
        window->show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The window must really be at the tiled size; its layout must not force a larger minimum.
        ASSERT_EQ(window->size(), tiled) << language;

        QList<QRect> taken;
        // Each place must lie inside the window and overlap nothing checked before it. The list
        // grows over the buttons, the switch, the months and the day view of one language.
        auto expectApart = [&](const QRect& place, const QString& what) {
            EXPECT_TRUE(window->rect().contains(place)) << language << ": " << qPrintable(what) << " is cut";
            for (const QRect& other : std::as_const(taken))
                EXPECT_FALSE(place.intersects(other)) << language << ": " << qPrintable(what) << " overlaps";
            taken << place;
        };
        for (QPushButton* button : window->findChild<QWidget*>("PTop")->findChildren<QPushButton*>()) {
            ASSERT_TRUE(button->isVisible()) << language << " " << qPrintable(button->objectName());
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
            expectApart(placeOf(button), button->objectName());
        }
        auto* enabled = Find<QCheckBox>("CBProgramationEnabled");
        // The switch is at least as wide as its size hint, so its text is whole.
        EXPECT_GE(enabled->width(), enabled->sizeHint().width()) << language << ": " << qPrintable(enabled->text());
        expectApart(placeOf(enabled), enabled->objectName());

        MultiMonthCalendar* months = window->MonthCalendars();
        ASSERT_GE(months->ShownMonths(), 1) << language;
        for (int i = 0; i < MultiMonthCalendar::MonthCount; ++i) {
            QCalendarWidget* month = months->Month(i);
            // The months shown are the first ShownMonths() ones, and the rest are hidden.
            EXPECT_EQ(month->isVisible(), i < months->ShownMonths()) << language << " month " << i;
            if (!month->isVisible())
                continue;
            expectApart(placeOf(month), month->objectName());
            const auto* title = month->findChild<QToolButton*>("qt_calendar_monthbutton");
            ASSERT_TRUE(title && title->isVisible()) << language << " month " << i;
            if (i == 0) {
                // The first month shows March under its name in the language, compared as exact
                // text.
                EXPECT_EQ(title->text().toStdString(), march) << language;
            }
        }
        expectApart(placeOf(window->DayView()), "the day view");
    }
    window->resize(1000, 700);
    QCoreApplication::processEvents();
    // At 1000×700 the column shows every month again.
    EXPECT_EQ(window->MonthCalendars()->ShownMonths(), MultiMonthCalendar::MonthCount);
    for (int i = 0; i < MultiMonthCalendar::MonthCount; ++i)
        EXPECT_TRUE(window->MonthCalendars()->Month(i)->isVisible()) << i;
    window.reset();
    TheProgram().FProgramationInform = nullptr;
}

// In each shipped skin, as in the own look, every month of the column shows
// its six weeks whole at the size: a skin's frame round the days
// took the last week's room.
TEST_F(ProgramationWindowTest, EachMonthShowsItsSixWeeksWholeInEveryLook)
{
    window->resize(1000, 760);
    window->show();
    for (const char* skin : {"", "light.skn", "dark.skn"}) {
        // An empty name means the window's own look with no stylesheet; otherwise the shipped
        // skin's sheet is applied to the whole application.
        qApp->setStyleSheet(*skin ? ShippedSkinSheet(skin) : QString());
        QCoreApplication::processEvents();
        MultiMonthCalendar* months = window->MonthCalendars();
        // At 1000×760 at least three months show in every look.
        ASSERT_GE(months->ShownMonths(), 3) << skin;
        for (int i = 0; i < months->ShownMonths(); ++i) {
            auto* days = months->Month(i)->findChild<QTableView*>("qt_calendar_calendarview");
            ASSERT_NE(days, nullptr);
            // Row 0 is the weekday headings, so the last row is the sixth week. It must lie inside
            // the viewport.
            const QRect lastWeek = days->visualRect(days->model()->index(days->model()->rowCount() - 1, 0));
            EXPECT_TRUE(days->viewport()->rect().contains(lastWeek))
                << skin << " month " << i << ": the last week at " << lastWeek.top() << "+" << lastWeek.height()
                << " in " << days->viewport()->height() << " pixels";
        }
    }
    // Takes the skin off the shared application, so it does not carry into later tests.
    qApp->setStyleSheet(QString());
}

// Each day's title in the day, week and month views, at every width of the
// window: one form for every column ("Thu 03/12" stood beside "Friday
// 04/12/2026" in the month view at 1000 pixels), and that form fits its column.
TEST_F(ProgramationWindowTest, EveryDayTitleOfAViewTakesOneFormThatFits)
{
    rig.folder.CopyProgramDataFile("espanol.lng");
    Show();
    Calendar().GoToDate(QDate(2026, 12, 14));
    // The form of a title: its words and its parts of a date.
    auto formOf = [](const QString& title) {
        return QString("%1 words, %2 slashes").arg(title.split(' ').size()).arg(title.count('/'));
    };
    CalendarMonthGrid* month = window->DayView()->MonthGridView();
    auto* header = window->DayView()->findChild<CalendarDayHeader*>();
    ASSERT_NE(header, nullptr);
    // For each view, the button that shows it, how to read its day titles, and the width of room
    // the title of a given column has.
    const struct {
        const char* view;
        std::function<QStringList()> titles;
        std::function<int(int column)> room;
    } views[] = {
        {"B7", [header] { return header->Titles(); },
         [this](int) { return window->DayView()->DayGridView()->Grid().ColumnWidth(); }},
        {"B31", [month] { return month->DayTitles(); },
         [month](int index) { return month->Grid().Cell(index).width(); }},
    };
    for (const char* language : {"english", "espanol"}) {
        Options.Language = language;
        TheProgram().Languages.TranslateAll(LanguageFilePath(language));
        for (const auto& view : views) {
            Find<QPushButton>(view.view)->click();
            // Every third width from 700 to 1918 pixels, which is 407 widths for each view and
            // language.
            for (int width = 700; width <= 1920; width += 3) {
                window->resize(width, 760);
                QCoreApplication::sendPostedEvents();
                const QStringList titles = view.titles();
                ASSERT_FALSE(titles.isEmpty());
                QStringList faults;
                for (int i = 0; i < titles.size(); ++i) {
                    // Every title must take the same form as the first one, and must be no wider
                    // than its column.
                    if (formOf(titles[i]) != formOf(titles[0]))
                        faults << QString("\"%1\" beside \"%2\"").arg(titles[i], titles[0]);
                    if (month->fontMetrics().horizontalAdvance(titles[i]) > view.room(i))
                        faults << QString("\"%1\" wider than its %2 px").arg(titles[i]).arg(view.room(i));
                }
                // Reports the first width that fails and stops there, so each view and language
                // gives at most one failure.
                if (!faults.isEmpty()) {
                    ADD_FAILURE() << view.view << " " << language << " at " << width
                                  << " px: " << qPrintable(faults.join(", "));
                    break;
                }
            }
        }
    }
    // Puts English back for the whole program.
    TheProgram().Languages.TranslateAll(LanguageFilePath("english"));
}

// The parts of a month calendar the operator cannot read whole: a row of it
// outside the view (behind the buttons below), a weekday name or week number
// narrower than its column lets it show (Qt's calendar cuts it to "sa…").
QStringList HiddenPartsOf(QCalendarWidget* calendar)
{
    auto* days = calendar->findChild<QTableView*>("qt_calendar_calendarview");
    // Reported as one hidden part, so the caller fails with a reason.
    if (!days)
        return {"no table of days"};
    QStringList hidden;
    const QAbstractItemModel* model = days->model();
    const QRect view = days->viewport()->rect();
    // Qt's delegate leaves this much of the cell on each side of the text.
    const int margin = days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, days) + 1;
    // With week numbers shown, column 0 holds them and its width is checked like the headings'
    // row.
    const bool weekNumbers = calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader;
    auto where = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            const QRect cell = days->visualRect(index);
            // A cell that is not wholly inside the viewport is reported, and its width is not
            // checked.
            if (!view.contains(cell)) {
                hidden << QString("\"%1\" at %2 is outside the view of %3").arg(text, where(cell), where(view));
                continue;
            }
            // Uses the font the model gives for the cell when there is one, otherwise the table's
            // font.
            const QVariant font = index.data(Qt::FontRole);
            const int needed =
                QFontMetrics(font.canConvert<QFont>() ? font.value<QFont>() : days->font()).horizontalAdvance(text)
                + 2 * margin;
            // Only the weekday headings (row 0) and the week numbers are checked for width; the
            // day numbers are not.
            if ((row == 0 || (column == 0 && weekNumbers)) && needed > cell.width())
                hidden << QString("\"%1\" needs %2 px, its column has %3").arg(text).arg(needed).arg(cell.width());
        }
    return hidden;
}

// The "Go to date" calendar shows its month whole in every look and
// language: under a skin it lost the week of 1 and 4-10 January 2027 behind
// its buttons, the week number 53 and the end of "sam.".
TEST_F(ProgramationWindowTest, TheGoToDateCalendarShowsItsWholeMonthInEveryLookAndLanguage)
{
    for (const QString& language : LanguageNames)
        rig.folder.CopyProgramDataFile(language + ".lng");
    Show();
    for (const char* skin : {"", "light.skn", "dark.skn"}) {
        qApp->setStyleSheet(*skin ? ShippedSkinSheet(skin) : QString());
        for (const QString& language : LanguageNames) {
            Options.Language = language;
            TheProgram().Languages.TranslateAll(LanguageFilePath(language));
            Calendar().GoToDate(QDate(2026, 12, 14));
            // Stays like this if the dialog never opens, so that case fails.
            QStringList hidden = {"the calendar never opened"};
            // Looked at once it waits for the operator.
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                auto* calendar = dialog ? dialog->findChild<QCalendarWidget*>() : nullptr;
                if (!calendar)
                    return;
                look.stop();
                hidden = HiddenPartsOf(calendar);
                dialog->reject();
            });
            look.start(10);
            // Opens the Go to date dialog. It returns only once the timer has cancelled it.
            window->DayView()->Action("DVCGoToDate")->trigger();
            EXPECT_TRUE(hidden.isEmpty()) << (*skin ? skin : "own look") << ", " << qPrintable(language) << ":\n  "
                                          << qPrintable(hidden.join("\n  "));
        }
    }
    // Clears the skin and puts English back, since both are shared with later tests.
    qApp->setStyleSheet(QString());
    TheProgram().Languages.TranslateAll(LanguageFilePath("english"));
}

TEST_F(ProgramationWindowTest, TheDayViewTakesTheProgramationStyleFont)
{
    // The style fonts are created and freed within the test. The window is not shown.
    CreateStyleFonts();
    StyleFonts[SlotProgramation]->size = 17;
    // The row height before the font changes, to compare with afterwards.
    const int rowHeight = window->DayView()->DayGridView()->Grid().rowHeight;
    window->ApplyStyle();
    EXPECT_EQ(window->DayView()->font().pointSize(), 17);
    EXPECT_GT(window->DayView()->DayGridView()->Grid().rowHeight, rowHeight) << "the rows follow the font";
    // The grid widget is exactly as tall as all its rows at the new height.
    EXPECT_EQ(window->DayView()->DayGridView()->height(), window->DayView()->DayGridView()->Grid().Height());
    FreeStyleFonts();
}

TEST_F(ProgramationWindowTest, ClosingOnlyHidesAndTheMenuMakesItTheMainWindow)
{
    int mainWindow = -1;
    // Records the index the window passes when it is made the main window.
    TheProgram().SetAsMainWindow = [&mainWindow](int index) { mainWindow = index; };
    Show();
    window->findChild<QAction*>("PMSetAsMainWindow")->trigger();
    EXPECT_EQ(mainWindow, 3);
    // Closing hides the window, and the tick goes on sending.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Schedule().TickRunning());
}
