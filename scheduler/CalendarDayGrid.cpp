/*
 * Draws and hit-tests the day grid of the day, week and range views, and the row of column titles
 * above it. Every method builds a fresh DayGrid from the view's font and width and the calendar's
 * dates and interval, so the geometry always follows the current state. Layout cuts each
 * appointment to its part on each column's date (SecondsOnDay), turns those parts into rows and
 * lanes (PlaceDayPrograms) and then into boxes; the base class's mouse handling finds programs
 * through it. When a program is pressed, ProgramTaken records how many minutes below the program's
 * start it was grabbed, and DropStart and the drag outline subtract that offset. The header reads
 * the grid's column width so its titles line up with the columns.
 */
#include "scheduler/CalendarDayGrid.h"

#include "scheduler/CalendarPalette.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/WallTime.h"

#include <QEvent>
#include <QPainter>

namespace {

// Space to the right of the time bar's labels, and above and below the header's titles.
constexpr int HeaderPadding = 6;
constexpr int MinutesPerHour = 60;
// With rows of one minute, the time bar names every fifth.
constexpr int LabelEveryMinutes = 5;

// Seconds are dropped: 13:45:30 gives 825.
int MinuteOfDay(const QTime& time)
{
    return time.hour() * MinutesPerHour + time.minute();
}

// 825 gives 13:45. Callers pass minutes from MinuteAtY or DroppedStartMinute, both below
// MinutesPerDay, so the hour stays within 0..23.
QTime TimeOfMinute(int minute)
{
    return QTime(minute / MinutesPerHour, minute % MinutesPerHour);
}

} // namespace

CalendarDayGrid::CalendarDayGrid(ScheduleCalendar& calendar, QWidget* parent) : CalendarGridView(calendar, parent)
{
    // The fixed height depends on the font and the calendar's interval, so it is set as soon as
    // the widget exists.
    Refresh();
}

DayGrid CalendarDayGrid::Grid() const
{
    DayGrid grid;
    // As wide as its times need in the view's font, so the days keep the rest.
    grid.timeBarWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 2 * HeaderPadding;
    // Four pixels more than a line of text, so a one-row box still holds its text.
    grid.rowHeight = fontMetrics().height() + 4;
    grid.intervalMinutes = calendar_.IntervalMinutes();
    // One column per shown date.
    grid.columns = int(calendar_.Dates().size());
    grid.width = width();
    return grid;
}

int CalendarDayGrid::YOfTime(const QTime& time) const
{
    // With interval 5 and rowHeight 20, 13:45 is minute 825, row 165, y 3300.
    return Grid().YOfMinute(MinuteOfDay(time));
}

void CalendarDayGrid::Refresh()
{
    // The whole day is laid out at its full height, to be scrolled. Anything that changes the rows
    // (font, interval, dates) must call this again.
    setFixedHeight(Grid().Height());
    update();
}

// A new font changes the rows' height.
void CalendarDayGrid::changeEvent(QEvent* event)
{
    CalendarGridView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Refresh();
}

QList<CalendarGridView::PlacedProgram> CalendarDayGrid::Layout() const
{
    const DayGrid grid = Grid();
    const QList<QDate> dates = calendar_.Dates();
    QList<PlacedProgram> placed;
    for (int column = 0; column < dates.size(); ++column) {
        // Each program over the part of it that lies on the column's day: one
        // that crosses midnight stands on both days, beside what it overlaps.
        QList<const Appointment*> ofDay;
        // Kept parallel to ofDay: PlaceDayPrograms returns one place per span, in the same order,
        // so places[i] belongs to ofDay[i].
        QList<std::pair<int, int>> spans;
        for (const Appointment& appointment : calendar_.Appointments()) {
            if (const auto part = SecondsOnDay(appointment.Start, appointment.End, dates[column])) {
                ofDay.append(&appointment);
                spans.append(*part);
            }
        }
        const QList<DayPlace> places = PlaceDayPrograms(spans, grid.intervalMinutes);
        for (qsizetype i = 0; i < ofDay.size(); ++i)
            placed.append({ofDay[i]->EventID, grid.ProgramRect(column, places[i])});
    }
    return placed;
}

QDateTime CalendarDayGrid::WallTimeAt(int column, int minute) const
{
    const QList<QDate> dates = calendar_.Dates();
    // Outside the columns there is no date; an invalid QDateTime tells SlotAt's and DropStart's
    // callers there is no slot.
    if (column < 0 || column >= dates.size())
        return {};
    return WallTime(dates[column], TimeOfMinute(minute));
}

QDateTime CalendarDayGrid::SlotAt(const QPoint& point) const
{
    const DayGrid grid = Grid();
    // A point on the time bar gives column -1 and so an invalid time.
    return WallTimeAt(grid.ColumnAtX(point.x()), grid.MinuteAtY(point.y()));
}

void CalendarDayGrid::ProgramTaken(const QString& eventId, const QPoint& pos)
{
    const Appointment* appointment = calendar_.FindShown(eventId);
    const DayGrid grid = Grid();
    const QList<QDate> dates = calendar_.Dates();
    const int column = grid.ColumnAtX(pos.x());
    // Reset before the early return, so a press outside any column does not reuse an earlier
    // drag's offset.
    grabOffsetMinutes_ = 0;
    if (!appointment || column < 0 || column >= dates.size())
        return;
    // Held by the part on the day of the column: the part of a program that
    // began the day before is held from the day's midnight.
    const auto part = SecondsOnDay(appointment->Start, appointment->End, dates[column]);
    // A program from 23:30 to 01:00 grabbed at 00:20 in the second day's column has the part {0,
    // 3600}, so the offset is 20; grabbed at 23:40 in the first day's column, the part starts at
    // 84600 seconds, minute 1410, so the offset is 10.
    grabOffsetMinutes_ = grid.MinuteAtY(pos.y()) - (part ? part->first / 60 : MinuteOfDay(appointment->Start.time()));
}

QDateTime CalendarDayGrid::DropStart(const QString&, const QPoint& point) const
{
    const DayGrid grid = Grid();
    // With interval 15, the pointer at minute 610 and an offset of 20, the wanted start is 590,
    // rounded to 585, that is 09:45.
    return WallTimeAt(grid.ColumnAtX(point.x()),
                      DroppedStartMinute(grid.MinuteAtY(point.y()), grabOffsetMinutes_, grid.intervalMinutes));
}

void CalendarDayGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const DayGrid grid = Grid();
    const CalendarColours colours = CalendarColoursOf(palette());
    const QList<QDate> dates = calendar_.Dates();
    painter.fillRect(rect(), colours.background);

    const QDateTime slot = calendar_.SelectedSlot();
    const int slotColumn = slot.isValid() ? int(dates.indexOf(slot.date())) : -1;
    // The empty slot is highlighted only while no program is selected; its minute is rounded down
    // to the row that holds it.
    if (slotColumn >= 0 && calendar_.SelectedEventID().isEmpty()) {
        const int minute = MinuteOfDay(slot.time()) / grid.intervalMinutes * grid.intervalMinutes;
        const QRect area = grid.Column(slotColumn);
        painter.fillRect(QRect(area.left(), grid.YOfMinute(minute), area.width(), grid.rowHeight), colours.slot);
    }
    PaintTimeBar(painter, grid);
    painter.setPen(colours.hourLine);
    // One line more than there are columns: the left edge of each column and the right edge of the
    // last.
    for (int column = 0; column <= grid.columns; ++column) {
        const int x = grid.timeBarWidth + column * grid.ColumnWidth();
        painter.drawLine(x, 0, x, grid.Height());
    }

    // Programs are drawn after the grid lines so their boxes cover them; the drag outline comes
    // last, over everything.
    PaintPrograms(painter, colours);
    if (!Dragging())
        return;
    const QDateTime start = DropStart(Dragged(), DragPos());
    const int column = start.isValid() ? int(dates.indexOf(start.date())) : -1;
    if (column < 0)
        return;
    // The outline starts on DropStart's row and keeps the height of the dragged program's present
    // box; its lane is the default, so it spans the whole column.
    const int row = MinuteOfDay(start.time()) / std::max(grid.intervalMinutes, 1);
    QRect outline = grid.ProgramRect(column, DayPlace{row, row + 1, {}});
    outline.setHeight(ProgramRect(Dragged()).height());
    painter.setPen(QPen(colours.text, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the one-pixel pen stays inside the box.
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
}

void CalendarDayGrid::PaintTimeBar(QPainter& painter, const DayGrid& grid) const
{
    const CalendarColours colours = CalendarColoursOf(palette());
    painter.fillRect(QRect(0, 0, grid.timeBarWidth, grid.Height()), colours.timeBar);
    // With one-minute rows labels fall every fifth minute; with 15-minute rows every row is
    // labelled.
    const int labelEvery = std::max(grid.intervalMinutes, LabelEveryMinutes);
    for (int row = 0; row < grid.Rows(); ++row) {
        const int minute = row * grid.intervalMinutes;
        const int y = grid.YOfMinute(minute);
        const bool hour = minute % MinutesPerHour == 0;
        painter.setPen(hour ? colours.hourLine : colours.rowLine);
        // Hour lines cross the time bar as well; other row lines start at the columns.
        painter.drawLine(hour ? 0 : grid.timeBarWidth, y, grid.width, y);
        if (minute % labelEvery != 0)
            continue;
        painter.setPen(colours.text);
        painter.drawText(QRect(0, y, grid.timeBarWidth - HeaderPadding, grid.rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, ClockText(TimeOfMinute(minute)));
    }
}

// ---- Header -------------------------------------------------------------------------------

CalendarDayHeader::CalendarDayHeader(ScheduleCalendar& calendar, const CalendarDayGrid& grid, QWidget* parent)
    : QWidget(parent), calendar_(calendar), grid_(grid)
{}

QSize CalendarDayHeader::sizeHint() const
{
    // As wide as the grid, one text line high plus padding.
    return QSize(grid_.width(), fontMetrics().height() + 2 * HeaderPadding);
}

QStringList CalendarDayHeader::Titles() const
{
    // Given the same column width as the grid, so each title is made for its column.
    return CalendarDayTitles(calendar_.Dates(), grid_.Grid().ColumnWidth(), fontMetrics(), locale());
}

void CalendarDayHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CalendarColours colours = CalendarColoursOf(palette());
    painter.fillRect(rect(), colours.timeBar);
    const DayGrid grid = grid_.Grid();
    const QList<QDate> dates = calendar_.Dates();
    painter.setPen(colours.text);
    const QStringList titles = Titles();
    for (int column = 0; column < dates.size(); ++column) {
        // The same x as the grid's column lines, so titles sit above their columns.
        const QRect area(grid.timeBarWidth + column * grid.ColumnWidth(), 0, grid.ColumnWidth(), height());
        // value gives an empty title if there are fewer titles than dates.
        painter.drawText(area, Qt::AlignCenter, titles.value(column));
        painter.drawLine(area.left(), 0, area.left(), height());
    }
}
