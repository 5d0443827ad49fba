// The calendar's model: the programs of the dates shown, and the operator's
// cut, copy, paste, move and delete, each reaching the schedule file.

#include "scheduler/ScheduleCalendar.h"
#include "tests/scheduler/SchedulerTestRig.h"

#include <gtest/gtest.h>

using namespace schedtest;

namespace {

// The rig's clock starts at 9:00 on this date, so GoToNow is expected to land here.
const QDate Wednesday(2026, 3, 18);

// Builds a wall time on the given day of March 2026 through WallTime, so each test names only day,
// hour and minute.
QDateTime Wall(int day, int hour, int minute)
{
    return WallTime(QDate(2026, 3, day), QTime(hour, minute));
}

class ScheduleCalendarTest : public ::testing::Test {
protected:
    SchedulerRig rig{QDateTime(Wednesday, QTime(9, 0), Madrid)};
    std::unique_ptr<ScheduleCalendar> calendar;

    // The calendar is built only after the rig has started, from the rig's scheduler.
    void SetUp() override
    {
        rig.Start();
        calendar = std::make_unique<ScheduleCalendar>(*rig.scheduler);
    }

    // Returns subjects in the order Appointments gives them, so the tests below also check that
    // order, not just which programs appear.
    QStringList Shown() const
    {
        QStringList subjects;
        for (const Appointment& a : calendar->Appointments())
            subjects << a.Subject;
        return subjects;
    }
};

} // namespace

TEST_F(ScheduleCalendarTest, EachViewShowsTheProgramsOfItsDates)
{
    rig.AddProgram(Wall(16, 8, 0), {}, 1, heAtEnd, "Monday");
    rig.AddProgram(Wall(18, 23, 59), {}, 1, heAtEnd, "Wednesday late");
    rig.AddProgram(Wall(18, 7, 0), {}, 1, heAtEnd, "Wednesday early");
    rig.AddProgram(Wall(22, 0, 0), {}, 1, heAtEnd, "Sunday");
    rig.AddProgram(Wall(23, 0, 0), {}, 1, heAtEnd, "next Monday");
    calendar->GoToDate(Wednesday);
    // The early program was added after the late one yet comes first, so the day view lists
    // programs by start time; the other days are left out.
    EXPECT_EQ(Shown(), (QStringList{"Wednesday early", "Wednesday late"}));
    calendar->SetViewKind(CalendarViewKind::Week);
    // The week runs from Monday the 16th to Sunday the 22nd, so the program on the 23rd is not
    // shown.
    EXPECT_EQ(Shown(), (QStringList{"Monday", "Wednesday early", "Wednesday late", "Sunday"}));
    calendar->SetViewKind(CalendarViewKind::Month);
    EXPECT_EQ(Shown().size(), 5);
    calendar->ShowRange(QDate(2026, 3, 22), QDate(2026, 3, 23));
    EXPECT_EQ(Shown(), (QStringList{"Sunday", "next Monday"}));
    calendar->GoToDate(QDate(2026, 3, 16));
    // The earlier two-day range is kept, so going to the 16th shows the 16th and 17th.
    EXPECT_EQ(calendar->Dates(), (QList<QDate>{QDate(2026, 3, 16), QDate(2026, 3, 17)})) << "a range keeps its length";

    // A program added elsewhere shows at once.
    calendar->SetViewKind(CalendarViewKind::Day);
    rig.scheduler->CreateProgram(Wall(16, 12, 0), Wall(16, 12, 5));
    // A program created through the scheduler appears without refreshing the view, under the
    // subject "New Program".
    EXPECT_EQ(Shown(), (QStringList{"Monday", "New Program"}));
}

TEST_F(ScheduleCalendarTest, GoingToATimeScrollsToIt)
{
    QTime scrolledTo;
    // Records the last time the calendar asked to scroll to, so each Go call can be checked.
    QObject::connect(calendar.get(), &ScheduleCalendar::ScrollRequested, [&](const QTime& t) { scrolledTo = t; });
    calendar->GoToDateTime(Wall(20, 14, 35));
    EXPECT_EQ(calendar->Anchor(), QDate(2026, 3, 20));
    EXPECT_EQ(scrolledTo, QTime(14, 35));
    calendar->GoToNow();
    EXPECT_EQ(calendar->Anchor(), Wednesday);
    // GoToNow goes to the rig's clock, Wednesday at 9:00, and scrolls to that hour.
    EXPECT_EQ(scrolledTo, QTime(9, 0));
}

TEST_F(ScheduleCalendarTest, CopyAndPasteMakesAnUnsentCopyWithItsProgram)
{
    const QString original = rig.AddProgram(Wall(18, 10, 0), {"/music/a.mp3"}, 2, heInterrupt, "News");
    ASSERT_TRUE(rig.scheduler->Database().MarkSent(original));
    calendar->GoToDate(Wednesday);
    // Paste fails before anything has been copied or cut.
    EXPECT_FALSE(calendar->Paste()) << "nothing taken yet";
    calendar->SelectAppointment(original);
    ASSERT_TRUE(calendar->Copy());
    calendar->SelectSlot(Wall(18, 15, 0));
    ASSERT_TRUE(calendar->Paste());
    calendar->SelectSlot(Wall(18, 16, 0));
    ASSERT_TRUE(calendar->Paste()) << "a copy can be pasted again";
    ASSERT_EQ(Shown(), (QStringList{"News", "News", "News"}));
    const Appointment copy = calendar->Appointments()[1];
    EXPECT_NE(copy.EventID, original);
    EXPECT_EQ(copy.Start, Wall(18, 15, 0));
    // The copy starts at the chosen slot and ends five minutes later.
    EXPECT_EQ(copy.End, Wall(18, 15, 5));
    const std::optional<TProgram> program = rig.scheduler->Database().FindProgram(copy.EventID);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->Files, QStringList{"/music/a.mp3"});
    EXPECT_EQ(program->ChannelToEmit, 2);
    // The copy is unsent even though its source was marked sent, and the source stays sent.
    EXPECT_FALSE(program->AlreadyEmited);
    EXPECT_TRUE(rig.MarkedSent(original));
}

TEST_F(ScheduleCalendarTest, CutAndPasteMovesTheProgramOnceAndMakesItDueAgain)
{
    const QString id = rig.AddProgram(Wall(18, 10, 0), {}, 1, heAtEnd, "News");
    ASSERT_TRUE(rig.scheduler->Database().MarkSent(id));
    calendar->GoToDate(Wednesday);
    calendar->SelectAppointment(id);
    ASSERT_TRUE(calendar->Cut());
    EXPECT_TRUE(calendar->IsCut(id));
    // A cut only marks the program; it stays shown until the paste moves it.
    EXPECT_EQ(Shown(), QStringList{"News"}) << "a cut program stays until it is pasted";
    calendar->SelectSlot(Wall(19, 11, 30));
    ASSERT_TRUE(calendar->Paste());
    // After a cut is pasted, nothing remains to paste, so the program moves only once.
    EXPECT_FALSE(calendar->CanPaste());
    EXPECT_FALSE(rig.MarkedSent(id));
    EXPECT_EQ(rig.scheduler->Database().FindAppointment(id)->Start, Wall(19, 11, 30));
    // Only one appointment remains, so the paste moved the program rather than copying it.
    EXPECT_EQ(rig.scheduler->Database().AppointmentCount(), 1);
    EXPECT_EQ(rig.SchedulerLines().back().text, "Setting program to NO emited.");
}

TEST_F(ScheduleCalendarTest, MovingAndDeleting)
{
    const QString id = rig.AddProgram(Wall(18, 10, 0), {}, 1, heAtEnd, "News");
    calendar->GoToDate(Wednesday);
    // Dropping a program on its own start changes nothing and writes no scheduler log line.
    EXPECT_FALSE(calendar->Move(id, Wall(18, 10, 0))) << "dropped where it was: nothing changes";
    EXPECT_TRUE(rig.SchedulerLines().empty());
    ASSERT_TRUE(calendar->Move(id, Wall(18, 10, 45)));
    EXPECT_EQ(calendar->Appointments()[0].Start, Wall(18, 10, 45));

    calendar->SelectAppointment(id);
    calendar->Copy();
    ASSERT_TRUE(calendar->Delete(id));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(calendar->SelectedEventID().isEmpty());
    // Deleting the copied program clears the selection and also removes it from what can be
    // pasted.
    EXPECT_FALSE(calendar->CanPaste()) << "a deleted program cannot be pasted";
    EXPECT_FALSE(rig.scheduler->Database().FindProgram(id));
}
