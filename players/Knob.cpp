/*
 * Implements the knob widget. Every change of min, max or position goes through SetParams, which
 * recomputes the step and pointer angle with the KnobGeometry helpers, redraws, refreshes the
 * label and emits OnChange. Painting draws the face, then the edge, then the pointer. The mouse
 * turns a point into an angle and the angle into a value; keys map to KnobKey and then to a target
 * value. The label is held through a QPointer, so a destroyed label reads as null.
 */
#include "players/Knob.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>

#include <algorithm>
#include <optional>

namespace {

// Arcs start from the direction of the top right corner: the upper left half
// of the rim is lit, the lower right half is in shadow.
constexpr int UpperLeftArcStart = 45;
// 225 is 45 + 180, so the two half arcs together cover the whole rim.
constexpr int LowerRightArcStart = 225;
constexpr int HalfTurn = 180;
constexpr int QtDegrees = 16; // QPainter arcs count sixteenths of a degree

// The rectangle of a shape drawn within left..right-1, top..bottom-1, the way
// the knob's rim has always been laid out; empty when nothing fits.
std::optional<QRect> ShapeRect(int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return std::nullopt;
    // One pixel narrower and shorter: ShapeRect(2, 2, 38, 38) gives a 35 × 35 rectangle at (2, 2).
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

void DrawEllipse(QPainter& painter, int left, int top, int right, int bottom)
{
    if (const auto rect = ShapeRect(left, top, right, bottom))
        painter.drawEllipse(*rect);
}

void DrawHalfArc(QPainter& painter, int left, int top, int right, int bottom, int startDegrees)
{
    if (const auto rect = ShapeRect(left, top, right, bottom))
        painter.drawArc(*rect, startDegrees * QtDegrees, HalfTurn * QtDegrees);
}

// Keys outside this set give nullopt and go on to QWidget.
std::optional<KnobKey> KnobKeyFor(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp:
        return KnobKey::PageUp;
    case Qt::Key_PageDown:
        return KnobKey::PageDown;
    case Qt::Key_End:
        return KnobKey::End;
    case Qt::Key_Home:
        return KnobKey::Home;
    case Qt::Key_Left:
        return KnobKey::Left;
    case Qt::Key_Down:
        return KnobKey::Down;
    case Qt::Key_Up:
        return KnobKey::Up;
    case Qt::Key_Right:
        return KnobKey::Right;
    default:
        return std::nullopt;
    }
}

} // namespace

TKnob::TKnob(QWidget* parent) : QWidget(parent)
{
    // The pointer defaults to the palette's highlight colour.
    lineColor_ = palette().color(QPalette::Active, QPalette::Highlight);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true); // hovering previews the value under the mouse
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(DefaultSize, DefaultSize);
    // The step comes first because the angle is computed from it.
    CalcStep();
    CalcAngle();
}

void TKnob::SetMax(int value)
{
    SetParams(position_, min_, value);
}

void TKnob::SetMin(int value)
{
    SetParams(position_, value, max_);
}

void TKnob::SetPosition(int value)
{
    SetParams(value, min_, max_);
}

// Min and max are checked separately, so the step may be computed twice. Clamping uses the new
// range, and OnChange fires even when nothing changed.
void TKnob::SetParams(int position, int min, int max)
{
    if (min != min_) {
        min_ = min;
        CalcStep();
    }
    if (max != max_) {
        max_ = max;
        CalcStep();
    }
    position_ = ClampKnobPosition(position, min_, max_);
    CalcAngle();
    update();
    UpdatePositionLabel(position_);
    emit OnChange();
}

void TKnob::SetCaption(const QString& caption)
{
    caption_ = caption;
    UpdatePositionLabel(position_);
}

void TKnob::SetLineColor(const QColor& color)
{
    // An unchanged colour returns early and skips the redraw.
    if (color == palette().color(QPalette::Button) || color == lineColor_)
        return;
    lineColor_ = color;
    update();
}

void TKnob::SetPageSize(int value)
{
    // Clamped to fit 16 bits: 70000 becomes 65535 and -5 becomes 0.
    pageSize_ = static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

void TKnob::SetSpringLoaded(bool value)
{
    springLoaded_ = value;
    // This goes through SetParams, so it redraws and fires OnChange like any set.
    if (value)
        SetPosition(0);
}

void TKnob::SetTabStop(bool value)
{
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TKnob::SetPositionLabel(QLabel* label)
{
    positionLabel_ = label;
    if (!label)
        return;
    UpdatePositionLabel(position_);
    FollowEnabled();
}

void TKnob::setVisible(bool visible)
{
    // Only a change of the knob's own visibility carries over to the label; the
    // first showing of its window is none.
    const bool changes = isHidden() == visible;
    QWidget::setVisible(visible);
    if (changes && positionLabel_)
        positionLabel_->setVisible(visible);
}

void TKnob::CalcStep()
{
    degreesPerStep_ = KnobDegreesPerStep(min_, max_);
}

void TKnob::CalcAngle()
{
    pointerAngle_ = KnobPointerAngle(position_, min_, degreesPerStep_);
}

int TKnob::AngleToPosition(int angle) const
{
    return KnobAngleToPosition(angle, min_, degreesPerStep_);
}

int TKnob::TrackMouse(const QPoint& point)
{
    // The angle is kept for the press and release handlers, which use it rather than recomputing
    // it.
    mouseAngle_ = KnobMouseAngle(point.x(), point.y(), width(), height());
    return AngleToPosition(mouseAngle_);
}

void TKnob::UpdatePositionLabel(int value)
{
    if (!positionLabel_)
        return;
    // The number comes from KnobLabelNumber on value and max_, followed by a space and the
    // caption.
    positionLabel_->setText(QString::number(KnobLabelNumber(value, max_)) + QLatin1Char(' ') + caption_);
}

void TKnob::FollowEnabled()
{
    if (positionLabel_)
        positionLabel_->setEnabled(isEnabled());
}

void TKnob::paintEvent(QPaintEvent*)
{
    // The order matters: each layer draws over the one before it.
    QPainter painter(this);
    DrawFace(painter);
    DrawEdge(painter);
    DrawPointer(painter);
}

void TKnob::DrawFace(QPainter& painter) const
{
    const QColor face = palette().color(QPalette::Button);
    painter.setPen(face);
    painter.setBrush(face);
    // The face is inset 2 pixels inside the rim.
    DrawEllipse(painter, 2, 2, width() - 2, height() - 2);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Light), 2));
    DrawHalfArc(painter, 2, 2, width(), height(), UpperLeftArcStart);
    painter.setPen(QPen(palette().color(QPalette::Dark), 2));
    // The light arc on the upper left and the dark arc on the lower right give the rim its raised
    // look.
    DrawHalfArc(painter, 1, 1, width() - 1, height() - 1, LowerRightArcStart);
}

void TKnob::DrawEdge(QPainter& painter) const
{
    const QColor shadow = palette().color(QPalette::Dark);
    painter.setBrush(Qt::NoBrush);
    // The outline is black when enabled and dark when disabled. The upper-left arc turns black
    // only while focused.
    painter.setPen(QPen(isEnabled() ? QColor(Qt::black) : shadow, 1));
    DrawEllipse(painter, 0, 0, width(), height());
    painter.setPen(QPen(hasFocus() ? QColor(Qt::black) : shadow, 1));
    DrawHalfArc(painter, 0, 0, width(), height(), UpperLeftArcStart);
}

void TKnob::DrawPointer(QPainter& painter) const
{
    const KnobPointerLine line = PointerLine();
    painter.setPen(QPen(palette().color(QPalette::Light), 1));
    // A light copy one pixel down and right sits under the coloured line as its highlight.
    painter.drawLine(line.x1 + 1, line.y1 + 1, line.x2 + 1, line.y2 + 1);
    painter.setPen(QPen(lineColor_, 1));
    painter.drawLine(line.x1, line.y1, line.x2, line.y2);
}

void TKnob::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new side comes from KnobSquareSize. Resizing to the square triggers another resize
    // event, which then finds the widget already square.
    const int side = KnobSquareSize(size_, width(), height());
    const bool newSide = side != size_;
    size_ = side;
    radius_ = side / 2;
    if (width() != side || height() != side)
        resize(side, side);
    // sizeHint returns size_, so layouts are told only when it changes.
    if (newSide)
        updateGeometry(); // layouts ask the size hint again
}

void TKnob::mouseMoveEvent(QMouseEvent* event)
{
    const int value = TrackMouse(event->position().toPoint());
    // The position moves only while dragging, but the label previews the hovered value either way.
    if (dragging_ && value != position_)
        SetPosition(value);
    UpdatePositionLabel(value);
}

void TKnob::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Other buttons, and presses outside the face, get the default handling.
    if (event->button() != Qt::LeftButton || !KnobHitsFace(point.x(), point.y(), width(), height())) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    // A press may come without a move before it (a touch, a synthetic click):
    // the value is always the one under the press.
    TrackMouse(point);
    SetPosition(AngleToPosition(mouseAngle_));
}

void TKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Release uses the angle from the last move or press rather than the release point; a
    // spring-loaded knob returns to 0 instead.
    if (springLoaded_) {
        SetPosition(0);
    } else {
        const int value = AngleToPosition(mouseAngle_);
        if (value != position_)
            SetPosition(value);
    }
    dragging_ = false;
}

void TKnob::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // This restores the label after a hover preview.
    UpdatePositionLabel(position_);
}

void TKnob::keyPressEvent(QKeyEvent* event)
{
    const auto key = KnobKeyFor(event->key());
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The key's target goes through SetPosition, so it is clamped and fires OnChange.
    SetPosition(KnobKeyTarget(*key, position_, min_, max_, pageSize_));
}

void TKnob::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TKnob::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Losing focus ends any drag, and a spring-loaded knob returns to 0.
    dragging_ = false;
    if (springLoaded_)
        SetPosition(0);
    update();
}

void TKnob::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        FollowEnabled();
        // The edge colour depends on the enabled state, so the knob is redrawn and the label
        // follows.
        update();
        break;
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
}
