#pragma once

#include <QDateTime>
#include <QWidget>

class CalendarDayGrid;
class CalendarDayHeader;
class CalendarGridView;
class CalendarMonthGrid;
class QAction;
class QMenu;
class QScrollArea;
class QStackedLayout;
class ScheduleCalendar;

// The scheduler's calendar view: the day grid (one day, a week or a range,
// with its time bar) or the month grid, as the calendar's view kind says, and
// its popup menu: New, Delete, Go to today, Go to date and View, with Cut,
// Copy and Paste on their keys. It shows the calendar and passes the
// operator's commands on; what needs the window (a new or edited program, a
// date to go to, the question before a deletion) goes out as signals.
class DayViewControl : public QWidget {
    Q_OBJECT
public:
    explicit DayViewControl(ScheduleCalendar& calendar, QWidget* parent = nullptr);

    CalendarDayGrid* DayGridView() const { return dayGrid_; }
    CalendarMonthGrid* MonthGridView() const { return monthGrid_; }
    // The grid the view kind shows now.
    CalendarGridView* ShownGrid() const;
    QMenu* PopupMenu() const { return popup_; }
    QAction* Action(const QString& name) const;

signals:
    void NewRequested(const QDateTime& slot);
    void EditRequested(const QString& eventId);
    // Delete, from the popup or its key, on the selected program: the window
    // asks before it goes.
    void DeleteRequested(const QString& eventId);
    void GoToDateRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildPopup();
    QAction* AddAction(const QString& name, const QString& caption, const QKeySequence& keys, bool inPopup);
    void ConnectGrid(CalendarGridView* grid);
    void Refresh();
    void ScrollTo(const QTime& time);
    void NewAtSelection();

    ScheduleCalendar& calendar_;
    QStackedLayout* pages_ = nullptr;
    CalendarDayHeader* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    CalendarDayGrid* dayGrid_ = nullptr;
    CalendarMonthGrid* monthGrid_ = nullptr;
    QWidget* dayPage_ = nullptr;
    QMenu* popup_ = nullptr;
};
