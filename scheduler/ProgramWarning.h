#pragma once

#include <QLocale>
#include <QStringList>

struct Appointment;

// The four lines of the warning ahead of a program, in the station's own
// words (they are not translated):
//   PROGRAM EMITION WARNING:
//   At 10:30 15/mar/2006          (the month as the locale abbreviates it)
//   the next program will be emited:
//   "News"
QStringList ProgramWarningTexts(const Appointment& appointment, const QLocale& locale = QLocale());
