#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// Programs are kept on the station's wall clock, as the operator reads it: a
// date and a time of day, with no time zone. A program at 10:30 is sent when
// the clock on the wall says 10:30, whatever the offset from UTC is that day.
// Such a time is held as a UTC time (a QDateTime in UTC) only so that no zone
// rule ever moves or invalidates it; the schedule file keeps it as ISO text.

// The wall-clock time of a date and a time of day.
QDateTime WallTime(const QDate& date, const QTime& time);
// The date and time a clock shows, its zone dropped.
QDateTime WallTimeOf(const QDateTime& clockTime);
// The wall-clock time cut to its whole minute.
QDateTime WallMinute(const QDateTime& wallTime);

// "yyyy-MM-ddTHH:mm:ss": the form the schedule file keeps dates and times in;
// in this form text order is time order.
QString WallTimeText(const QDateTime& wallTime);
// The wall-clock time of such a text; an invalid QDateTime when it is none.
QDateTime WallTimeFromText(const QString& text);
// A date as the file keeps a date in a date-time column: its midnight.
QString WallDateText(const QDate& date);

// "hh:mm", the time texts of a calendar appointment.
QString ClockText(const QTime& time);

// A wall-clock time as a locale (the operator's language) writes a date and a time of day.
QString LocaleDateTimeText(const QDateTime& wallTime, const QLocale& locale);
