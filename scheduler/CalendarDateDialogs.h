#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <utility>

class QDateEdit;
class QLocale;
class QWidget;

// The texts of the calendar's small dialogs, in the window's language.
struct CalendarDialogTexts {
    QString goToDate = QStringLiteral("Go to date");
    QString range = QStringLiteral("Goto range");
    QString from = QStringLiteral("From");
    QString to = QStringLiteral("To");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
};

// The small dialogs of the calendar: a date to go to, and the first and last
// days of a range to show. Nothing when cancelled. They name months and days
// in the locale of their parent, the window's language.
std::optional<QDate> AskCalendarDate(QWidget* parent, const QDate& initial, const CalendarDialogTexts& texts = {});
std::optional<std::pair<QDate, QDate>> AskCalendarRange(QWidget* parent, const QDate& first, const QDate& last,
                                                        const CalendarDialogTexts& texts = {});

// How a date field writes a date in a locale: the locale's short form, with
// the year whole and the day and month in two digits each, so every date of a
// dialog is written the same way.
QString DateFieldFormat(const QLocale& locale);
// A date field in a language's locale: its form and names, and its calendar's
// weeks from Monday, as in the scheduler's own calendars.
void ShowDatesIn(QDateEdit* edit, const QLocale& locale);
