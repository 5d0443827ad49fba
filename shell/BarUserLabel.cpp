/*
 * Paints the caption in bold 12-pixel Verdana, lime on black, and repaints at once when the
 * caption or the orientation changes.
 */
#include "shell/BarUserLabel.h"

#include <QPainter>

BarUserLabel::BarUserLabel(QWidget* parent) : QWidget(parent)
{
    QFont face(QStringLiteral("Verdana"));
    face.setPixelSize(12);
    face.setBold(true);
    setFont(face);
}

void BarUserLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void BarUserLabel::SetVertical(bool vertical)
{
    vertical_ = vertical;
    update();
}

void BarUserLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(0, 255, 0));
    if (!vertical_) {
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, caption_);
        return;
    }
    // Read from the bottom up, its top-left at the label's bottom-left.
    p.translate(0, height());
    p.rotate(-90);
    // After the turn the drawing's x axis runs up the label's height, so the text rectangle takes
    // height and width swapped.
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}
