// The tick's decisions as tables: which seconds act, when a program is due,
// and where the spring change of the clock puts a program it skips.

#include "scheduler/DispatchRules.h"
#include "scheduler/WallTime.h"

#include <gtest/gtest.h>
#include <QTimeZone>

namespace {

// Wall-clock time in 2026, in March unless another month is given, so the spring change on the
// 29th is within reach.
QDateTime Wall(int day, int hour, int minute, int second = 0, int month = 3)
{
    return WallTime(QDate(2026, month, day), QTime(hour, minute, second));
}

const QTimeZone Madrid("Europe/Madrid");

} // namespace

TEST(TickAction, OnlySecondsZeroAndFiveSendAndFortyFourFortyFourPurges)
{
    struct Case {
        int minute, second;
        TickAction action;
    } cases[] = {
        {30, 0, TickAction::SendDuePrograms},   {30, 5, TickAction::SendDuePrograms},
        {30, 1, TickAction::Nothing},           {30, 59, TickAction::Nothing},
        {44, 44, TickAction::PurgeOldPrograms}, {30, 44, TickAction::Nothing},
        {44, 0, TickAction::SendDuePrograms},   {44, 5, TickAction::SendDuePrograms},
        {0, 0, TickAction::SendDuePrograms},    {44, 45, TickAction::Nothing},
    };
    // Only seconds 0 and 5 of a minute send, and 44:44 is the one purge moment in each hour.
    // Second 44 in other minutes and second 45 in minute 44 do nothing.
    for (const Case& c : cases)
        EXPECT_EQ(TickActionAt(c.minute, c.second), c.action) << c.minute << ":" << c.second;
}

TEST(ProgramDue, InItsMinuteAndTheNextOfTheSameHour)
{
    struct Case {
        QDateTime start, now;
        bool due;
    } cases[] = {
        {Wall(15, 10, 30), Wall(15, 10, 30, 0), true},
        {Wall(15, 10, 30), Wall(15, 10, 30, 5), true},
        {Wall(15, 10, 30), Wall(15, 10, 31, 0), true},
        {Wall(15, 10, 30), Wall(15, 10, 31, 5), true},
        {Wall(15, 10, 30), Wall(15, 10, 32, 0), false},
        {Wall(15, 10, 30), Wall(15, 10, 29, 5), false},
        {Wall(15, 10, 59), Wall(15, 10, 59, 5), true},
        {Wall(15, 10, 59), Wall(15, 11, 0, 0), false},  // not into the next hour
        {Wall(15, 10, 30), Wall(16, 10, 30, 0), false}, // another day
        {Wall(15, 23, 59), Wall(16, 0, 0, 0), false},
        {Wall(15, 10, 30, 40), Wall(15, 10, 30, 0), true}, // the minute counts, not the second
    };
    // A program is due from its start minute through the next minute, judged by minute and not by
    // second. The next minute must be in the same hour and day, so 10:59 is not due at 11:00.
    for (const Case& c : cases)
        EXPECT_EQ(IsProgramDue(c.start, c.now), c.due) << qPrintable(c.start.toString() + " at " + c.now.toString());
}

TEST(ClockGap, TheSpringChangeSkipsTwoToThreeAndAutumnSkipsNothing)
{
    // 29 March 2026: 02:00 CET becomes 03:00 CEST.
    const QDateTime afterSpring(QDate(2026, 3, 29), QTime(3, 0, 5), Madrid);
    // After the spring change, the latest gap is 02:00 to 03:00 in wall time.
    const std::optional<ClockGap> gap = LastClockGapBefore(afterSpring);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->FirstSkipped, Wall(29, 2, 0));
    EXPECT_EQ(gap->FirstAfter, Wall(29, 3, 0));

    // 25 October 2026: the last change went back; it skipped nothing.
    EXPECT_FALSE(LastClockGapBefore(QDateTime(QDate(2026, 10, 25), QTime(5, 0), Madrid)));

    // UTC never changes its clock, so there is no gap.
    EXPECT_FALSE(LastClockGapBefore(QDateTime(QDate(2026, 3, 29), QTime(3, 0), QTimeZone::utc())));
}

TEST(ClockGap, AStartTheClockSkipsIsDueWhenTheClockShowsTheHourAfter)
{
    const ClockGap gap{Wall(29, 2, 0), Wall(29, 3, 0)};
    struct Case {
        QDateTime start, dueAt;
    } cases[] = {
        {Wall(29, 2, 30), Wall(29, 3, 0)},  {Wall(29, 2, 0), Wall(29, 3, 0)}, {Wall(29, 2, 59), Wall(29, 3, 0)},
        {Wall(29, 1, 59), Wall(29, 1, 59)}, {Wall(29, 3, 0), Wall(29, 3, 0)}, {Wall(28, 2, 30), Wall(28, 2, 30)},
    };
    // A start from 02:00 up to 02:59 becomes due at 03:00. A start outside the gap, or on another
    // day, keeps its own time, as does any start when there is no gap.
    for (const Case& c : cases)
        EXPECT_EQ(DueStart(c.start, gap), c.dueAt) << qPrintable(c.start.toString());
    EXPECT_EQ(DueStart(Wall(29, 2, 30), std::nullopt), Wall(29, 2, 30));
}

TEST(ClockGap, TheStartsLookedAtReachBackIntoAGapThatJustEnded)
{
    const ClockGap gap{Wall(29, 2, 0), Wall(29, 3, 0)};
    // Just after the gap, the earliest start checked reaches back to 02:00 so the skipped starts
    // are caught. By 03:02 it is only one minute back again, the same as without a gap.
    EXPECT_EQ(EarliestDueStart(Wall(29, 3, 0, 5), gap), Wall(29, 2, 0));
    EXPECT_EQ(EarliestDueStart(Wall(29, 3, 1, 5), gap), Wall(29, 2, 0));
    EXPECT_EQ(EarliestDueStart(Wall(29, 3, 2, 0), gap), Wall(29, 3, 1));
    EXPECT_EQ(EarliestDueStart(Wall(15, 10, 30, 0, 7), gap), Wall(15, 10, 29, 0, 7));
    EXPECT_EQ(EarliestDueStart(Wall(15, 10, 30, 0), std::nullopt), Wall(15, 10, 29));
}

TEST(WallTimeText, RoundTripsAndRefusesWhatIsNoTime)
{
    const QDateTime t = Wall(29, 2, 30, 7);
    EXPECT_EQ(WallTimeText(t), "2026-03-29T02:30:07");
    EXPECT_EQ(WallTimeFromText("2026-03-29T02:30:07"), t) << "a time the local clock may skip reads back whole";
    EXPECT_EQ(WallTimeFromText("2026-03-29"), Wall(29, 0, 0));
    // The text form is ISO date and time joined by T, and a date alone reads as midnight. Empty
    // text, words, month 13, a wrong separator and hour 25 all give an invalid time.
    for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00", "2026-03-29X02:30", "2026-03-29T25:00:00"})
        EXPECT_FALSE(WallTimeFromText(bad).isValid()) << bad;
}
