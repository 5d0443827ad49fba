#include "core/widgets/TitleBarRoom.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

// The icon and three buttons, each about as wide as the bar is high, with
// the gaps between them and the bar's margins: about eight heights of the
// title's text in all.
constexpr int BarFurnitureInTextHeights = 8;

} // namespace

int WidthForWholeTitle(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + BarFurnitureInTextHeights * metrics.height();
}
