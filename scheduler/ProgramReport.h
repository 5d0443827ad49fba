#pragma once

#include <QDate>
#include <QLocale>
#include <QStringList>

class ScheduleDatabase;

// The schedule report: the programs that start from the day beginning to the
// day ending (both whole days), in start order, one numbered line each:
//    1. "News" (chan 2). Begin <date and time>. Duration 3600 seconds. Themes <the first 100 characters of its items>
// (the start as the locale writes a date and a time), headed by "Total find: 3/5 programs." (found / all appointments),
// or the single line "No entries". Appointments without a program are not listed but are counted among all. False, with
// nothing listed, when the schedule cannot be read (the database's LastError says why).
bool BuildProgramReport(const ScheduleDatabase& database, const QDate& beginning, const QDate& ending,
                        QStringList& lines, const QLocale& locale = QLocale());
