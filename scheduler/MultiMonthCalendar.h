#pragma once

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <array>

class QCalendarWidget;

// Up to four consecutive months one below the other, weeks starting on Monday,
// beside the day view: each month under its own title, whose arrows page the
// whole column; as many months as the height holds, the first always. A click
// on a date shows that date in the view, and the date the view holds is
// marked in whichever month shows it. Day and month names follow the widget's
// locale.
class MultiMonthCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int MonthCount = 4;

    explicit MultiMonthCalendar(QWidget* parent = nullptr);

    // Marks the date; a date other than the one marked before pages the
    // column so that the first month is the date's.
    void ShowDate(const QDate& date);
    // The month the first calendar shows (its first day).
    QDate FirstMonth() const;
    QCalendarWidget* Month(int index) const { return months_[size_t(index)]; }
    // The weekday names over a month's columns, as drawn last.
    QStringList Headings(int index) const;
    // How many months the column shows at its present height.
    int ShownMonths() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DateChosen(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PageFrom(int year, int month);
    int Spacing() const;

    std::array<QCalendarWidget*, MonthCount> months_{};
    QDate marked_;
};
