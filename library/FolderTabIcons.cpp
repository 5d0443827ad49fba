/*
 * Draws each tab icon on a transparent 16 x 16 pixmap as a grey-outlined antialiased disc in its
 * colour, with an optional bold centred letter; the list order is the image index.
 */
#include "library/FolderTabIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int IconSize = 16;

QIcon Disc(const QColor& fill, const QString& letter)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(fill);
    // The 1.5 inset and 13-pixel diameter keep the 1-pixel pen fully inside the pixmap.
    painter.drawEllipse(QRectF(1.5, 1.5, IconSize - 3, IconSize - 3));
    if (!letter.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, IconSize, IconSize), Qt::AlignCenter, letter);
    }
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> FolderTabIcons()
{
    return {Disc(QColor(255, 170, 0), QStringLiteral("J")),
            Disc(Qt::red, QString()),
            Disc(Qt::green, QString()),
            Disc(Qt::blue, QString()),
            Disc(Qt::black, QString()),
            Disc(Qt::white, QString()),
            Disc(Qt::yellow, QString())};
}
