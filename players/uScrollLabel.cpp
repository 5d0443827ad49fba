/*
 * Draws a one-line ticker and moves its text on a QTimer. Every setter that bears on the motion
 * calls UpdateTimer, which either stops the timer or sets its interval from ScrollTimerRuns and
 * ScrollTimerInterval. Each timeout runs Tick, which takes the next position from
 * NextScrollPosition for the current area, repaints and reports the position.
 */
#include "players/uScrollLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

TNKScrollLabel::TNKScrollLabel(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    // Without a parent, the label's own palette gives the starting colours.
    const QWidget* owner = parent ? parent : this;
    backGround_ = owner->palette().color(owner->backgroundRole());
    fontColor_ = owner->palette().color(owner->foregroundRole());
    resize(DefaultWidth, DefaultHeight);
    connect(timer_, &QTimer::timeout, this, &TNKScrollLabel::Tick);
    UpdateTimer();
}

void TNKScrollLabel::SetActive(bool value)
{
    active_ = value;
    UpdateTimer();
}

void TNKScrollLabel::SetSpeed(std::uint32_t value)
{
    speed_ = value;
    UpdateTimer();
}

void TNKScrollLabel::UpdateTimer()
{
    if (!ScrollTimerRuns(active_, speed_)) {
        timer_->stop();
        return;
    }
    timer_->setInterval(ScrollTimerInterval(speed_));
    // A running timer only takes the new interval; start is called just when the timer is stopped.
    if (!timer_->isActive())
        timer_->start();
}

void TNKScrollLabel::SetText(const QString& text)
{
    if (!VisibleFlag())
        return;
    text_ = text;
    update();
}

void TNKScrollLabel::SetBackGround(const QColor& color)
{
    backGround_ = color;
    update();
}

void TNKScrollLabel::SetFillStyle(TBGFillStyle value)
{
    fillStyle_ = value;
    update();
}

void TNKScrollLabel::SetFontColor(const QColor& color)
{
    fontColor_ = color;
    update();
}

// A label that was never given show() or hide() lacks WA_WState_ExplicitShowHide and so counts as
// visible.
bool TNKScrollLabel::VisibleFlag() const
{
    // The label's own visibility, as set by show() and hide(), whether or not
    // its window is on screen yet.
    return !isHidden() || !testAttribute(Qt::WA_WState_ExplicitShowHide);
}

ScrollArea TNKScrollLabel::Area() const
{
    const QFontMetrics metrics(font());
    return {width(), height(), metrics.horizontalAdvance(text_), metrics.height()};
}

void TNKScrollLabel::Tick()
{
    if (!VisibleFlag())
        return;
    position_ = NextScrollPosition(position_, direction_, jump_, Area());
    update();
    emit OnScroll(position_.x, position_.y);
}

void TNKScrollLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (fillStyle_ == bfFull)
        painter.fillRect(rect(), backGround_);
    const QFontMetrics metrics(font());
    // In bfTextOnly only the text's own rectangle is filled, so the text is drawn opaquely over
    // whatever lies below it.
    painter.fillRect(QRect(position_.x, position_.y, metrics.horizontalAdvance(text_), metrics.height()), backGround_);
    painter.setFont(font());
    painter.setPen(FontColor());
    // position_ is the text's top left corner, so the baseline lies ascent below it.
    painter.drawText(position_.x, position_.y + metrics.ascent(), text_);
}
