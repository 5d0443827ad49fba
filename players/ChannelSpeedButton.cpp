/*
 * Makes a tool button that is both a drag source and a double-click trigger for its integer tag. A
 * left press records where it happened. A move past the platform's drag distance starts a copy
 * drag carrying the tag's mime data. A left double click emits the tag instead of the usual
 * handling.
 */
#include "players/ChannelSpeedButton.h"

#include "players/ChannelDrops.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <algorithm>

ChannelSpeedButton::ChannelSpeedButton(int tag, const QString& caption, QWidget* parent)
    : QToolButton(parent), tag_(tag)
{
    setText(caption);
    setAutoRaise(true);
}

// The width is the lesser of the style's frame around the caption text and the default tool button
// width; the height stays the default one, and minimumSizeHint returns the same size.
QSize ChannelSpeedButton::sizeHint() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    const QSize usual = QToolButton::sizeHint();
    const int width = style()->sizeFromContents(QStyle::CT_ToolButton, &option, caption, this).width();
    return QSize(std::min(width, usual.width()), usual.height());
}

QSize ChannelSpeedButton::minimumSizeHint() const
{
    return sizeHint();
}

void ChannelSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressPoint_ = event->position().toPoint();
    QToolButton::mousePressEvent(event);
}

void ChannelSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressPoint_).manhattanLength() < QApplication::startDragDistance()) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    // The drag takes over the mouse, so without this the button would stay drawn pressed.
    setDown(false);
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeSpeedButtonMime(tag_));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ChannelSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked(tag_);
        return;
    }
    QToolButton::mouseDoubleClickEvent(event);
}
