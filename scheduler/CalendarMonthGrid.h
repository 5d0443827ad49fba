#pragma once

#include "scheduler/CalendarGeometry.h"
#include "scheduler/CalendarGridView.h"

#include <QList>

// The body of the month view: six weeks of days, each listing its programs
// one a line as far as they fit; a program dragged onto another day moves
// there at its own time of day.
class CalendarMonthGrid : public CalendarGridView {
    Q_OBJECT
public:
    explicit CalendarMonthGrid(ScheduleCalendar& calendar, QWidget* parent = nullptr);

    MonthGrid Grid() const;
    // The day under a point, at the time of day of the slot chosen last.
    QDateTime SlotAt(const QPoint& point) const override;
    QList<PlacedProgram> Layout() const override;

protected:
    QDateTime DropStart(const QString& eventId, const QPoint& point) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int LineHeight() const;
    QDate DateAt(const QPoint& point) const;
};
