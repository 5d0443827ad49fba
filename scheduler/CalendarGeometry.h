#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The arithmetic of the scheduler's calendar views, as pure functions the
// tests check without painting: which dates a view shows, where a time of day
// lies in the day grid, how overlapping programs share a column, and where a
// dragged program lands.

enum class CalendarViewKind {
    Day,   // one day
    Week,  // Monday to Sunday: every day of the week is a working day at a station
    Month, // the weeks of a month, week-ends as wide as the other days
    Range, // the days of a range the operator chose
};

// A range view shows at most this many days.
constexpr int MaxRangeDays = 62;

// The dates a view shows: one day; the week (from Monday) of anchor; the six
// weeks (from the Monday on or before the first) that hold anchor's month; or
// first to last (in either order, cut to MaxRangeDays).
QList<QDate> ViewDates(CalendarViewKind kind, const QDate& anchor, const QDate& rangeFirst, const QDate& rangeLast);

constexpr int MinutesPerDay = 24 * 60;
constexpr int SecondsPerDay = MinutesPerDay * 60;

// Places side by side for items that may share room. spans: the first and the
// past-the-end unit of each, sorted by first. Each gets the lowest lane free at
// its first unit; the items that overlap one another, directly or through
// others, share one lane count.
struct Lane {
    int lane = 0;
    int lanes = 1;
    bool operator==(const Lane&) const = default;
};
QList<Lane> AssignLanes(const QList<std::pair<int, int>>& spans);

// The minutes of its day a program is drawn over, given its start and end as
// seconds of that day (an end on a later day as SecondsPerDay): up to its end,
// a started minute counting whole, and at least the minute it starts in (a
// program shorter than a minute, or of no length). Only an end before the
// start (the clock went past midnight) reaches the end of the day.
std::pair<int, int> ShownMinutes(int startSecond, int endSecond);

// The part of a program from start to end (wall-clock times) that lies on
// date, as seconds of that day: from its start, or the day's midnight when it
// began on an earlier day, to its end, or SecondsPerDay when it goes on past
// the day. A program crossing midnight so has a part on each day it covers.
// Nothing when it does not reach the day; a program of no length (or one
// whose end lies before its start) lies only at its start.
std::optional<std::pair<int, int>> SecondsOnDay(const QDateTime& start, const QDateTime& end, const QDate& date);

// Where a program stands in the day grid: the rows it covers (from the row
// that holds its start to the row that holds its last shown minute, at least
// one) and its lane among the programs that share rows with it.
struct DayPlace {
    int firstRow = 0;
    int endRow = 1; // past its last row
    Lane lane;
    bool operator==(const DayPlace&) const = default;
};

// The places of the programs of one day in a grid of intervalMinutes rows.
// spans: each program's start and end as seconds of the day (as for
// ShownMinutes), sorted by start. Programs that share a row stand side by
// side, however few minutes each covers.
QList<DayPlace> PlaceDayPrograms(const QList<std::pair<int, int>>& spans, int intervalMinutes);

// The day grid of the day, week and range views: a time bar at the left,
// then one column a day; a row per interval of the time bar.
struct DayGrid {
    int timeBarWidth = 56;
    int rowHeight = 18;
    int intervalMinutes = 5;
    int columns = 1;
    int width = 0; // the whole width, time bar included

    int Rows() const;
    int Height() const;
    int ColumnWidth() const;
    int YOfMinute(int minuteOfDay) const;
    // The first minute of the row at y, within the day.
    int MinuteAtY(int y) const;
    // The column at x; -1 on the time bar or past the last column.
    int ColumnAtX(int x) const;
    QRect Column(int column) const;
    // A program's box: its rows in its column, its lane's share of the width.
    QRect ProgramRect(int column, const DayPlace& place) const;
};

// Where a dragged program starts: the minute under the pointer less where the
// program was taken hold of, on the time bar's interval, within the day.
int DroppedStartMinute(int pointerMinute, int grabOffsetMinutes, int intervalMinutes);

// How many months of monthHeight, spacing apart, the month calendars' column
// of height shows one below the other: as many as fit, never more than most,
// and always the first.
int MonthsThatFit(int height, int monthHeight, int spacing, int most);

// What a day of the month view lists in the lines its cell holds under its
// date: every program when they all fit; otherwise one line fewer, and the
// last line says how many more there are. A cell without a line to spare
// lists none and says how many on its date's line.
struct MonthDayLines {
    int shown = 0;
    int hidden = 0;
    bool operator==(const MonthDayLines&) const = default;
};
MonthDayLines FitMonthDay(int programs, int lines);

// What a program's box one line high shows in boxWidth pixels, given how wide
// a text is: its whole line ("hh:mm Subject") when it fits; else its subject,
// with an ellipsis where it is cut; and in a sliver too narrow for a letter
// and the ellipsis (one of many programs side by side), the subject's first
// letters that fit, at least the first: no program is a blank box. A narrow
// box keeps less of its width as margin, so a letter more fits.
struct ProgramBoxLine {
    QString text;
    int margin = 0; // on either side, within the box
    bool operator==(const ProgramBoxLine&) const = default;
};
ProgramBoxLine OneLineOfProgramBox(const QString& line, const QString& subject, int boxWidth,
                                   const std::function<int(const QString&)>& advance);

// The month view: six weeks of seven days filling size.
struct MonthGrid {
    int width = 0;
    int height = 0;
    static constexpr int Weeks = 6;
    static constexpr int Days = 7;

    QRect Cell(int index) const;           // index 0..41, week by week from Monday
    int CellAt(const QPoint& point) const; // -1 outside
};
