/*
 * Draws the month view as a grid of day cells, one for each date the calendar gives, up to the
 * grid's cell count. Cells() works out each day's geometry, its programs and how many lines fit.
 * Layout() and MoreSigns() turn that into program rectangles and overflow signs, and paintEvent
 * and mousePressEvent both use them. Nothing is cached, so every call follows the current widget
 * size and font. A left click on a sign fills the shared dayList_ menu with that day's programs.
 * DateAt maps a point to a date for choosing a slot and for drops.
 */
#include "scheduler/CalendarMonthGrid.h"

#include "scheduler/CalendarPalette.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/WallTime.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Inset in pixels on every side of a cell, kept clear of text and of the cell's border.
constexpr int CellMargin = 2;
// Upper bound on the cells drawn; any dates the calendar returns past it get no cell.
constexpr int CellCount = MonthGrid::Weeks * MonthGrid::Days;

} // namespace

CalendarMonthGrid::CalendarMonthGrid(ScheduleCalendar& calendar, QWidget* parent)
    : CalendarGridView(calendar, parent), moreText_(QStringLiteral("+%1 more"))
{
    // Parented to the grid so Qt deletes it with the widget; ShowDayList clears and refills this
    // one menu for every opening.
    dayList_ = new QMenu(this);
    dayList_->setObjectName(QStringLiteral("MonthDayList"));
}

MonthGrid CalendarMonthGrid::Grid() const
{
    // Built from the widget's size on each call, so the cell geometry follows every resize.
    return MonthGrid{width(), height()};
}

int CalendarMonthGrid::LineHeight() const
{
    // Font height plus 2 pixels of spacing: with a 14-pixel font a line is 16 pixels.
    return fontMetrics().height() + 2;
}

void CalendarMonthGrid::SetMoreText(const QString& pattern)
{
    moreText_ = pattern;
    // Repaint, since both the sign's text and its fallback width depend on the pattern.
    update();
}

QString CalendarMonthGrid::MoreText(int hidden) const
{
    // The pattern's %1 takes the count: "+%1 more" with 3 gives "+3 more".
    return moreText_.arg(hidden);
}

QList<CalendarMonthGrid::DayCell> CalendarMonthGrid::Cells() const
{
    const MonthGrid grid = Grid();
    const QList<QDate> dates = calendar_.Dates();
    QList<DayCell> cells;
    // Stops at whichever runs out first, the dates or the cells.
    for (int index = 0; index < dates.size() && index < CellCount; ++index) {
        DayCell cell;
        cell.date = dates[index];
        // The cell less its margin; lines then starts one line lower, leaving the top line to the
        // date's title.
        const QRect inside = grid.Cell(index).adjusted(CellMargin, CellMargin, -CellMargin, -CellMargin);
        cell.lines = inside.adjusted(0, LineHeight(), 0, 0);
        cell.programs = ProgramsOn(cell.date);
        cell.fit = FitMonthDay(int(cell.programs.size()), std::max(cell.lines.height(), 0) / LineHeight());
        cells.append(cell);
    }
    return cells;
}

// A program that goes on past midnight lies on each day it covers, as in the day grid.
QList<const Appointment*> CalendarMonthGrid::ProgramsOn(const QDate& date) const
{
    QList<const Appointment*> programs;
    // Kept in the order the calendar lists them; SecondsOnDay is nonzero when the appointment
    // covers any part of the date.
    for (const Appointment& appointment : calendar_.Appointments())
        if (SecondsOnDay(appointment.Start, appointment.End, date))
            programs.append(&appointment);
    return programs;
}

// Each day's programs under its date, as many lines as fit in its cell.
QList<CalendarGridView::PlacedProgram> CalendarMonthGrid::Layout() const
{
    QList<PlacedProgram> placed;
    for (const DayCell& cell : Cells())
        for (int line = 0; line < cell.fit.shown; ++line)
            placed.append(
                {cell.programs[line]->EventID,
                 QRect(cell.lines.left(), cell.lines.top() + line * LineHeight(), cell.lines.width(), LineHeight())});
    return placed;
}

// The sign stands on the line after the programs listed; in a cell without a
// line for it, at the right of the date's line.
QList<CalendarMonthGrid::MoreSign> CalendarMonthGrid::MoreSigns() const
{
    QList<MoreSign> signs;
    for (const DayCell& cell : Cells()) {
        // A day with nothing hidden gets no sign.
        if (cell.fit.hidden == 0)
            continue;
        // Only the fallback position uses this width: the text plus both margins, never wider than
        // the cell.
        const int width =
            std::min(fontMetrics().horizontalAdvance(MoreText(cell.fit.hidden)) + 2 * CellMargin, cell.lines.width());
        // With a program shown or room for a line, the sign takes the line after the shown ones;
        // otherwise it is right-aligned on the date's line, ending at the cell's right edge.
        const QRect rect =
            cell.fit.shown > 0 || cell.lines.height() >= LineHeight()
                ? QRect(cell.lines.left(), cell.lines.top() + cell.fit.shown * LineHeight(), cell.lines.width(),
                        LineHeight())
                : QRect(cell.lines.right() + 1 - width, cell.lines.top() - LineHeight(), width, LineHeight());
        signs.append({cell.date, cell.fit.hidden, rect});
    }
    return signs;
}

QDate CalendarMonthGrid::DateAt(const QPoint& point) const
{
    // An invalid QDate results when the point is in no cell or in a cell past the last date.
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
    // Keeps the time of day of the slot chosen last, or midnight when none is chosen, on the date
    // clicked.
    return WallTime(date, chosen.isValid() ? chosen.time() : QTime(0, 0));
}

QDateTime CalendarMonthGrid::DropStart(const QString& eventId, const QPoint& point) const
{
    const QDate date = DateAt(point);
    const Appointment* appointment = calendar_.FindShown(eventId);
    if (!date.isValid() || !appointment)
        return {};
    // The drop changes only the date; an unknown event or a point off the dates gives an invalid
    // time, meaning no move.
    return WallTime(date, appointment->Start.time());
}

void CalendarMonthGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Only a left press on a sign is taken here; every other press goes to the base class.
    if (event->button() == Qt::LeftButton)
        for (const MoreSign& sign : MoreSigns())
            if (sign.rect.contains(pos)) {
                ShowDayList(sign.date, event->globalPosition().toPoint());
                // Returns so the base class never handles the same press.
                return;
            }
    CalendarGridView::mousePressEvent(event);
}

// Every program of the day, the listed ones too, so the day reads whole in
// its order; choosing one opens it as a double click on it would.
void CalendarMonthGrid::ShowDayList(const QDate& date, const QPoint& globalPos)
{
    // Drops the previous day's entries before listing this one.
    dayList_->clear();
    for (const Appointment* appointment : ProgramsOn(date)) {
        // The action holds the id by value, not the appointment pointer, so it looks the program
        // up again when chosen.
        const QString eventId = appointment->EventID;
        dayList_->addAction(ProgramLine(*appointment), this, [this, eventId] {
            calendar_.SelectAppointment(eventId);
            emit ProgramDoubleClicked(eventId);
        });
    }
    dayList_->popup(globalPos);
}

QStringList CalendarMonthGrid::DayTitles() const
{
    // The columns differ by a pixel where the width does not divide by seven.
    const MonthGrid grid = Grid();
    // Starts from the full width and keeps the narrowest of the first week's columns, so one title
    // form fits every column.
    int narrowest = grid.width;
    for (int day = 0; day < MonthGrid::Days; ++day)
        narrowest = std::min(narrowest, grid.Cell(day).width());
    // Titles for the same dates the cells draw, by index.
    return CalendarDayTitles(calendar_.Dates().mid(0, CellCount), narrowest, fontMetrics(), locale());
}

void CalendarMonthGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CalendarColours colours = CalendarColoursOf(palette());
    painter.fillRect(rect(), colours.background);
    const MonthGrid grid = Grid();
    const QList<QDate> dates = calendar_.Dates();
    const QDateTime slot = calendar_.SelectedSlot();
    const QStringList titles = DayTitles();
    for (int index = 0; index < dates.size() && index < CellCount; ++index) {
        const QRect cell = grid.Cell(index);
        // A selected slot's day is tinted only while no program is selected; otherwise days
        // outside the anchor's month get the time bar colour and the rest keep the background.
        if (slot.isValid() && slot.date() == dates[index] && calendar_.SelectedEventID().isEmpty())
            painter.fillRect(cell, colours.slot);
        else if (dates[index].month() != calendar_.Anchor().month())
            painter.fillRect(cell, colours.timeBar);
        painter.setPen(colours.hourLine);
        // Shrunk by a pixel so the one-pixel border stays inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(colours.text);
        // value() gives an empty title where the list is shorter, as it is when no form fits.
        painter.drawText(cell.adjusted(CellMargin, CellMargin, -CellMargin, 0), Qt::AlignLeft | Qt::AlignTop,
                         titles.value(index));
    }
    // Programs go over the cell backgrounds and titles, and the signs go last, over everything.
    PaintPrograms(painter, colours);
    painter.setPen(colours.text);
    // Clipped with an ellipsis to the sign's width.
    for (const MoreSign& sign : MoreSigns())
        painter.drawText(sign.rect.adjusted(CellMargin, 0, -CellMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(MoreText(sign.hidden), Qt::ElideRight, sign.rect.width()));
}
