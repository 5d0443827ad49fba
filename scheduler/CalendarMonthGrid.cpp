#include "scheduler/CalendarMonthGrid.h"

#include "scheduler/CalendarPalette.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/WallTime.h"

#include <QPainter>

namespace {

constexpr int CellMargin = 2;
constexpr int CellCount = MonthGrid::Weeks * MonthGrid::Days;

} // namespace

CalendarMonthGrid::CalendarMonthGrid(ScheduleCalendar& calendar, QWidget* parent) : CalendarGridView(calendar, parent)
{}

MonthGrid CalendarMonthGrid::Grid() const
{
    return MonthGrid{width(), height()};
}

int CalendarMonthGrid::LineHeight() const
{
    return fontMetrics().height() + 2;
}

// Each day's programs under its date, as many lines as fit in its cell.
QList<CalendarGridView::PlacedProgram> CalendarMonthGrid::Layout() const
{
    const MonthGrid grid = Grid();
    const QList<QDate> dates = calendar_.Dates();
    QList<PlacedProgram> placed;
    for (int index = 0; index < dates.size() && index < CellCount; ++index) {
        const QRect cell = grid.Cell(index).adjusted(CellMargin, CellMargin, -CellMargin, -CellMargin);
        int top = cell.top() + LineHeight();
        for (const Appointment& appointment : calendar_.Appointments()) {
            if (appointment.Start.date() != dates[index])
                continue;
            if (top + LineHeight() > cell.bottom() + 1)
                break;
            placed.append({appointment.EventID, QRect(cell.left(), top, cell.width(), LineHeight())});
            top += LineHeight();
        }
    }
    return placed;
}

QDate CalendarMonthGrid::DateAt(const QPoint& point) const
{
    const int index = Grid().CellAt(point);
    const QList<QDate> dates = calendar_.Dates();
    return index >= 0 && index < dates.size() ? dates[index] : QDate();
}

QDateTime CalendarMonthGrid::SlotAt(const QPoint& point) const
{
    const QDate date = DateAt(point);
    if (!date.isValid())
        return {};
    const QDateTime chosen = calendar_.SelectedSlot();
    return WallTime(date, chosen.isValid() ? chosen.time() : QTime(0, 0));
}

QDateTime CalendarMonthGrid::DropStart(const QString& eventId, const QPoint& point) const
{
    const QDate date = DateAt(point);
    const Appointment* appointment = calendar_.FindShown(eventId);
    if (!date.isValid() || !appointment)
        return {};
    return WallTime(date, appointment->Start.time());
}

void CalendarMonthGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CalendarColours colours = CalendarColoursOf(palette());
    painter.fillRect(rect(), colours.background);
    const MonthGrid grid = Grid();
    const QList<QDate> dates = calendar_.Dates();
    const QDateTime slot = calendar_.SelectedSlot();
    for (int index = 0; index < dates.size() && index < CellCount; ++index) {
        const QRect cell = grid.Cell(index);
        if (slot.isValid() && slot.date() == dates[index] && calendar_.SelectedEventID().isEmpty())
            painter.fillRect(cell, colours.slot);
        else if (dates[index].month() != calendar_.Anchor().month())
            painter.fillRect(cell, colours.timeBar);
        painter.setPen(colours.hourLine);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(colours.text);
        painter.drawText(cell.adjusted(CellMargin, CellMargin, -CellMargin, 0), Qt::AlignLeft | Qt::AlignTop,
                         CalendarDayTitle(dates[index], cell.width(), fontMetrics(), locale()));
    }
    PaintPrograms(painter, colours);
}
