#pragma once

#include <QDate>
#include <QWidget>
#include <array>

class QCalendarWidget;

// Four months one below the other, weeks starting on Monday, beside the day
// view: the first one's arrows page all four, a click on a date shows that
// date in the view, and the date the view holds is marked.
class MultiMonthCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int MonthCount = 4;

    explicit MultiMonthCalendar(QWidget* parent = nullptr);

    // Marks the date, paging the months to it when none of them shows it.
    void ShowDate(const QDate& date);
    // The month the first calendar shows (its first day).
    QDate FirstMonth() const;
    QCalendarWidget* Month(int index) const { return months_[size_t(index)]; }

signals:
    void DateChosen(const QDate& date);

private:
    void PageFrom(int year, int month);

    std::array<QCalendarWidget*, MonthCount> months_{};
};
