/*
 * Turns a repeated program into separate one-time occurrences. ExpandSeries chooses daily or
 * several-times expansion from WhenEmit, and each path feeds its start and end times to
 * MakeOccurrence. MakeOccurrence builds a new appointment and a program copy that share one
 * freshly made event id.
 */
#include "scheduler/SeriesExpansion.h"

#include "scheduler/WallTime.h"

namespace {

// Appointments keep their times as "hh:mm" texts: whole minutes.
QTime WholeMinute(const QTime& time)
{
    // Drops seconds and milliseconds, so 10:30:45 becomes 10:30.
    return QTime(time.hour(), time.minute());
}

SeriesOccurrence MakeOccurrence(const TProgram& program, const Appointment& appointment, const QDateTime& start,
                                const QDateTime& end)
{
    SeriesOccurrence made;
    Appointment& occurrence = made.Occurrence;
    // The copy's EventID below takes this same id, which ties the copied program to its new
    // appointment rather than the master.
    occurrence.EventID = NewEventID();
    occurrence.Subject = appointment.Subject;
    occurrence.Notes = program.Comments;
    occurrence.Start = start;
    occurrence.End = end;
    occurrence.ReminderLeadIndex = program.MinutsBefore2Warning;
    occurrence.Reminder = program.MinutsBefore2Warning > 0;
    occurrence.ReminderMoment = ReminderMomentFor(start, program.MinutsBefore2Warning);

    TProgram& copy = made.Program;
    copy = program;
    copy.EventID = occurrence.EventID;
    copy.WhenEmit = weOneTime;
    // Keeps only the occurrence's date at midnight.
    copy.StartDateTime = WallTime(start.date(), QTime(0, 0));
    // These resets make the copy unsent and non-repeating, ending on its own date.
    copy.AlreadyEmited = false;
    copy.RepitMinuts = 0;
    copy.RepitWeekdays = {};
    copy.RepitionHastaDate = start.date();
    return made;
}

QList<SeriesOccurrence> ExpandDaily(const TProgram& program, const Appointment& appointment)
{
    QList<SeriesOccurrence> occurrences;
    const QTime startTime = WholeMinute(appointment.Start.time());
    const QTime endTime = WholeMinute(appointment.End.time());
    const QDate last = program.RepitionHastaDate;
    // Starts the day after the start date, because that date keeps the edited appointment. With a
    // start on the 1st and RepitionHastaDate on the 3rd, only the 2nd and 3rd are checked.
    for (QDate day = program.StartDateTime.date().addDays(1); day.isValid() && day <= last; day = day.addDays(1)) {
        if (program.RepeatsOn(day))
            occurrences.append(MakeOccurrence(program, appointment, WallTime(day, startTime), WallTime(day, endTime)));
    }
    return occurrences;
}

QList<SeriesOccurrence> ExpandSeveralTimes(const TProgram& program, const Appointment& appointment)
{
    QList<SeriesOccurrence> occurrences;
    // With an interval of zero or less, t would never advance and the loop would not end.
    if (program.RepitMinuts < 1)
        return occurrences;
    const QDate last = program.RepitionHastaDate;
    // For example, EmitionHour 9, EmitionMinut 30 and RepitMinuts 90 give 09:30, 11:00, 12:30, and
    // so on.
    QDateTime t = WallTime(program.StartDateTime.date(), QTime(0, 0))
                      .addSecs(qint64(program.EmitionHour) * 3600 + qint64(program.EmitionMinut) * 60);
    while (t.isValid() && t.date() <= last) {
        const QTime endTime = WholeMinute(t.addSecs(program.FullDuration).time());
        SeriesOccurrence made = MakeOccurrence(program, appointment, t, WallTime(t.date(), endTime));
        // Each copy's emission time follows its own occurrence, not the master's.
        made.Program.EmitionHour = t.time().hour();
        made.Program.EmitionMinut = t.time().minute();
        occurrences.append(made);
        t = t.addSecs(qint64(program.RepitMinuts) * 60);
    }
    return occurrences;
}

} // namespace

SeriesExpansion ExpandSeries(const TProgram& program, const Appointment& appointment)
{
    SeriesExpansion expansion;
    expansion.MasterEventID = appointment.EventID;
    switch (program.WhenEmit) {
    case weDaily:
        expansion.Result = srDaily;
        expansion.Occurrences = ExpandDaily(program, appointment);
        break;
    case weSeveralTimes:
        expansion.Result = srSeveralTimes;
        expansion.Occurrences = ExpandSeveralTimes(program, appointment);
        break;
    // Any other kind leaves Result as srNothing with no occurrences.
    default:
        break;
    }
    return expansion;
}
