// The program editor: its rules and running total, and the editor opened from
// the scheduler window on the offscreen platform, making programs of every
// kind of item and saving them and their series into the schedule.

#include "core/media/PlaylistItems.h"
#include "core/uLanguage.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/ProgramEditRules.h"
#include "scheduler/ProgramItemList.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/uProgramationEditProgram.h"
#include "scheduler/uProgramationMain.h"
#include "tests/scheduler/SchedulerTestRig.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace schedtest;

namespace {

// The tests' Wednesday. MarchWall(18, ...) times fall on it in these checks, so addDays(6) is the
// 24th and addDays(-1) the 17th.
const QDate Wednesday = TestWednesday;

// ---- Rules --------------------------------------------------------------------------------

TEST(ProgramEditRules, TheLengthShowsAsATimeOfDay)
{
    // One length in seconds and the text the duration field should show for it.
    struct Case {
        qint64 seconds;
        const char* text;
    };
    // 3725 s is 1 h 2 min 5 s, shown as 01:02:05. 90000 s is 25 h and shows 01:00:00, so the hours
    // start again past a day. 86399 is the last second of a day. -30 shows as 00:00:30, its size
    // without the sign.
    for (const Case c : {Case{0, "00:00:00"}, Case{3725, "01:02:05"}, Case{90000, "01:00:00"}, Case{86399, "23:59:59"},
                         Case{-30, "00:00:30"}})
        EXPECT_EQ(ProgramDurationText(c.seconds), c.text) << c.seconds;
}

// The three flags match what the editor tests below see shown: the weekday group, the minutes
// between repeats and the last date. One time shows none of them, daily the days and the last
// date, several times the minutes and the last date.
TEST(ProgramEditRules, WhenEmitShowsItsRepeatSettings)
{
    EXPECT_EQ(RepeatControlsFor(weOneTime), (RepeatControls{false, false, false}));
    EXPECT_EQ(RepeatControlsFor(weDaily), (RepeatControls{true, false, true}));
    EXPECT_EQ(RepeatControlsFor(weSeveralTimes), (RepeatControls{false, true, true}));
}

// The start is 10:00 on the 18th, so the 17th is before it and the 18th itself is not.
TEST(ProgramEditRules, OkChecksTheLastDateThenTheName)
{
    const QDateTime start = MarchWall(18, 10, 0);
    struct Case {
        QDate last;
        int when;
        const char* name;
        ProgramFormProblem problem;
    };
    // The second case has both an early last date and no name, and it reports the date, so the
    // date is checked first. A one-time program passes with any last date, and a last date on the
    // start's own day is allowed.
    for (const Case c : {Case{Wednesday.addDays(-1), weDaily, "News", ProgramFormProblem::LastDateBeforeStart},
                         Case{Wednesday.addDays(-1), weSeveralTimes, "", ProgramFormProblem::LastDateBeforeStart},
                         Case{Wednesday.addDays(-1), weOneTime, "News", ProgramFormProblem::None},
                         Case{Wednesday, weDaily, "News", ProgramFormProblem::None},
                         Case{Wednesday.addDays(6), weOneTime, "", ProgramFormProblem::NoName}})
        EXPECT_EQ(CheckProgramForm(start, c.last, c.when, c.name), c.problem)
            << qPrintable(c.last.toString()) << " " << c.when;
    // The last date offered is six days after the start's day, a week counting the start.
    EXPECT_EQ(OfferedLastDate(start), Wednesday.addDays(6));
}

// ConfirmedAppointment joins an appointment with its program: the length, notes and warning come
// from the program.
TEST(ProgramEditRules, AConfirmedAppointmentTakesTheNameLengthAndWarningOfItsProgram)
{
    Appointment a = NewAppointment(MarchWall(18, 10, 0), MarchWall(18, 10, 5), "New");
    TProgram p = DefaultProgram(a, Wednesday);
    // 3725 s is 1 h 2 min 5 s, so the end moves from the 10:05 given to 10:00 + 1:02:05 =
    // 11:02:05.
    p.FullDuration = 3725;
    p.Comments = "Morning news";
    // Lead index 1 stands for five minutes here: the reminder falls at 10:00 - 5 min = 9:55.
    p.MinutsBefore2Warning = 1;
    // The name passed in becomes the subject, not the appointment's "New". The program's comments
    // become the notes, and the event ID is kept.
    const Appointment made = ConfirmedAppointment(a, p, "News");
    EXPECT_EQ(made.EventID, a.EventID);
    EXPECT_EQ(made.Subject, "News");
    EXPECT_EQ(made.Notes, "Morning news");
    EXPECT_EQ(made.End, MarchWall(18, 11, 2).addSecs(5));
    EXPECT_TRUE(made.Reminder);
    EXPECT_EQ(made.ReminderLeadIndex, 1);
    EXPECT_EQ(made.ReminderMoment, MarchWall(18, 9, 55));
    // A lead of 0 turns the reminder off, even on an appointment that already has one.
    p.MinutsBefore2Warning = 0;
    EXPECT_FALSE(ConfirmedAppointment(made, p, "News").Reminder);
}

// The list keeps its total step by step. Each add puts a length on, and each delete takes off the
// length the item has when deleted.
TEST(ProgramItemList, TheTotalFollowsEveryChange)
{
    TempProgramFolder folder;
    const auto tone = [&](const char* name, double seconds) {
        const QString path = folder.FilePath(name);
        // Each tone is a real 16-bit stereo WAV at 44100 Hz, so the list can read its length from
        // the file: 2, 3 and 1 seconds.
        EXPECT_TRUE(MakeTone(path, seconds, 44100, 2, 440.0, {"-b", "16"}));
        return path;
    };
    const QString a = tone("a.wav", 2), b = tone("b.wav", 3), c = tone("c.wav", 1);
    ProgramItemList list;
    // Loading no items with a total of 600 starts the running total at 600 rather than summing
    // items, so the three files bring it to 606.
    list.Load({}, 600);
    list.AddFiles({a, b, c});
    EXPECT_EQ(list.Items(), QStringList({c, b, a})) << "chosen together, they go in from the last";
    EXPECT_EQ(list.Total(), 606);
    // Labels add no length, and the empty one is not added at all, as the count of 9 below shows.
    list.AddLabel("News");
    list.AddLabel("");
    EXPECT_EQ(list.Total(), 606);
    // 606 + 90 for the line-in + 1800 for the stream = 2496.
    list.AddLineIn(MakeLineInLine("Studio", 90));
    list.AddURL("http://radio.example/live", 1800);
    EXPECT_EQ(list.Total(), 2496);
    // A combination counts as the sum of its durations, 120 + 180 = 300, giving 2796.
    list.AddCombination("Morning", {"120", "180"});
    EXPECT_EQ(list.Items().last(), MakeCombLine("Morning", 300));
    EXPECT_EQ(list.Total(), 2796);
    // Expanding adds the files themselves at the combination's lengths: 120, and 0 for the
    // unreadable "bad", so 2796 + 120 = 2916.
    list.ExpandCombination({a, b}, {"120", "bad"});
    EXPECT_EQ(list.Total(), 2916);
    // Rows now: 0 c, 1 b, 2 a, 3 the News label, 4 line-in, 5 stream, 6 combination, 7 a, 8 b.
    ASSERT_EQ(list.Items().size(), 9);

    // The rows come unsorted and 8 comes twice. Each named row goes once, as the single
    // subtraction of each length below shows.
    list.DeleteRows({8, 6, 7, 8}); // the expansion's files and the combination item
    EXPECT_EQ(list.Total(), 2916 - 2 - 3 - 300) << "a deleted file takes off the length it has now";
    list.DeleteRows({4, 5}); // the line-in and the stream
    // The expanded files went in at the lengths the combination gave (120, 0)
    // and came out at their own (2, 3).
    EXPECT_EQ(list.Total(), 606 + 120 - 2 - 3);
    // Left are the three files and the label in their order, and 721 = 606 + 120 - 2 - 3.
    EXPECT_EQ(list.Items(), QStringList({c, b, a, MakeLabelLine("News")}));

    // File b leaves the disk before its row is deleted, so its length can no longer be read.
    QFile::remove(b);
    list.DeleteRows({1});
    EXPECT_EQ(list.Total(), 721) << "a vanished file takes nothing off";
    // c, a and the label go. The total reads 0 rather than 721 - 1 - 2, so an emptied list resets
    // its total instead of subtracting.
    list.DeleteRows({0, 1, 2});
    EXPECT_TRUE(list.Items().isEmpty());
    EXPECT_EQ(list.Total(), 0) << "an empty list is 0 seconds long";
    // Clear empties the items and the total alike, even after a label was added.
    list.AddLabel("x");
    list.Clear();
    EXPECT_EQ(list.Total(), 0);
}

// ---- The editor in the scheduler ----------------------------------------------------------

class ProgramEditorTest : public ::testing::Test {
protected:
    // The scheduler's clock starts at 9:00 on the Wednesday, Madrid time, before the 14:00
    // programs made below.
    SchedulerRig rig{QDateTime(Wednesday, QTime(9, 0), Madrid)};
    MessageBoxRecorder boxes;
    std::unique_ptr<TFProgramationEditProgram> editor;
    std::unique_ptr<TFProgramationMain> window;
    QStringList chosenFiles;
    QStringList jingles; // the files of the combination "Jingles", kept at 120 and 180 seconds

    void SetUp() override
    {
        // The English language file is copied into the data folder so the editor's texts, such as
        // "Once" and "No warning", read as the checks expect.
        rig.folder.CopyProgramDataFile("english.lng");
        Options.Language = "english";
        // The window titles checked below start with this prefix.
        TitlePrefix = "Zelmar Professional";
        Program& program = TheProgram();
        // The program's dialogs are replaced by lambdas, so each menu command gets a fixed answer
        // without a window. The answers are the files in chosenFiles, a label "News" (only when
        // asked with the caption "New label"), the line-in "Studio" of 90 s and a stream of 1800
        // s.
        program.OpenFiles = [this](QWidget*, const QString&) { return chosenFiles; };
        program.InputText = [](QWidget*, const QString& caption, const QString&) -> std::optional<QString> {
            EXPECT_EQ(caption, "New label");
            return QString("News");
        };
        program.AskLineInEvent = [](QWidget*) -> std::optional<QString> { return MakeLineInLine("Studio", 90); };
        program.AskURL = [](QWidget*) -> std::optional<std::pair<QString, int>> {
            return std::make_pair(QString("http://radio.example/live"), 1800);
        };
        // Two combinations are listed. CombinationFiles gives "Jingles" the current jingles at 120
        // and 180 seconds and "Empty" no files, and it reports any other name as not found.
        program.ListCombinations = [](QStringList& names, QStringList& places) {
            names = {"Jingles", "Empty"};
            places = {"1", "4"};
        };
        program.CombinationFiles = [this](const QString& name, QStringList& files, QStringList& durations) {
            files = name == "Jingles" ? jingles : QStringList();
            durations = name == "Jingles" ? QStringList{"120", "180"} : QStringList();
            return name == "Jingles" || name == "Empty";
        };
        // The editor is made first and handed to the program, so the window's new and edit
        // requests below open this editor.
        editor = std::make_unique<TFProgramationEditProgram>();
        program.FProgramationEditProgram = editor.get();
        window = std::make_unique<TFProgramationMain>();
        // The window is shown at a set size, and events posted while showing are handled before
        // the test acts.
        window->resize(1000, 700);
        window->show();
        QCoreApplication::sendPostedEvents();
    }

    void TearDown() override
    {
        // The window goes first, and the program's pointer is cleared before the editor is
        // destroyed, so the pointer never names a deleted editor.
        window.reset();
        TheProgram().FProgramationEditProgram = nullptr;
        editor.reset();
    }

    ScheduleDatabase& Database() { return window->Schedule().Database(); }

    // Looks up a named child of the editor of type W. A missing one is reported under its name and
    // comes back null.
    template <typename W>
    W* Find(const char* name) const
    {
        W* w = editor->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Fires a menu command as the operator's choice would.
    void Trigger(const char* item) { Find<QAction>(item)->trigger(); }
    // A combination chosen in one of the two combination menus, as they are when the list's menu opens.
    void ChooseCombination(const char* menu, const QString& name)
    {
        emit editor->ItemsMenu()->aboutToShow();
        // Actions are matched by their shown text, so the name must be spelt as the combination
        // list gives it.
        for (QAction* action : Find<QMenu>(menu)->actions()) {
            if (action->text() == name) {
                action->trigger();
                return;
            }
        }
        // Reached only when no action bears the name, failing the test without stopping it.
        ADD_FAILURE() << "no combination " << qPrintable(name);
    }
    // The editor's running total as shown, in hh:mm:ss.
    QString Duration() { return Find<QLineEdit>("EDurationFull")->text(); }

    // The items as the list widget shows them, from top to bottom.
    QStringList Listed()
    {
        QStringList lines;
        auto* list = Find<QListWidget>("LBItemsToEmit");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    // A tone of the given seconds, made by the rig under the given file name.
    QString Tone(const char* name, double seconds) { return rig.Tone(QString::fromLatin1(name), seconds); }

    // The starts of every appointment of the schedule, in order.
    QList<QDateTime> Starts()
    {
        QList<QDateTime> starts;
        // From the 1st to the 31st of March, which holds every program these tests make.
        for (const Appointment& a : Database().AppointmentsStartingBetween(MarchWall(1, 0, 0), MarchWall(31, 0, 0)))
            starts << a.Start;
        return starts;
    }
};

TEST_F(ProgramEditorTest, ANewProgramOpensWithTheDefaultsAndCancellingSavesNothing)
{
    // The day view's request for a new program at 14:00 opens the editor.
    emit window->DayView()->NewRequested(MarchWall(18, 14, 0));
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isModal());
    EXPECT_EQ(editor->windowTitle(), "Zelmar Professional - Program Editor");
    EXPECT_EQ(Find<QLineEdit>("ENombre")->text(), "New");
    EXPECT_EQ(Find<QComboBox>("CBChannelToEmit")->currentText(), "1");
    EXPECT_EQ(Find<QComboBox>("CBWhenEmit")->currentText(), "Once");
    EXPECT_EQ(Find<QComboBox>("CBHowEmit")->currentText(), "put it after the playing track");
    EXPECT_EQ(Find<QComboBox>("CBMinutsBeforeWarning")->currentText(), "No warning");
    EXPECT_EQ(Find<QSpinBox>("SERepeatMinuts")->value(), 60);
    // Six days after the Wednesday, as OfferedLastDate gives.
    EXPECT_EQ(Find<QDateEdit>("DTPRepitionToDate")->date(), Wednesday.addDays(6));
    for (const char* day : {"CBMonday", "CBWednesday", "CBSunday"})
        EXPECT_FALSE(Find<QCheckBox>(day)->isChecked()) << day;
    // A one-time program hides both the weekday group and the last date.
    EXPECT_FALSE(Find<QGroupBox>("GBRepit")->isVisibleTo(editor.get()));
    EXPECT_FALSE(Find<QDateEdit>("DTPRepitionToDate")->isVisibleTo(editor.get()));
    EXPECT_EQ(Find<QTabWidget>("PC")->currentWidget()->objectName(), "TSWhen");
    // Qt numbers Wednesday 3, so the heading starts with the locale's name for that day.
    EXPECT_TRUE(Find<QLabel>("LWhenEmit")->text().startsWith(QLocale().dayName(3)));
    EXPECT_EQ(Duration(), "00:00:00");

    // An added label must not survive a cancel.
    Trigger("PMAddLabel");
    Find<QPushButton>("BCancel")->click();
    EXPECT_TRUE(editor->Cancelled());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Database().AppointmentCount(), 0) << "a new program that is cancelled is not made";
}

// In Spanish the editor's heading and its last date are Spanish: the
// weekday, the date and time, and the date field's form and names.
TEST_F(ProgramEditorTest, TheHeadingAndTheLastDateAreInTheLanguageSet)
{
    // The program's texts switch to Spanish before the editor opens.
    rig.folder.CopyProgramDataFile("espanol.lng");
    Options.Language = "espanol";
    TheProgram().Languages.TranslateAll(LanguageFilePath("espanol"));
    // Sunday 13 December. The last date offered is six days later, the 19th, shown as
    // day/month/year.
    const QDateTime sunday = WallTime(QDate(2026, 12, 13), QTime(14, 30));
    emit window->DayView()->NewRequested(sunday);
    ASSERT_TRUE(editor->isVisible());
    const QLocale spanish = LanguageLocale("espanol");
    EXPECT_EQ(Find<QLabel>("LWhenEmit")->text(), "domingo " + LocaleDateTimeText(sunday, spanish));
    auto* last = Find<QDateEdit>("DTPRepitionToDate");
    EXPECT_EQ(last->date(), QDate(2026, 12, 19));
    EXPECT_EQ(last->text(), "19/12/2026");
    EXPECT_EQ(last->calendarWidget()->locale().language(), QLocale::Spanish);
    EXPECT_EQ(last->calendarWidget()->firstDayOfWeek(), Qt::Monday);
    Find<QPushButton>("BCancel")->click();
    // The language is shared by every test, so English is put back for the tests that follow.
    Options.Language = "english";
    TheProgram().Languages.TranslateAll(LanguageFilePath("english"));
}

// "All days" starts from the days of the program opened, whatever it was
// left at: its first click on a program without them ticks every day.
TEST_F(ProgramEditorTest, AllDaysStartsFromTheDaysOfTheProgramOpened)
{
    emit window->DayView()->NewRequested(MarchWall(18, 14, 0));
    auto* allDays = Find<QPushButton>("BAllDays");
    // Clicked on a program with no days ticked, the button turns on.
    allDays->click();
    ASSERT_TRUE(allDays->isChecked());
    Find<QPushButton>("BCancel")->click();
    // The next program opened starts with the button off again, whatever it was left at.
    emit window->DayView()->NewRequested(MarchWall(18, 15, 0));
    EXPECT_FALSE(allDays->isChecked());
    allDays->click();
    for (const char* day : {"CBMonday", "CBTuesday", "CBWednesday", "CBThursday", "CBFriday", "CBSaturday", "CBSunday"})
        EXPECT_TRUE(Find<QCheckBox>(day)->isChecked()) << day;
    Find<QPushButton>("BCancel")->click();
}

// One program of every item kind, made daily, is checked in the schedule, after the file is
// reopened and on air.
TEST_F(ProgramEditorTest, AProgramOfFilesALineInALabelAndAStreamIsSavedWithItsLengthAndItsDailySeries)
{
    // The three chosen files last 2, 3 and 1 seconds. The jingles last a second each, but the
    // combination counts them at 120 and 180.
    chosenFiles = {Tone("a.wav", 2), Tone("b.wav", 3), Tone("c.wav", 1)};
    jingles = {Tone("j1.wav", 1), Tone("j2.wav", 1)};
    emit window->DayView()->NewRequested(MarchWall(18, 14, 0));
    Trigger("PMAddFile");
    Trigger("PMAddLineInEvent");
    Trigger("PMAddLabel");
    Trigger("PMAddURL");
    ChooseCombination("PMAddCombination", "Jingles");
    // The files go in last first, then each item in the order its command ran.
    const QStringList items{chosenFiles[2],
                            chosenFiles[1],
                            chosenFiles[0],
                            MakeLineInLine("Studio", 90),
                            MakeLabelLine("News"),
                            MakeMusicUrlLine("http://radio.example/live", 1800),
                            MakeCombLine("Jingles", 300)};
    EXPECT_EQ(Listed(), items);
    EXPECT_EQ(Duration(), "00:36:36"); // 6 + 90 + 1800 + 300 seconds

    Find<QLineEdit>("ENombre")->setText("Morning");
    // Daily shows the weekday group and hides the minutes between repeats.
    Find<QComboBox>("CBWhenEmit")->setCurrentIndex(weDaily);
    EXPECT_TRUE(Find<QGroupBox>("GBRepit")->isVisibleTo(editor.get()));
    EXPECT_FALSE(Find<QSpinBox>("SERepeatMinuts")->isVisibleTo(editor.get()));
    Find<QPushButton>("BAllDays")->click();
    EXPECT_TRUE(Find<QCheckBox>("CBSaturday")->isChecked());
    // Channel index 1 is channel 2 and warning index 2 is a ten-minute lead, as the saved program
    // below reads.
    Find<QComboBox>("CBChannelToEmit")->setCurrentIndex(1);
    Find<QComboBox>("CBHowEmit")->setCurrentIndex(heAtEnd);
    Find<QComboBox>("CBMinutsBeforeWarning")->setCurrentIndex(2);
    Find<QLineEdit>("EComments")->setText("Weekly morning show");
    Find<QPushButton>("BOk")->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->Cancelled());

    // The last date was left at its offer, the 24th, so each day from the 18th to the 24th gets a
    // 14:00 start.
    QList<QDateTime> expected;
    for (int day = 18; day <= 24; ++day)
        expected << MarchWall(day, 14, 0);
    EXPECT_EQ(Starts(), expected) << "the program on its own day, its copies on the six days after";
    const QList<Appointment> saved = Database().AppointmentsStartingBetween(MarchWall(18, 0, 0), MarchWall(19, 0, 0));
    ASSERT_EQ(saved.size(), 1);
    const Appointment& master = saved[0];
    EXPECT_EQ(master.Subject, "Morning");
    EXPECT_EQ(master.Notes, "Weekly morning show");
    // 14:00 + 2196 s = 14:36:36.
    EXPECT_EQ(master.End, MarchWall(18, 14, 36).addSecs(36));
    // Ten minutes ahead of 14:00.
    EXPECT_EQ(master.ReminderMoment, MarchWall(18, 13, 50));
    EXPECT_EQ(window->Calendar().SelectedEventID(), master.EventID);
    const std::optional<TProgram> program = Database().FindProgram(master.EventID);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->Files, items);
    // 6 + 90 + 1800 + 300 = 2196 seconds.
    EXPECT_EQ(program->FullDuration, 2196);
    EXPECT_EQ(program->WhenEmit, weDaily);
    EXPECT_EQ(program->ChannelToEmit, 2);
    EXPECT_EQ(program->HowEmit, heAtEnd);
    EXPECT_EQ(program->MinutsBefore2Warning, 2);
    EXPECT_FALSE(program->InterruptTheme);
    // The copies hold the same items but are one-time, each with a reminder ten minutes before its
    // own start.
    const QList<Appointment> copies = Database().AppointmentsStartingBetween(MarchWall(21, 0, 0), MarchWall(22, 0, 0));
    ASSERT_EQ(copies.size(), 1);
    const std::optional<TProgram> copy = Database().FindProgram(copies[0].EventID);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Files, items);
    EXPECT_EQ(copy->WhenEmit, weOneTime);
    EXPECT_EQ(copies[0].ReminderMoment, MarchWall(21, 13, 50));

    // Opened again, it shows what it holds; confirming again makes no second series.
    emit window->DayView()->EditRequested(master.EventID);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(Listed(), items);
    EXPECT_EQ(Duration(), "00:36:36");
    EXPECT_EQ(Find<QComboBox>("CBWhenEmit")->currentText(), "Daily");
    EXPECT_EQ(Find<QComboBox>("CBChannelToEmit")->currentText(), "2");
    EXPECT_EQ(Find<QLineEdit>("ENombre")->text(), "Morning");
    Find<QPushButton>("BOk")->click();
    EXPECT_EQ(Starts(), expected);

    // After a restart the schedule file gives the program back as it was confirmed.
    {
        // A second database opened on the same file reads what the first one wrote.
        ScheduleDatabase reopened;
        ASSERT_EQ(reopened.Open(rig.FileName()), ScheduleDatabase::OpenResult::Opened);
        EXPECT_EQ(reopened.FindProgram(master.EventID), program);
        EXPECT_EQ(reopened.FindAppointment(master.EventID).value_or(Appointment()).End, master.End);
    }

    // The program goes out on its minute, once, with its items at the end of channel 2.
    rig.RunUntil(rig.Today(QTime(14, 1, 10)));
    EXPECT_EQ(rig.Channel(2).Count(), items.size() + 1) << "the combination's two files stand for its item";
    EXPECT_EQ(rig.Channel(1).Count(), 0);
}

TEST_F(ProgramEditorTest, OkRefusesALastDateBeforeTheStartAndAProgramWithoutAName)
{
    emit window->DayView()->NewRequested(MarchWall(18, 14, 0));
    // Several times shows the minutes between repeats, not the weekday group.
    Find<QComboBox>("CBWhenEmit")->setCurrentIndex(weSeveralTimes);
    EXPECT_TRUE(Find<QSpinBox>("SERepeatMinuts")->isVisibleTo(editor.get()));
    EXPECT_FALSE(Find<QGroupBox>("GBRepit")->isVisibleTo(editor.get()));
    // The day before the start, which a repeating program refuses.
    Find<QDateEdit>("DTPRepitionToDate")->setDate(Wednesday.addDays(-1));
    Find<QPushButton>("BOk")->click();
    EXPECT_EQ(boxes.Texts(), QStringList{"Error: Date to repition is below than program date"});
    // Refused, the editor stays open with what was entered.
    EXPECT_TRUE(editor->isVisible());

    // Back to one time, so that only the missing name stops the save.
    Find<QComboBox>("CBWhenEmit")->setCurrentIndex(weOneTime);
    Find<QLineEdit>("ENombre")->clear();
    Find<QPushButton>("BOk")->click();
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts()[1], "no program name");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(Database().AppointmentCount(), 0);

    Find<QLineEdit>("ENombre")->setText("Once");
    Find<QPushButton>("BOk")->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Starts(), QList<QDateTime>{MarchWall(18, 14, 0)}) << "a one-time program takes any last date";
}

TEST_F(ProgramEditorTest, AProgramThatCannotBeSavedKeepsTheEditorOpenWithTheOperatorsWork)
{
    // A trigger on the file aborts every insert into the zelmar table, so the save fails at the
    // database.
    rig.OnFile("CREATE TRIGGER locked BEFORE INSERT ON zelmar BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    emit window->DayView()->NewRequested(MarchWall(18, 14, 0));
    Trigger("PMAddLineInEvent");
    Trigger("PMAddLabel");
    Find<QPushButton>("BOk")->click();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("read-only")) << qPrintable(boxes.Texts()[0]);
    EXPECT_TRUE(editor->isVisible());
    // A failed save leaves the editor open and reading as cancelled, with the operator's two items
    // still listed.
    EXPECT_TRUE(editor->Cancelled());
    EXPECT_EQ(Listed(), QStringList({MakeLineInLine("Studio", 90), MakeLabelLine("News")}));
    EXPECT_EQ(Database().AppointmentCount(), 0) << "nothing is saved half way";

    // With the trigger gone, the same OK saves the program and both of its items.
    rig.OnFile("DROP TRIGGER locked");
    Find<QPushButton>("BOk")->click();
    EXPECT_FALSE(editor->isVisible());
    const QList<Appointment> saved = Database().AppointmentsStartingBetween(MarchWall(18, 0, 0), MarchWall(19, 0, 0));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(Database().FindProgram(saved[0].EventID).value_or(TProgram()).Files.size(), 2);
}

TEST_F(ProgramEditorTest, AMovedProgramMadeSeveralTimesRepeatsFromItsNewTimeAndIsSentOnceAMinute)
{
    // Made at 10:00 with a single label, then moved to 21:00 on the same day.
    const Appointment a = NewAppointment(MarchWall(18, 10, 0), MarchWall(18, 10, 5), "Hourly");
    TProgram p = DefaultProgram(a, Wednesday);
    p.Files = {MakeLabelLine("Hour")};
    ASSERT_EQ(Database().SaveEditedProgram(a, p, true), srNothing);
    ASSERT_TRUE(window->Schedule().MoveProgram(a.EventID, MarchWall(18, 21, 0)));

    emit window->DayView()->EditRequested(a.EventID);
    ASSERT_TRUE(editor->isVisible());
    // Every 60 minutes up to the same Wednesday gives 21:00, 22:00 and 23:00. The next, at
    // midnight, falls on Thursday, past the last date.
    Find<QComboBox>("CBWhenEmit")->setCurrentIndex(weSeveralTimes);
    Find<QSpinBox>("SERepeatMinuts")->setValue(60);
    Find<QDateEdit>("DTPRepitionToDate")->setDate(Wednesday);
    Find<QPushButton>("BOk")->click();
    EXPECT_EQ(Starts(), (QList<QDateTime>{MarchWall(18, 21, 0), MarchWall(18, 22, 0), MarchWall(18, 23, 0)}));
    // Opened and confirmed again with the same last date.
    emit window->DayView()->EditRequested(a.EventID);
    Find<QDateEdit>("DTPRepitionToDate")->setDate(Wednesday);
    Find<QPushButton>("BOk")->click();
    EXPECT_EQ(Starts().size(), 3) << "confirming again doubles nothing";

    // Running to 23:02 puts one label per start on channel 1, so each start is sent once.
    rig.RunUntil(rig.Today(QTime(23, 2)));
    EXPECT_EQ(rig.ListOf(1), QStringList(3, MakeLabelLine("Hour")));
}

TEST_F(ProgramEditorTest, SelectedItemsGoWithTheDeleteKeyAndTheMenu)
{
    emit window->DayView()->NewRequested(MarchWall(18, 14, 0));
    Trigger("PMAddLineInEvent");
    Trigger("PMAddLabel");
    Trigger("PMAddURL");
    // 90 for the line-in + 1800 for the stream. The label adds nothing.
    EXPECT_EQ(editor->FullDuration(), 1890);
    auto* list = Find<QListWidget>("LBItemsToEmit");
    // Rows 0 and 2 are the line-in and the stream, so only the label is left.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &del);
    EXPECT_EQ(Listed(), QStringList{MakeLabelLine("News")});
    EXPECT_EQ(Duration(), "00:00:00");
    // These paths are not made on disk. Expanding takes their lengths from the combination, 120 +
    // 180 = 300 s = 00:05:00.
    jingles = {"/music/one.mp3", "/music/two.mp3"};
    ChooseCombination("PMExpandCombination", "Jingles");
    EXPECT_EQ(Listed(), QStringList({MakeLabelLine("News"), jingles[0], jingles[1]}));
    EXPECT_EQ(Duration(), "00:05:00");
    // A combination with no files goes in at 0 seconds.
    ChooseCombination("PMAddCombination", "Empty");
    EXPECT_EQ(Listed().last(), MakeCombLine("Empty", 0));
    Trigger("PMAddLineInEvent");
    // Every item goes, not only the files, and the total returns to 0.
    Trigger("PMDeleteAllFiles");
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(editor->FullDuration(), 0);

    // Commands whose dialog is missing are offered disabled.
    TheProgram().AskURL = nullptr;
    // The menu's enabled and visible states are worked out again as the menu opens.
    emit editor->ItemsMenu()->aboutToShow();
    EXPECT_FALSE(Find<QAction>("PMAddURL")->isEnabled());
    EXPECT_TRUE(Find<QAction>("PMAddLabel")->isEnabled());
    EXPECT_FALSE(Find<QAction>("PMAddVideo")->isVisible());
    // Closes the editor without saving.
    editor->reject();
}

} // namespace
