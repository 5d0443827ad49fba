#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

class QPainter;
class ScheduleCalendar;
struct CalendarColours;

// What the calendar's day grid and month grid do alike with the mouse: a
// click selects the program or the slot under it, a program taken and let go
// elsewhere moves there, double clicks and the context menu are passed on.
// Each grid says where things lie and where a dropped program starts.
class CalendarGridView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarGridView(ScheduleCalendar& calendar, QWidget* parent = nullptr);

    // Where a program is drawn.
    struct PlacedProgram {
        QString eventId;
        QRect rect;
    };

    // The slot under a point (where "New" and "Paste" put a program); invalid outside.
    virtual QDateTime SlotAt(const QPoint& point) const = 0;
    // Where each shown program is drawn, in drawing order.
    virtual QList<PlacedProgram> Layout() const = 0;
    // The program under a point (the one drawn last); empty when none.
    QString ProgramAt(const QPoint& point) const;
    // Its box there.
    std::optional<PlacedProgram> PlacedAt(const QPoint& point) const;
    // Where a shown program is drawn; empty when it is not shown.
    QRect ProgramRect(const QString& eventId) const;

signals:
    void SlotDoubleClicked(const QDateTime& slot);
    void ProgramDoubleClicked(const QString& eventId);
    void ContextMenuRequested(const QPoint& globalPos);

protected:
    // Where the program taken hold of at the press starts when let go at point;
    // invalid when it cannot go there.
    virtual QDateTime DropStart(const QString& eventId, const QPoint& point) const = 0;
    // A program was taken hold of at pos.
    virtual void ProgramTaken(const QString& eventId, const QPoint& pos);
    // Draws every shown program in its place.
    void PaintPrograms(QPainter& painter, const CalendarColours& colours) const;

    // The drag under way, for drawing its outline: the program and the pointer.
    bool Dragging() const { return dragging_; }
    const QString& Dragged() const { return dragged_; }
    const QPoint& DragPos() const { return dragPos_; }

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    ScheduleCalendar& calendar_;

private:
    QString dragged_;
    QPoint pressPos_;
    QPoint dragPos_;
    bool dragging_ = false;
};
