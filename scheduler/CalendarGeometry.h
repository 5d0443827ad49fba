#pragma once

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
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
    // A program from startMinute to endMinute in its column, in lane of lanes
    // (side by side with those it overlaps). A program that ends on or before its
    // start (past midnight) reaches the end of the day; none is less than a row high.
    QRect ProgramRect(int column, int startMinute, int endMinute, int lane, int lanes) const;
};

// The minutes a program covers in the day grid: its end, or the end of the day
// when it ends on or before its start, and never less than one minute.
int ShownEndMinute(int startMinute, int endMinute);

// Places side by side for the programs of one day. spans: start and shown end
// minutes, sorted by start. Each gets the lowest lane free at its start; the
// programs that overlap one another, directly or through others, share one
// lane count.
struct Lane {
    int lane = 0;
    int lanes = 1;
    bool operator==(const Lane&) const = default;
};
QList<Lane> AssignLanes(const QList<std::pair<int, int>>& spans);

// Where a dragged program starts: the minute under the pointer less where the
// program was taken hold of, on the time bar's interval, within the day.
int DroppedStartMinute(int pointerMinute, int grabOffsetMinutes, int intervalMinutes);

// The month view: six weeks of seven days filling size.
struct MonthGrid {
    int width = 0;
    int height = 0;
    static constexpr int Weeks = 6;
    static constexpr int Days = 7;

    QRect Cell(int index) const;           // index 0..41, week by week from Monday
    int CellAt(const QPoint& point) const; // -1 outside
};
