#pragma once

#include <QDate>
#include <optional>
#include <utility>

class QWidget;

// The small dialogs of the calendar: a date to go to, and the first and last
// days of a range to show. Nothing when cancelled.
std::optional<QDate> AskCalendarDate(QWidget* parent, const QDate& initial);
std::optional<std::pair<QDate, QDate>> AskCalendarRange(QWidget* parent, const QDate& first, const QDate& last);
