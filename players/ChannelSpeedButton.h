#pragma once

#include <QPoint>
#include <QToolButton>

// A flat button of a channel window that can also be dragged onto a channel
// list (the add buttons and the tren block buttons): the drag carries the
// button's tag, and a double click asks for the button's action.
class ChannelSpeedButton : public QToolButton {
    Q_OBJECT
public:
    ChannelSpeedButton(int tag, const QString& caption, QWidget* parent = nullptr);

    int Tag() const { return tag_; }
    // As wide as the caption with the frame the style draws round it (a
    // skin's padding too): a channel window a quarter of the screen wide
    // holds the whole row of them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DoubleClicked(int tag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const int tag_;
    QPoint pressPoint_;
};
