#include "scheduler/ProgramEditRules.h"

#include <QTime>
#include <cstdlib>

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr int OfferedRepeatDays = 6;

} // namespace

QString ProgramDurationText(qint64 seconds)
{
    // A length shown as a time of day: whole days fall away, and a total that
    // went below zero (files that changed since they were added) shows its size.
    const qint64 ofDay = std::llabs(seconds) % SecondsPerDay;
    return QTime(0, 0).addSecs(int(ofDay)).toString(QStringLiteral("hh:mm:ss"));
}

RepeatControls RepeatControlsFor(int whenEmit)
{
    switch (whenEmit) {
    case weDaily:
        return {true, false, true};
    case weSeveralTimes:
        return {false, true, true};
    default:
        return {};
    }
}

ProgramFormProblem CheckProgramForm(const QDateTime& start, const QDate& lastDate, int whenEmit, const QString& name)
{
    // The last date is a day: a series may end on the day it starts.
    if (whenEmit != weOneTime && start.date() > lastDate)
        return ProgramFormProblem::LastDateBeforeStart;
    if (name.isEmpty())
        return ProgramFormProblem::NoName;
    return ProgramFormProblem::None;
}

Appointment ConfirmedAppointment(Appointment appointment, const TProgram& program, const QString& name)
{
    appointment.Subject = name;
    appointment.Notes = program.Comments;
    appointment.ReminderLeadIndex = program.MinutsBefore2Warning;
    appointment.ReminderMoment = ReminderMomentFor(appointment.Start, program.MinutsBefore2Warning);
    appointment.Reminder = appointment.ReminderMoment.isValid();
    appointment.End = appointment.Start.addSecs(program.FullDuration);
    return appointment;
}

QDate OfferedLastDate(const QDateTime& start)
{
    return start.date().addDays(OfferedRepeatDays);
}
