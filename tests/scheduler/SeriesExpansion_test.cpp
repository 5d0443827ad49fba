// Repeated programs expanded into one-time occurrences: how many, when, until
// when, with which end times and warnings.

#include "scheduler/SeriesExpansion.h"
#include "scheduler/WallTime.h"

#include <gtest/gtest.h>

namespace {

// This is a "News" appointment from start to end on one date.
Appointment At(const QDate& date, QTime start, QTime end)
{
    return NewAppointment(WallTime(date, start), WallTime(date, end), "News");
}

// The program has two files, a duration of 3600 seconds and the comments, with the repeat kind and
// the last date as given.
TProgram ProgramOf(const Appointment& a, int whenEmit, const QDate& last)
{
    TProgram p = DefaultProgram(a, a.Start.date());
    p.WhenEmit = whenEmit;
    p.RepitionHastaDate = last;
    p.Files = {"/music/a.mp3", "[LABEL News ]"};
    p.FullDuration = 3600;
    p.Comments = "the hour's news";
    return p;
}

const QDate Friday(2026, 3, 13);

} // namespace

TEST(SeriesExpansion, AOneTimeProgramExpandsToNothing)
{
    const Appointment a = At(Friday, QTime(10, 0), QTime(11, 0));
    const SeriesExpansion series = ExpandSeries(ProgramOf(a, weOneTime, Friday.addDays(7)), a);
    EXPECT_EQ(series.Result, srNothing);
    EXPECT_TRUE(series.Occurrences.isEmpty());
}

TEST(SeriesExpansion, DailyCountsByWeekdaysAndLastDate)
{
    struct Case {
        const char* name;
        std::array<bool, 7> weekdays;
        int daysToLast;
        int expected;
    } cases[] = {
        {"no weekday ticked", {}, 7, 0},
        {"last date is the start date", {true, true, true, true, true, true, true}, 0, 0},
        {"last date before the start", {true, true, true, true, true, true, true}, -3, 0},
        {"every day for a week", {true, true, true, true, true, true, true}, 7, 7},
        {"weekdays only, two weeks", {true, true, true, true, true, false, false}, 14, 10},
        {"Fridays: the start day itself is not copied", {false, false, false, false, true, false, false}, 14, 2},
    };
    // Copies are counted from the day after the start up to the last date. Every day for a week
    // gives seven, Saturday through the next Friday. A last date on or before the start gives
    // none.
    const Appointment a = At(Friday, QTime(10, 30), QTime(11, 0));
    for (const Case& c : cases) {
        TProgram p = ProgramOf(a, weDaily, Friday.addDays(c.daysToLast));
        p.RepitWeekdays = c.weekdays;
        const SeriesExpansion series = ExpandSeries(p, a);
        EXPECT_EQ(series.Result, srDaily) << c.name;
        EXPECT_EQ(series.Occurrences.size(), c.expected) << c.name;
    }
}

TEST(SeriesExpansion, DailyCopiesAreOneTimeProgramsAtTheAppointmentsTimes)
{
    const Appointment a = At(Friday, QTime(10, 30), QTime(11, 15));
    TProgram p = ProgramOf(a, weDaily, Friday.addDays(7));
    p.RepitWeekdays = {true, true, true, true, true, true, true};
    // This is set on the series; each copy must still come out as not sent.
    p.AlreadyEmited = true;
    const SeriesExpansion series = ExpandSeries(p, a);
    ASSERT_EQ(series.Occurrences.size(), 7);
    // The first copy falls on the day after the Friday start, not on the Friday itself.
    EXPECT_EQ(series.Occurrences.first().Occurrence.Start, WallTime(Friday.addDays(1), QTime(10, 30)));
    EXPECT_EQ(series.Occurrences.last().Occurrence.Start, WallTime(Friday.addDays(7), QTime(10, 30)));
    QSet<QString> ids;
    for (const SeriesOccurrence& o : series.Occurrences) {
        EXPECT_EQ(o.Occurrence.End, WallTime(o.Occurrence.Start.date(), QTime(11, 15)));
        EXPECT_EQ(o.Occurrence.Subject, "News");
        EXPECT_EQ(o.Occurrence.Notes, "the hour's news");
        EXPECT_EQ(o.Program.EventID, o.Occurrence.EventID);
        EXPECT_EQ(o.Program.WhenEmit, weOneTime);
        EXPECT_FALSE(o.Program.AlreadyEmited);
        EXPECT_EQ(o.Program.RepitMinuts, 0);
        EXPECT_EQ(o.Program.RepitWeekdays, (std::array<bool, 7>{}));
        EXPECT_EQ(o.Program.RepitionHastaDate, o.Occurrence.Start.date());
        EXPECT_EQ(o.Program.Files, p.Files);
        EXPECT_EQ(o.Program.EmitionHour, 10);
        ids.insert(o.Occurrence.EventID);
    }
    EXPECT_EQ(ids.size(), 7) << "every occurrence has an event id of its own";
}

TEST(SeriesExpansion, SeveralTimesFromItsOwnStartToTheEndOfTheLastDate)
{
    const Appointment a = At(Friday, QTime(10, 0), QTime(11, 0));
    // The last date is the Friday itself, so the series stays within its own day.
    TProgram p = ProgramOf(a, weSeveralTimes, Friday);
    p.RepitMinuts = 60;
    const SeriesExpansion series = ExpandSeries(p, a);
    EXPECT_EQ(series.Result, srSeveralTimes);
    ASSERT_EQ(series.Occurrences.size(), 14); // 10:00, 11:00 ... 23:00
    for (int i = 0; i < 14; ++i) {
        const SeriesOccurrence& o = series.Occurrences[i];
        EXPECT_EQ(o.Occurrence.Start, WallTime(Friday, QTime(10 + i, 0)));
        EXPECT_EQ(o.Program.EmitionHour, 10 + i);
        EXPECT_EQ(o.Program.EmitionMinut, 0);
    }
    // The last one's hour runs past midnight; its end is shown on its own date.
    EXPECT_EQ(series.Occurrences.last().Occurrence.End, WallTime(Friday, QTime(0, 0)));
}

TEST(SeriesExpansion, SeveralTimesEndTimesAndIntervals)
{
    const Appointment a = At(Friday, QTime(23, 30), QTime(23, 45));
    TProgram p = ProgramOf(a, weSeveralTimes, Friday.addDays(1));
    p.EmitionHour = 23;
    p.EmitionMinut = 30;
    p.RepitMinuts = 45;
    const SeriesExpansion series = ExpandSeries(p, a);
    // 23:30 on Friday, then every 45 minutes through Saturday: 00:15 ... 23:30.
    ASSERT_EQ(series.Occurrences.size(), 1 + 32);
    // Each end comes one hour after its start, the FullDuration of 3600 seconds, not the
    // appointment's 23:45, and it is written with the start's date.
    const Appointment& first = series.Occurrences.first().Occurrence;
    EXPECT_EQ(first.Start, WallTime(Friday, QTime(23, 30)));
    EXPECT_EQ(first.End, WallTime(Friday, QTime(0, 30))) << "the end time text 00:30, on the start's date";
    EXPECT_EQ(series.Occurrences[1].Occurrence.Start, WallTime(Friday.addDays(1), QTime(0, 15)));
    EXPECT_EQ(series.Occurrences.last().Occurrence.Start, WallTime(Friday.addDays(1), QTime(23, 30)));

    p.RepitMinuts = 0;
    EXPECT_TRUE(ExpandSeries(p, a).Occurrences.isEmpty()) << "no interval: no endless series";
}

TEST(SeriesExpansion, OccurrencesWarnAheadOfTheirOwnStart)
{
    const Appointment a = At(Friday, QTime(10, 0), QTime(11, 0));
    TProgram p = ProgramOf(a, weSeveralTimes, Friday);
    // A two-hour interval gives starts at 10:00, 12:00 and so on up to 22:00.
    p.RepitMinuts = 120;
    p.MinutsBefore2Warning = 1; // 5 minutes
    for (const SeriesOccurrence& o : ExpandSeries(p, a).Occurrences) {
        EXPECT_TRUE(o.Occurrence.Reminder);
        EXPECT_EQ(o.Occurrence.ReminderLeadIndex, 1);
        EXPECT_EQ(o.Occurrence.ReminderMoment, o.Occurrence.Start.addSecs(-5 * 60));
    }
    p.MinutsBefore2Warning = 0;
    for (const SeriesOccurrence& o : ExpandSeries(p, a).Occurrences) {
        EXPECT_FALSE(o.Occurrence.Reminder);
        EXPECT_FALSE(o.Occurrence.ReminderMoment.isValid());
    }
}

TEST(WarningLeads, TheTwentyEightLeads)
{
    struct Case {
        int index, minutes;
    } cases[] = {{0, 0},        {1, 5},        {2, 10},           {3, 15},        {4, 30},         {5, 45}, {6, 60},
                 {17, 12 * 60}, {18, 24 * 60}, {23, 6 * 24 * 60}, {24, 7 * 1440}, {27, 28 * 1440}, {28, 0}, {-1, 0}};
    // Indexes 0 to 27 give the lead in minutes, and 24 is a week, 7 × 1440. Index 28 and index -1
    // fall outside that range and give 0.
    for (const Case& c : cases)
        EXPECT_EQ(WarningLeadMinutes(c.index), c.minutes) << c.index;
}
