#pragma once

#include <QDateTime>
#include <QString>

// One appointment of the schedule's calendar: a program's place in time. Its
// program (what is sent, where and how) is kept apart, under the same event
// id (ScheduledProgram.h). Times are wall-clock times (WallTime.h).
struct Appointment {
    QString EventID;
    QString Subject;
    QString Notes;
    QDateTime Start;
    QDateTime End;
    // The warning ahead of the start: its lead index (0 none, ScheduledProgram.h)
    // and the moment it falls due.
    bool Reminder = false;
    int ReminderLeadIndex = 0;
    QDateTime ReminderMoment;
};

// A new, unique event id.
QString NewEventID();
// A new appointment (with a new event id) from start to end, without a warning.
Appointment NewAppointment(const QDateTime& start, const QDateTime& end, const QString& subject);

// The one resource every appointment of the schedule belongs to.
inline const QString ScheduleResourceID = QStringLiteral("A09A51FF-54CF-4EEC-B614-9FA9F5248F73");
inline const QString ScheduleResourceCaption = QStringLiteral("Zelmar");
// The subject of an appointment made by the calendar's "New".
inline const QString NewAppointmentSubject = QStringLiteral("New Program");
// The event type of every appointment.
inline const QString AppointmentEventType = QStringLiteral("Appt");
