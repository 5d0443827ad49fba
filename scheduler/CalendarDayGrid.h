#pragma once

#include "scheduler/CalendarGeometry.h"
#include "scheduler/CalendarGridView.h"

#include <QList>

// The body of the day, week and range views: the time bar and one column a
// day, each program a box from its start to its end; a program dragged to
// another row or column starts there, on the time bar's interval. Painting
// and hit-testing use the arithmetic of CalendarGeometry.
class CalendarDayGrid : public CalendarGridView {
    Q_OBJECT
public:
    explicit CalendarDayGrid(ScheduleCalendar& calendar, QWidget* parent = nullptr);

    DayGrid Grid() const;
    // The top of a time of day, for scrolling to it.
    int YOfTime(const QTime& time) const;
    // Follows the calendar's dates and interval.
    void Refresh();

    QDateTime SlotAt(const QPoint& point) const override;
    QList<PlacedProgram> Layout() const override;

protected:
    QDateTime DropStart(const QString& eventId, const QPoint& point) const override;
    void ProgramTaken(const QString& eventId, const QPoint& pos) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QDateTime WallTimeAt(int column, int minute) const;
    void PaintTimeBar(QPainter& painter, const DayGrid& grid) const;

    int grabOffsetMinutes_ = 0;
};

// The titles of the day grid's columns, kept apart so that they stay in view
// while the day scrolls.
class CalendarDayHeader : public QWidget {
    Q_OBJECT
public:
    CalendarDayHeader(ScheduleCalendar& calendar, const CalendarDayGrid& grid, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The title of each column, as drawn.
    QStringList Titles() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScheduleCalendar& calendar_;
    const CalendarDayGrid& grid_;
};
