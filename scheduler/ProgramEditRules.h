#pragma once

#include "scheduler/Appointment.h"
#include "scheduler/ScheduledProgram.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The decisions of the program editor, free of its window.

// The length of a program as the editor shows it: "hh:mm:ss" of a time of
// day, so 3725 seconds read 01:02:05 and a day and an hour (90000) 01:00:00.
QString ProgramDurationText(qint64 seconds);

// Which repeat settings "When emit" shows: the weekdays for a daily program,
// the interval for a several-times one, the last date for both.
struct RepeatControls {
    bool weekdays = false;
    bool interval = false;
    bool lastDate = false;
    bool operator==(const RepeatControls&) const = default;
};
RepeatControls RepeatControlsFor(int whenEmit);

// What "OK" finds wrong, in the order it checks.
enum class ProgramFormProblem {
    None,
    LastDateBeforeStart, // a repeated program whose last date lies before its start date
    NoName,
};
ProgramFormProblem CheckProgramForm(const QDateTime& start, const QDate& lastDate, int whenEmit, const QString& name);

// The appointment of a confirmed program: its name, the program's comments as
// notes, the warning lead of the program, and an end the program's length after
// its start.
Appointment ConfirmedAppointment(Appointment appointment, const TProgram& program, const QString& name);

// The last repeat date the editor offers: six days after the start.
QDate OfferedLastDate(const QDateTime& start);

// The subject of an appointment the operator has just made.
inline const QString NewProgramSubject = QStringLiteral("New");
