/*
 * Implements the calendar's geometry as pure functions and value structs with no shared state:
 * DayGrid and MonthGrid derive everything from their own fields. A program on the day grid goes
 * from SecondsOnDay (its part of one date) through ShownMinutes (whole minutes) and
 * PlaceDayPrograms (rows, then lanes from AssignLanes) to DayGrid::ProgramRect (pixels). An
 * interval of zero or less is treated as one minute throughout, and divisions of widths and
 * heights are integer divisions.
 */
#include "scheduler/CalendarGeometry.h"

#include <algorithm>
#include <cmath>

QList<QDate> ViewDates(CalendarViewKind kind, const QDate& anchor, const QDate& rangeFirst, const QDate& rangeLast)
{
    QDate first = anchor;
    int count = 1;
    switch (kind) {
    case CalendarViewKind::Day:
        break;
    case CalendarViewKind::Week:
        // dayOfWeek runs from 1 on Monday to 7 on Sunday, so a Thursday (4) goes back three days.
        first = anchor.addDays(1 - anchor.dayOfWeek());
        count = 7;
        break;
    case CalendarViewKind::Month: {
        const QDate firstOfMonth(anchor.year(), anchor.month(), 1);
        // Six full weeks from the Monday on or before the first of the month, 42 dates.
        first = firstOfMonth.addDays(1 - firstOfMonth.dayOfWeek());
        count = MonthGrid::Weeks * MonthGrid::Days;
        break;
    }
    case CalendarViewKind::Range:
        first = std::min(rangeFirst, rangeLast);
        // Both ends are included: 1 to 10 January gives 10 dates, in either order; more than
        // MaxRangeDays are cut.
        count = int(std::min<qint64>(first.daysTo(std::max(rangeFirst, rangeLast)) + 1, MaxRangeDays));
        break;
    }
    QList<QDate> dates;
    // An invalid anchor or range gives no dates.
    if (!first.isValid())
        return dates;
    for (int i = 0; i < count; ++i)
        dates.append(first.addDays(i));
    return dates;
}

int DayGrid::Rows() const
{
    const int interval = std::max(intervalMinutes, 1);
    // Rounded up: a 7-minute interval gives 1440 / 7 = 205.7, so 206 rows, the last one short.
    return (MinutesPerDay + interval - 1) / interval;
}

int DayGrid::Height() const
{
    return Rows() * rowHeight;
}

int DayGrid::ColumnWidth() const
{
    // Pixels left over by the division stay empty: width 756, time bar 56 and 7 columns give 100
    // each.
    return columns > 0 ? std::max(width - timeBarWidth, 0) / columns : 0;
}

int DayGrid::YOfMinute(int minuteOfDay) const
{
    // The minute is clamped to the day, so MinutesPerDay gives the grid's bottom edge. With
    // rowHeight 18 and interval 5, minute 825 is at y 2970.
    return int(qint64(std::clamp(minuteOfDay, 0, MinutesPerDay)) * rowHeight / std::max(intervalMinutes, 1));
}

int DayGrid::MinuteAtY(int y) const
{
    // y above the grid gives row 0, below it the last row: with rowHeight 18, y 2975 is row 165,
    // minute 825 at interval 5.
    const int row = std::clamp(y / std::max(rowHeight, 1), 0, Rows() - 1);
    return std::min(row * std::max(intervalMinutes, 1), MinutesPerDay - 1);
}

int DayGrid::ColumnAtX(int x) const
{
    const int columnWidth = ColumnWidth();
    // Left of the columns, or with no room for columns, there is none.
    if (x < timeBarWidth || columnWidth <= 0)
        return -1;
    const int column = (x - timeBarWidth) / columnWidth;
    return column < columns ? column : -1;
}

QRect DayGrid::Column(int column) const
{
    return QRect(timeBarWidth + column * ColumnWidth(), 0, ColumnWidth(), Height());
}

QRect DayGrid::ProgramRect(int column, const DayPlace& place) const
{
    const QRect area = Column(column);
    const int laneCount = std::max(place.lane.lanes, 1);
    const int laneWidth = area.width() / laneCount;
    const int top = place.firstRow * rowHeight;
    const int bottom = std::max(place.endRow, place.firstRow + 1) * rowHeight;
    // The box has a one-pixel gap on each side and is at least one row high and one pixel wide: a
    // 100-pixel column with 3 lanes gives lanes 33 wide, lane 2 starting 67 pixels in, 31 wide.
    return QRect(area.left() + place.lane.lane * laneWidth + 1, top, std::max(laneWidth - 2, 1), bottom - top);
}

QList<Lane> AssignLanes(const QList<std::pair<int, int>>& spans)
{
    QList<Lane> lanes(spans.size());
    // A cluster is a run of items that overlap one another, directly or through others; clusterEnd
    // is the latest end seen in it.
    qsizetype clusterStart = 0;
    int clusterEnd = -1;
    QList<int> laneEnds; // the end of the last program in each lane of the cluster
    auto closeCluster = [&](qsizetype upTo) {
        for (qsizetype i = clusterStart; i < upTo; ++i)
            lanes[i].lanes = int(laneEnds.size());
    };
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const auto [start, end] = spans[i];
        // An item starting at or after every end in the cluster overlaps none of it, so the
        // cluster gets its lane count and a new one begins.
        if (start >= clusterEnd) {
            closeCluster(i);
            clusterStart = i;
            laneEnds.clear();
        }
        int lane = 0;
        // The first lane whose last item has ended by this start. Ends are past-the-end, so items
        // that only touch share a lane.
        while (lane < laneEnds.size() && laneEnds[lane] > start)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.append(end);
        else
            laneEnds[lane] = end;
        lanes[i].lane = lane;
        // Spans (0,2), (1,3), (2,4) take lanes 0, 1 and 0, and all three get 2 lanes, since the
        // third starts before the cluster's end of 3.
        clusterEnd = std::max(clusterEnd, end);
    }
    // The last cluster has no later item to close it.
    closeCluster(spans.size());
    return lanes;
}

std::pair<int, int> ShownMinutes(int startSecond, int endSecond)
{
    const int start = std::clamp(startSecond, 0, SecondsPerDay - 1) / 60;
    if (endSecond < startSecond)
        return {start, MinutesPerDay};
    // Rounded up to whole minutes and cut at the day's end: seconds 3600 to 3630 give minutes 60
    // to 61, and 3600 to 3600 gives 60 to 61 through the minimum of one minute.
    const int end = (std::min(endSecond, SecondsPerDay) + 59) / 60;
    return {start, std::max(end, start + 1)};
}

std::optional<std::pair<int, int>> SecondsOnDay(const QDateTime& start, const QDateTime& end, const QDate& date)
{
    if (!start.isValid() || !date.isValid())
        return std::nullopt;
    // Seconds from the day's midnight, counted on the dates and times alone:
    // wall-clock times know no zone.
    auto fromMidnight = [&date](const QDateTime& t) {
        // Days before date count negatively: 23:30 on the day before gives -1800.
        return date.daysTo(t.date()) * SecondsPerDay + t.time().msecsSinceStartOfDay() / 1000;
    };
    const qint64 from = fromMidnight(start);
    // An invalid end, or one before the start, gives a program of no length.
    const qint64 to = end.isValid() ? std::max(fromMidnight(end), from) : from;
    if (from == to)
        return from >= 0 && from < SecondsPerDay ? std::optional(std::pair{int(from), int(from)}) : std::nullopt;
    // A program ending exactly at midnight has no part on the next day.
    if (to <= 0 || from >= SecondsPerDay)
        return std::nullopt;
    return std::pair{int(std::max<qint64>(from, 0)), int(std::min<qint64>(to, SecondsPerDay))};
}

QList<DayPlace> PlaceDayPrograms(const QList<std::pair<int, int>>& spans, int intervalMinutes)
{
    const int interval = std::max(intervalMinutes, 1);
    QList<DayPlace> places;
    QList<std::pair<int, int>> rows;
    for (const auto& [startSecond, endSecond] : spans) {
        const auto [start, end] = ShownMinutes(startSecond, endSecond);
        DayPlace place;
        place.firstRow = start / interval;
        // With 15-minute rows, 09:00 to 10:00 (minutes 540 to 600) covers rows 36 to 40; minutes
        // 60 to 61 cover row 4 alone.
        place.endRow = std::max((end + interval - 1) / interval, place.firstRow + 1);
        places.append(place);
        rows.append({place.firstRow, place.endRow});
    }
    // Lanes by rows, not minutes: two programs in one row are drawn in the same
    // place whatever minutes of it they cover.
    const QList<Lane> lanes = AssignLanes(rows);
    for (qsizetype i = 0; i < places.size(); ++i)
        places[i].lane = lanes[i];
    return places;
}

int DroppedStartMinute(int pointerMinute, int grabOffsetMinutes, int intervalMinutes)
{
    const int interval = std::max(intervalMinutes, 1);
    const int wanted = pointerMinute - grabOffsetMinutes;
    // To the nearest interval, as the pointer moves in whole rows.
    const int snapped = int(std::lround(double(wanted) / interval)) * interval;
    // The start of the last row: with a 7-minute interval, 1435.
    const int lastStart = (MinutesPerDay - 1) / interval * interval;
    return std::clamp(snapped, 0, lastStart);
}

int MonthsThatFit(int height, int monthHeight, int spacing, int most)
{
    const int pitch = std::max(monthHeight, 1) + std::max(spacing, 0);
    // n months need n heights and n - 1 spacings, so one spacing is added to the height: 500
    // pixels, months of 150 and spacing 10 give 510 / 160 = 3.
    return std::clamp((height + std::max(spacing, 0)) / pitch, 1, std::max(most, 1));
}

MonthDayLines FitMonthDay(int programs, int lines)
{
    programs = std::max(programs, 0);
    lines = std::max(lines, 0);
    if (programs <= lines)
        return {programs, 0};
    // 5 programs in 3 lines show 2 and say 3 more; with no lines none are shown and all are
    // counted.
    const int shown = std::max(lines - 1, 0);
    return {shown, programs - shown};
}

namespace {

// The narrow box's margin: what is left of the border.
constexpr int WideMargin = 3;
constexpr int NarrowMargin = 1;
// Below this width the box gives up its margin for its letters.
constexpr int NarrowBoxWidth = 40;
const QString Ellipsis = QString(QChar(0x2026));

// The longest start of text that, with tail after it, is at most width wide.
qsizetype FittingLetters(const QString& text, const QString& tail, int width,
                         const std::function<int(const QString&)>& advance)
{
    qsizetype letters = 0;
    // Grows one letter at a time, each time measuring the start with the tail; 0 when even the
    // first letter with the tail is too wide.
    while (letters < text.size() && advance(text.left(letters + 1) + tail) <= width)
        ++letters;
    return letters;
}

} // namespace

ProgramBoxLine OneLineOfProgramBox(const QString& line, const QString& subject, int boxWidth,
                                   const std::function<int(const QString&)>& advance)
{
    // Below NarrowBoxWidth the box keeps one pixel of margin a side instead of three.
    const int margin = boxWidth < NarrowBoxWidth ? NarrowMargin : WideMargin;
    const int width = std::max(boxWidth - 2 * margin, 0);
    if (advance(line) <= width)
        return {line, margin};
    // The row says the time, roughly; the subject tells the programs apart.
    const QString name = subject.isEmpty() ? line : subject;
    if (advance(name) <= width)
        return {name, margin};
    if (const qsizetype letters = FittingLetters(name, Ellipsis, width, advance); letters > 0)
        return {name.left(letters) + Ellipsis, margin};
    // Without the ellipsis; the first letter is kept even when it does not fit.
    return {name.left(std::max<qsizetype>(FittingLetters(name, QString(), width, advance), 1)), margin};
}

QRect MonthGrid::Cell(int index) const
{
    const int week = index / Days;
    const int day = index % Days;
    const int left = width * day / Days;
    const int top = height * week / Weeks;
    // Edges come from proportional positions, so the cells tile the whole size with no gaps: a
    // width of 100 gives days 14, 14, 14, 15, 14, 14 and 15 wide.
    return QRect(left, top, width * (day + 1) / Days - left, height * (week + 1) / Weeks - top);
}

int MonthGrid::CellAt(const QPoint& point) const
{
    if (width <= 0 || height <= 0 || point.x() < 0 || point.y() < 0 || point.x() >= width || point.y() >= height)
        return -1;
    // The inverse of Cell: x 50 in a width of 100 is day 3.
    const int day = point.x() * Days / width;
    const int week = point.y() * Weeks / height;
    return week * Days + day;
}
