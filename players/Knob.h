#pragma once

#include "players/KnobGeometry.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class QPainter;

// A round, focusable control holding one integer value, turned with the mouse
// or the keyboard through 300 degrees like an analogue volume knob. An attached
// label shows the value as a percentage of the maximum followed by the caption.
//
// The knob keeps itself square. Hovering previews the value under the mouse in
// the label; a left press inside the knob's face starts a drag that sets the
// value; the arrow, Page, Home and End keys step it. Every set of the value,
// changed or not, ends with OnChange.
class TKnob : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor LineColor READ LineColor WRITE SetLineColor)
    Q_PROPERTY(int Position READ Position WRITE SetPosition NOTIFY OnChange)
    Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
    Q_PROPERTY(bool SpringLoaded READ SpringLoaded WRITE SetSpringLoaded)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    static constexpr int DefaultSize = 40;
    static constexpr int DefaultMax = 127;
    static constexpr std::uint16_t DefaultPageSize = 10;

    explicit TKnob(QWidget* parent = nullptr);

    int Max() const { return max_; }
    void SetMax(int value);
    int Min() const { return min_; }
    void SetMin(int value);
    int Position() const { return position_; }
    void SetPosition(int value);
    // Stores min and max, clamps the position into them, redraws, updates the
    // label and fires OnChange.
    void SetParams(int position, int min, int max);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QColor LineColor() const { return lineColor_; }
    // The face colour is refused: a pointer in it could not be seen.
    void SetLineColor(const QColor& color);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    bool SpringLoaded() const { return springLoaded_; }
    // True also sets the position to 0.
    void SetSpringLoaded(bool value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value);

    QLabel* PositionLabel() const { return positionLabel_; }
    // Attaches a label (or none); an attached label shows the value at once and
    // follows the knob's enabled and visible states. A destroyed label is
    // forgotten.
    void SetPositionLabel(QLabel* label);

    // The state the knob draws from, for those who check it.
    float DegreesPerStep() const { return degreesPerStep_; }
    int PointerAngle() const { return pointerAngle_; }
    int MouseAngle() const { return mouseAngle_; }
    bool Dragging() const { return dragging_; }
    int Radius() const { return radius_; }
    KnobPointerLine PointerLine() const { return KnobPointerEnds(radius_, pointerAngle_); }

    QSize sizeHint() const override { return QSize(size_, size_); }
    void setVisible(bool visible) override;

signals:
    void OnChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CalcStep();
    void CalcAngle();
    int AngleToPosition(int angle) const;
    // Stores the mouse angle for a point and returns the value it points at.
    int TrackMouse(const QPoint& point);
    void UpdatePositionLabel(int value);
    void FollowEnabled();
    void DrawFace(QPainter& painter) const;
    void DrawEdge(QPainter& painter) const;
    void DrawPointer(QPainter& painter) const;

    int max_ = DefaultMax;
    int min_ = 0;
    int position_ = 0;
    QString caption_;
    QColor lineColor_;
    std::uint16_t pageSize_ = DefaultPageSize;
    bool springLoaded_ = false;
    QPointer<QLabel> positionLabel_;

    int size_ = DefaultSize;
    int radius_ = DefaultSize / 2;
    float degreesPerStep_ = 0.0f;
    int pointerAngle_ = KnobMinAngle;
    int mouseAngle_ = KnobMinAngle;
    bool dragging_ = false;
};
