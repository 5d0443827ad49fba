/*
 * Makes event ids from fresh random UUIDs, upper-case without braces, and fills new appointments
 * with one plus their subject and times.
 */
#include "scheduler/Appointment.h"

#include <QUuid>

QString NewEventID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

Appointment NewAppointment(const QDateTime& start, const QDateTime& end, const QString& subject)
{
    Appointment appointment;
    appointment.EventID = NewEventID();
    appointment.Subject = subject;
    appointment.Start = start;
    appointment.End = end;
    return appointment;
}
