/*
 * Holds the calendar's view state and edit state over a Scheduler. Every change to the view's
 * kind, anchor or range ends in Reload, which reads again the appointments covering the dates
 * shown and emits Changed. The scheduler's ScheduleChanged signal calls the same Reload. Selection
 * and the clipboard hold event IDs only, so they outlive reloads. Edits are handed to the
 * scheduler, and only Reload refreshes the appointments list.
 */
#include "scheduler/ScheduleCalendar.h"

#include "scheduler/Scheduler.h"
#include "scheduler/WallTime.h"

ScheduleCalendar::ScheduleCalendar(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler), anchor_(scheduler.WallNow().date())
{
    connect(&scheduler_, &Scheduler::ScheduleChanged, this, &ScheduleCalendar::Reload);
}

void ScheduleCalendar::SetViewKind(CalendarViewKind kind)
{
    kind_ = kind;
    Reload();
}

void ScheduleCalendar::ShowRange(const QDate& first, const QDate& last)
{
    rangeFirst_ = first;
    rangeLast_ = last;
    // The anchor is the earlier end, so a range given backwards, say the 10th then the 4th, still
    // anchors on the 4th.
    anchor_ = std::min(first, last);
    SetViewKind(CalendarViewKind::Range);
}

void ScheduleCalendar::SetIntervalMinutes(int minutes)
{
    // Intervals below one minute are raised to 1, so 0 or a negative value becomes 1.
    intervalMinutes_ = std::max(minutes, 1);
    emit Changed();
}

QList<QDate> ScheduleCalendar::Dates() const
{
    return ViewDates(kind_, anchor_, rangeFirst_, rangeLast_);
}

const Appointment* ScheduleCalendar::FindShown(const QString& eventId) const
{
    for (const Appointment& appointment : appointments_)
        if (appointment.EventID == eventId)
            return &appointment;
    return nullptr;
}

void ScheduleCalendar::GoToDateTime(const QDateTime& wallTime)
{
    GoToDate(wallTime.date());
    emit ScrollRequested(wallTime.time());
}

void ScheduleCalendar::GoToDate(const QDate& date)
{
    if (!date.isValid())
        return;
    // Example: a range from the 4th to the 10th (6 days) sent to the 20th becomes the 20th to the
    // 26th.
    if (kind_ == CalendarViewKind::Range) {
        // A range keeps its length and starts at the date.
        const qint64 length = std::min(rangeFirst_, rangeLast_).daysTo(std::max(rangeFirst_, rangeLast_));
        rangeFirst_ = date;
        rangeLast_ = date.addDays(length);
    }
    anchor_ = date;
    Reload();
}

void ScheduleCalendar::GoToNow()
{
    GoToDateTime(scheduler_.WallNow());
}

void ScheduleCalendar::Reload()
{
    const QList<QDate> dates = Dates();
    appointments_.clear();
    // Reads from midnight of the first date to midnight after the last, so a program that began
    // the day before and runs into the first date is included too.
    if (!dates.isEmpty())
        appointments_ = scheduler_.Database().AppointmentsCovering(WallTime(dates.first(), QTime(0, 0)),
                                                                   WallTime(dates.last().addDays(1), QTime(0, 0)));
    emit Changed();
}

void ScheduleCalendar::SelectAppointment(const QString& eventId)
{
    selected_ = eventId;
    // The slot follows the selection only when the program is among those shown; otherwise the
    // previous slot stays.
    if (const Appointment* appointment = FindShown(eventId))
        slot_ = appointment->Start;
    emit Changed();
}

void ScheduleCalendar::SelectSlot(const QDateTime& wallTime)
{
    slot_ = wallTime;
    selected_.clear();
    emit Changed();
}

bool ScheduleCalendar::Cut()
{
    return TakeSelected(true);
}

bool ScheduleCalendar::Copy()
{
    return TakeSelected(false);
}

bool ScheduleCalendar::TakeSelected(bool cut)
{
    if (selected_.isEmpty())
        return false;
    clipboard_ = selected_;
    clipboardIsCut_ = cut;
    emit Changed();
    return true;
}

bool ScheduleCalendar::Paste()
{
    if (clipboard_.isEmpty() || !slot_.isValid())
        return false;
    // A copy counts as done when the scheduler returns a new event ID; the clipboard is kept, so
    // one copy can be pasted many times.
    if (!clipboardIsCut_)
        return !scheduler_.CopyProgram(clipboard_, slot_).isEmpty();
    // A cut program is pasted once: it moves, and the clipboard is empty again.
    const QString eventId = clipboard_;
    if (!scheduler_.MoveProgram(eventId, slot_))
        return false;
    clipboard_.clear();
    clipboardIsCut_ = false;
    selected_ = eventId;
    emit Changed();
    return true;
}

bool ScheduleCalendar::Move(const QString& eventId, const QDateTime& newStart)
{
    const Appointment* shown = FindShown(eventId);
    // A drop back onto the same start is no move: nothing is written and false is returned, so the
    // program is not made due again.
    if (shown && shown->Start == newStart)
        return false;
    return scheduler_.MoveProgram(eventId, newStart);
}

bool ScheduleCalendar::Delete(const QString& eventId)
{
    if (!scheduler_.DeleteProgram(eventId))
        return false;
    // A deleted program must not stay selected or on the clipboard, where a later Paste would try
    // to move or copy an ID that is gone.
    if (selected_ == eventId)
        selected_.clear();
    if (clipboard_ == eventId)
        clipboard_.clear();
    emit Changed();
    return true;
}
