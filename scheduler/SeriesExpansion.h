#pragma once

#include "scheduler/Appointment.h"
#include "scheduler/ScheduledProgram.h"

#include <QList>

// A repeated program becomes one appointment per occurrence, each with a
// one-time copy of the program of its own: the dispatch then only ever deals
// with one-time programs, and each occurrence is marked sent by itself.

// One occurrence: its new appointment and the copy of the program it sends.
struct SeriesOccurrence {
    Appointment Occurrence;
    TProgram Program;
};

// What the expansion did, as the program editor reads it.
enum TSeriesResult : int {
    srNothing = 1,      // a one-time program: nothing to expand
    srDaily = 2,        // a daily program was expanded
    srSeveralTimes = 3, // a several-times program was expanded
};

struct SeriesExpansion {
    int Result = srNothing;
    // The event id of the appointment whose program the series repeats.
    QString MasterEventID;
    QList<SeriesOccurrence> Occurrences;
};

// The occurrences of program, whose appointment is appointment:
// - daily: on every day after the start date up to RepitionHastaDate whose
//   weekday is ticked, at the appointment's start and end times; the start
//   date itself keeps the appointment that was edited;
// - several times: from the program's own start (included) every RepitMinuts
//   minutes while the date is not past RepitionHastaDate; each ends FullDuration
//   seconds after its start, shown on the same date (an occurrence at 23:30 of
//   an hour's program ends at 00:30 of its own date).
// Times go by the wall clock. An interval below one minute expands to nothing.
SeriesExpansion ExpandSeries(const TProgram& program, const Appointment& appointment);
