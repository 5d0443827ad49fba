#pragma once

#include <QCalendarWidget>

class QDateEdit;
class QTableView;

// A month calendar whose every day reads on the calendar's background in the
// program's own look and in every skin: the days of the months before and
// after fainter than the month's own, the weekend in red, each only as faint
// or as red as still reads (Qt's own grey and red do not, on white or on a
// dark skin). The colours come from the look at each drawing, so a change of
// skin needs nothing of it.
class ReadableCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit ReadableCalendar(QWidget* parent = nullptr);

    // The chosen day in the look's selection colours; off, it looks like the
    // others (a column of months each keeping a choice of its own).
    void SetSelectionShown(bool shown);

    // A date field's drop-down calendar made a readable one.
    static void UseIn(QDateEdit* edit);

    // Room for the whole month: the title bar, and every row and column of
    // days, weekday names and week numbers as wide and tall as their texts
    // and the look's least cell want, inside the frame the look gives the
    // days. Qt's own hint leaves out a skin's frame and cuts the last week,
    // the week number 53 or the end of a weekday's name ("sa…").
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    // A skin, a font or a language changes the room the month needs.
    void changeEvent(QEvent* event) override;
    // The table of days, Qt's own part of the calendar.
    QTableView* Days() const;

private:
    QSize WholeMonth(QSize hint) const;

    bool selectionShown_ = true;
};
