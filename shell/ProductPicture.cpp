/*
 * Draws the product picture into a new RGB32 image: a black fill, a row of vertical bars centred
 * at three-quarters height, the bold name in the top three-fifths, and a smaller white line below
 * it. Every size scales with the height, and lower limits keep small pictures legible.
 */
#include "shell/ProductPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

QImage ProductPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor orange(248, 195, 0);
    const int h = size.height();
    const int w = size.width();
    // A sound wave under the name.
    p.setPen(QPen(orange.darker(160), qMax(1, h / 40)));
    // The step is at least 2 pixels: at w=600 it is 10, which gives 60 bars.
    for (int x = 0; x < w; x += qMax(2, w / 60)) {
        // The amplitude depends only on x, so every call draws the same bars. At x=0 it is 0.3 of
        // h/5, so with h=200 it is 12 pixels.
        const int amplitude = int((h / 5.0) * (0.3 + 0.7 * ((x * 7919) % 100) / 100.0));
        p.drawLine(x, h * 3 / 4 - amplitude / 2, x, h * 3 / 4 + amplitude / 2);
    }
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(qMax(8, h * 2 / 5));
    name.setBold(true);
    p.setFont(name);
    p.setPen(orange);
    p.drawText(QRect(0, 0, w, h * 3 / 5), Qt::AlignCenter, QStringLiteral("Zelmar"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(qMax(6, h / 9));
    p.setFont(line);
    p.setPen(Qt::white);
    // With h=200 this band spans y 110 to 143, which overlaps the name's area (0 to 120).
    p.drawText(QRect(0, h * 11 / 20, w, h / 6), Qt::AlignCenter, QStringLiteral("Professional"));
    return image;
}
