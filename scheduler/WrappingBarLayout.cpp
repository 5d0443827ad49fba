/*
 * Lays out the visible controls of a bar in rows that wrap at the available width. WrappedBarRects
 * turns a list of sizes into rectangles for a given width, without touching any widget. The layout
 * passes it each shown item's clamped size, once to answer heightForWidth and again in setGeometry
 * to move the items inside the contents rectangle. The layout owns the items it holds and deletes
 * them when it is destroyed.
 */
#include "scheduler/WrappingBarLayout.h"

#include <QWidget>
#include <algorithm>

QList<QRect> WrappedBarRects(const QList<QSize>& sizes, int width, int spacing)
{
    // Every row is as tall as the tallest control, so rows keep an even pitch even when a tall
    // control ends up alone on one row.
    int rowHeight = 0;
    for (const QSize& size : sizes)
        rowHeight = std::max(rowHeight, size.height());
    QList<QRect> rects;
    int x = 0;
    int row = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes[i];
        // The x > 0 test keeps a control wider than the whole width on the current row instead of
        // opening an empty row first. Example with width 100, spacing 5 and widths 40, 30, 50: 40
        // goes at 0 and 30 at 45; then 80 + 50 > 100, so the 50 starts row 1.
        if (x > 0 && x + size.width() > width) {
            ++row;
            x = 0;
        }
        const bool last = i == sizes.size() - 1;
        // Continuing the example, the last control goes to max(0, 100 − 50) = 50, flush right. The
        // max keeps it from overlapping a control placed earlier on its row.
        const int left = last ? std::max(x, width - size.width()) : x;
        // The offset centres a shorter control vertically, with any odd pixel going below: a row
        // 25 high and a control 20 high gives 2 above and 3 below.
        const int top = row * (rowHeight + spacing) + (rowHeight - size.height()) / 2;
        rects.append(QRect(QPoint(left, top), size));
        x = left + size.width() + spacing;
    }
    return rects;
}

namespace {

QSize ItemSize(const QLayoutItem* item)
{
    // Takes the item's hint and clamps it between its maximum and minimum sizes. The minimum is
    // applied last, so it wins when the two conflict.
    return item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
}

} // namespace

WrappingBarLayout::WrappingBarLayout(QWidget* parent) : QLayout(parent)
{}

WrappingBarLayout::~WrappingBarLayout()
{
    // Only items still in the list are deleted; an item removed with takeAt has left the list and
    // is not deleted here.
    qDeleteAll(items_);
}

void WrappingBarLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int WrappingBarLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* WrappingBarLayout::itemAt(int index) const
{
    // QList::value gives nullptr for an out-of-range index, which is how QLayout's iteration finds
    // the end.
    return items_.value(index);
}

QLayoutItem* WrappingBarLayout::takeAt(int index)
{
    // An out-of-range index returns nullptr and leaves the list untouched.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations WrappingBarLayout::expandingDirections() const
{
    // The bar can use more width than its hint, while its height comes from heightForWidth.
    return Qt::Horizontal;
}

QList<QLayoutItem*> WrappingBarLayout::Shown() const
{
    QList<QLayoutItem*> shown;
    // isEmpty is true for hidden widgets, so they get neither a slot nor spacing.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            shown.append(item);
    return shown;
}

QList<QRect> WrappingBarLayout::Place(const QList<QLayoutItem*>& shown, int width) const
{
    QList<QSize> sizes;
    for (const QLayoutItem* item : shown)
        sizes.append(ItemSize(item));
    return WrappedBarRects(sizes, width, Spacing());
}

QSize WrappingBarLayout::Margins() const
{
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

int WrappingBarLayout::Spacing() const
{
    // A negative spacing is treated as 0.
    return std::max(spacing(), 0);
}

QSize WrappingBarLayout::sizeHint() const
{
    const QList<QLayoutItem*> shown = Shown();
    // n shown items have n − 1 gaps between them; the max keeps the gap width at 0 when n is 0.
    QSize row(std::max(int(shown.size()) - 1, 0) * Spacing(), 0);
    for (const QLayoutItem* item : shown) {
        const QSize size = ItemSize(item);
        row = QSize(row.width() + size.width(), std::max(row.height(), size.height()));
    }
    return row + Margins();
}

QSize WrappingBarLayout::minimumSize() const
{
    // The widest control is the narrowest width in which each control still fits, one per row.
    QSize least(0, 0);
    for (const QLayoutItem* item : Shown())
        least = least.expandedTo(ItemSize(item));
    return least + Margins();
}

bool WrappingBarLayout::hasHeightForWidth() const
{
    return true;
}

int WrappingBarLayout::heightForWidth(int width) const
{
    int bottom = 0;
    // QRect::bottom is top + height − 1, hence the + 1 to get the height.
    for (const QRect& r : Place(Shown(), width - Margins().width()))
        bottom = std::max(bottom, r.bottom() + 1);
    return bottom + Margins().height();
}

void WrappingBarLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const QList<QLayoutItem*> shown = Shown();
    const QList<QRect> rects = Place(shown, area.width());
    // Place keeps the items' order, so rects[i] belongs to shown[i]. The rectangles are relative
    // to the contents area and are shifted by its top-left corner.
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(rects[i].translated(area.topLeft()));
}
