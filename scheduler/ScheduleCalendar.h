#pragma once

#include "scheduler/Appointment.h"
#include "scheduler/CalendarGeometry.h"

#include <QDateTime>
#include <QList>
#include <QObject>

class Scheduler;

// What the scheduler window's calendar shows and what the operator does on
// it, without the widgets: the kind of view and its dates, the time bar's
// interval, the programs of the dates shown, the selection, and cut, copy and
// paste. Moves and deletions go through the scheduler, so a moved program is
// due again and a deleted one takes its program row with it. Main thread only.
class ScheduleCalendar : public QObject {
    Q_OBJECT
public:
    explicit ScheduleCalendar(Scheduler& scheduler, QObject* parent = nullptr);

    // ---- The view ---------------------------------------------------------------------------
    CalendarViewKind ViewKind() const { return kind_; }
    void SetViewKind(CalendarViewKind kind);
    // The date the view holds (the one day, a day of the week or of the month).
    const QDate& Anchor() const { return anchor_; }
    // Shows the days from first to last.
    void ShowRange(const QDate& first, const QDate& last);
    int IntervalMinutes() const { return intervalMinutes_; }
    void SetIntervalMinutes(int minutes);
    QList<QDate> Dates() const;
    // The programs that lie on the dates shown, by start: those that start on
    // them and those that began earlier and go on into the first.
    const QList<Appointment>& Appointments() const { return appointments_; }
    const Appointment* FindShown(const QString& eventId) const;

    // The view goes to the date of wallTime, then scrolls to its time.
    void GoToDateTime(const QDateTime& wallTime);
    // The view goes to a date; the scroll stays.
    void GoToDate(const QDate& date);
    void GoToNow();
    // Reads the programs of the dates shown again.
    void Reload();

    // ---- Selection --------------------------------------------------------------------------
    const QString& SelectedEventID() const { return selected_; }
    void SelectAppointment(const QString& eventId);
    // The time slot chosen last: where "New" and "Paste" put a program.
    const QDateTime& SelectedSlot() const { return slot_; }
    void SelectSlot(const QDateTime& wallTime);

    // ---- The operator's edits ---------------------------------------------------------------
    // Cut and copy take the selected program; paste puts the one taken at the selected slot:
    // a cut one moves there (and is due again), a copied one is copied there, not sent.
    bool Cut();
    bool Copy();
    bool Paste();
    bool CanPaste() const { return !clipboard_.isEmpty(); }
    bool IsCut(const QString& eventId) const { return clipboardIsCut_ && clipboard_ == eventId; }
    // A program dragged to a new start.
    bool Move(const QString& eventId, const QDateTime& newStart);
    bool Delete(const QString& eventId);

signals:
    // The dates, the interval or the programs shown changed: the views draw again.
    void Changed();
    // The view should show this time of day at its top.
    void ScrollRequested(const QTime& time);

private:
    bool TakeSelected(bool cut);

    Scheduler& scheduler_;
    CalendarViewKind kind_ = CalendarViewKind::Day;
    QDate anchor_;
    QDate rangeFirst_;
    QDate rangeLast_;
    int intervalMinutes_ = 1;
    QList<Appointment> appointments_;
    QString selected_;
    QDateTime slot_;
    QString clipboard_;
    bool clipboardIsCut_ = false;
};
