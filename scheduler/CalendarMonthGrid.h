#pragma once

#include "scheduler/Appointment.h"
#include "scheduler/CalendarGeometry.h"
#include "scheduler/CalendarGridView.h"

#include <QList>

class QMenu;

// The body of the month view: six weeks of days, each listing its programs
// one a line as far as they fit; a day with more programs than lines says on
// its last line how many more there are, and a click there lists the whole
// day, where choosing a program opens it. A program dragged onto another day
// moves there at its own time of day.
class CalendarMonthGrid : public CalendarGridView {
    Q_OBJECT
public:
    explicit CalendarMonthGrid(ScheduleCalendar& calendar, QWidget* parent = nullptr);

    MonthGrid Grid() const;
    // The day under a point, at the time of day of the slot chosen last.
    QDateTime SlotAt(const QPoint& point) const override;
    QList<PlacedProgram> Layout() const override;

    // A day's sign of the programs its cell has no line for.
    struct MoreSign {
        QDate date;
        int hidden = 0;
        QRect rect;
    };
    QList<MoreSign> MoreSigns() const;
    // The sign's text, "+%1 more" in the window's language.
    void SetMoreText(const QString& pattern);
    QString MoreText(int hidden) const;
    // The list of a day's programs, open after a click on its sign.
    QMenu* DayList() const { return dayList_; }
    // The title of each day, cell by cell, as drawn at the top of its cell.
    QStringList DayTitles() const;

protected:
    QDateTime DropStart(const QString& eventId, const QPoint& point) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The lines of each day, the programs it lists and its sign, by cell.
    struct DayCell {
        QDate date;
        QRect lines; // under the date's line
        QList<const Appointment*> programs;
        MonthDayLines fit;
    };
    QList<DayCell> Cells() const;
    // The programs shown lying on a date, by start.
    QList<const Appointment*> ProgramsOn(const QDate& date) const;
    int LineHeight() const;
    QDate DateAt(const QPoint& point) const;
    void ShowDayList(const QDate& date, const QPoint& globalPos);

    QString moreText_;
    QMenu* dayList_ = nullptr;
};
