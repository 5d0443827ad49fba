/*
 * Handles the mouse and tooltips alike for the day and month grids, asking the subclass through
 * Layout, SlotAt and DropStart where things lie. A press on a program selects it and, with the
 * left button, records it as dragged and tells the subclass through ProgramTaken where it was
 * taken hold of. A move past the platform's start-drag distance turns the press into a drag and
 * repaints, so the subclass can draw an outline at DragPos. The release asks DropStart for the new
 * start and moves the program through the calendar. The drag state is cleared at every press and
 * release.
 */
#include "scheduler/CalendarGridView.h"

#include "scheduler/CalendarPalette.h"
#include "scheduler/ScheduleCalendar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QToolTip>

CalendarGridView::CalendarGridView(ScheduleCalendar& calendar, QWidget* parent) : QWidget(parent), calendar_(calendar)
{
    // Takes focus when clicked, not by tabbing.
    setFocusPolicy(Qt::ClickFocus);
}

void CalendarGridView::ProgramTaken(const QString&, const QPoint&)
{}

std::optional<CalendarGridView::PlacedProgram> CalendarGridView::PlacedAt(const QPoint& point) const
{
    const QList<PlacedProgram> placed = Layout();
    // Searched from the last box back, because later boxes are drawn over earlier ones.
    for (auto it = placed.crbegin(); it != placed.crend(); ++it)
        if (it->rect.contains(point))
            return *it;
    return std::nullopt;
}

QString CalendarGridView::ProgramAt(const QPoint& point) const
{
    const std::optional<PlacedProgram> placed = PlacedAt(point);
    return placed ? placed->eventId : QString();
}

QRect CalendarGridView::ProgramRect(const QString& eventId) const
{
    // A program crossing midnight has a box on each day; this gives the first in layout order.
    for (const PlacedProgram& p : Layout())
        if (p.eventId == eventId)
            return p.rect;
    return {};
}

void CalendarGridView::PaintPrograms(QPainter& painter, const CalendarColours& colours) const
{
    const QRect shown = visibleRegion().boundingRect();
    for (const PlacedProgram& p : Layout()) {
        // Boxes whose program the calendar no longer shows are skipped.
        if (const Appointment* appointment = calendar_.FindShown(p.eventId))
            PaintProgramBox(painter, p.rect, *appointment, colours, p.eventId == calendar_.SelectedEventID(),
                            calendar_.IsCut(p.eventId), shown);
    }
}

// A program's whole line, where its box is too small to show it.
bool CalendarGridView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // The box under the pointer: a program over midnight has one on each day.
    const std::optional<PlacedProgram> placed = PlacedAt(help->pos());
    if (const Appointment* appointment = placed ? calendar_.FindShown(placed->eventId) : nullptr)
        QToolTip::showText(help->globalPos(), ProgramLine(*appointment), this, placed->rect);
    else
        QToolTip::hideText();
    // Tooltip events are consumed here whether or not a tooltip was shown.
    return true;
}

void CalendarGridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QString program = ProgramAt(pos);
    // Any press ends an earlier drag that got no release.
    dragging_ = false;
    dragged_.clear();
    if (!program.isEmpty()) {
        // Any button selects; only the left one starts a drag.
        calendar_.SelectAppointment(program);
        if (event->button() == Qt::LeftButton) {
            dragged_ = program;
            pressPos_ = pos;
            ProgramTaken(program, pos);
        }
        return;
    }
    const QDateTime slot = SlotAt(pos);
    if (slot.isValid())
        calendar_.SelectSlot(slot);
}

void CalendarGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged_.isEmpty())
        return;
    const QPoint pos = event->position().toPoint();
    // Until the pointer moves the start-drag distance, the press stays a click; once dragging,
    // every move repaints.
    if (!dragging_ && (pos - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    dragPos_ = pos;
    update();
}

void CalendarGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied before the state is cleared, and the repaint removes the outline even when nothing
    // moves.
    const QString dragged = dragged_;
    const bool dropped = dragging_;
    dragged_.clear();
    dragging_ = false;
    update();
    // A press released without moving, or a release of another button, moves nothing.
    if (!dropped || event->button() != Qt::LeftButton)
        return;
    const QDateTime start = DropStart(dragged, event->position().toPoint());
    // Where DropStart gives no valid start, the program stays where it was.
    if (start.isValid())
        calendar_.Move(dragged, start);
}

void CalendarGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QString program = ProgramAt(pos);
    // A program under the pointer takes the double click before the slot beneath it.
    if (!program.isEmpty()) {
        emit ProgramDoubleClicked(program);
        return;
    }
    const QDateTime slot = SlotAt(pos);
    if (slot.isValid())
        emit SlotDoubleClicked(slot);
}

void CalendarGridView::contextMenuEvent(QContextMenuEvent* event)
{
    emit ContextMenuRequested(event->globalPos());
}
