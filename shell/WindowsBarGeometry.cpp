/*
 * Computes, free of any widget, the bar's rectangle at a screen edge, where its controls sit along
 * it, and the rectangles and order for tiling or cascading the seven arranged windows. The
 * position value picks a row or a column layout through IsRowEdge. ArrangementOrder fixes the
 * window order that CascadeOrder reorders and that TileRects' entries follow, so entry k belongs
 * to the k-th window of that order. TileRects works relative to the screen and adds its top-left
 * only at the end; BarRect and CascadeRects add it directly.
 */
#include "shell/WindowsBarGeometry.h"

#include <algorithm>

bool IsRowEdge(int position)
{
    return position == BarEdge::Top || position == BarEdge::Bottom;
}

std::optional<QRect> BarRect(int position, const QRect& screen, int thickness)
{
    const int s = screen.width();
    const int h = screen.height();
    const QPoint o = screen.topLeft();
    // One pixel in from the screen's first edge, and as much shorter, so the
    // bar ends on the screen's last pixel rather than one past it.
    switch (position) {
    case BarEdge::Top:
        // For a 1920x1080 screen at (0, 0) and thickness 30, this gives (1, 1) sized 1919x30, so
        // its last column is x = 1919.
        return QRect(o + QPoint(1, 1), QSize(s - 1, thickness));
    case BarEdge::Bottom:
        // With the same numbers the bar starts at y = 1080 - 30 = 1050 and covers rows 1050 to
        // 1079.
        return QRect(o + QPoint(1, h - thickness), QSize(s - 1, thickness));
    case BarEdge::Left:
        return QRect(o + QPoint(1, 1), QSize(thickness, h - 1));
    case BarEdge::Right:
        return QRect(o + QPoint(s - thickness, 1), QSize(thickness, h - 1));
    default:
        return std::nullopt;
    }
}

QPoint BarSlotPoint(int position, int slot)
{
    // Slot 3 gives an offset of 63 along the bar; the cross co-ordinate stays 1 for either layout.
    const int along = slot * BarSlotPitch;
    return IsRowEdge(position) ? QPoint(along, 1) : QPoint(1, along);
}

QPoint BarEndPoint(int position, int barLength, int fromEnd)
{
    // For a bar 1919 long, the minimise button (42 from the end) lands at 1877 and the close
    // button at 1898.
    const int along = barLength - fromEnd;
    return IsRowEdge(position) ? QPoint(along, 1) : QPoint(1, along);
}

ArrangedWindows ArrangementOrder(int mainWindow)
{
    using W = PlacedWindow;
    std::array<W, 4> firstFour;
    switch (mainWindow) {
    case 1:
        firstFour = {W::Folders, W::Combinations, W::ProgramationMain, W::MainZelmar};
        break;
    case 2:
        firstFour = {W::Combinations, W::Folders, W::ProgramationMain, W::MainZelmar};
        break;
    case 3:
        firstFour = {W::ProgramationMain, W::Combinations, W::Folders, W::MainZelmar};
        break;
    default:
        firstFour = {W::MainZelmar, W::Combinations, W::ProgramationMain, W::Folders};
        break;
    }
    // The three channel windows always take entries 4 to 6, whatever the main-window choice.
    return {firstFour[0], firstFour[1], firstFour[2], firstFour[3], W::Channel1, W::Channel2, W::Channel3};
}

ArrangedWindows CascadeOrder(int mainWindow, const std::function<bool(PlacedWindow)>& staysOnTop)
{
    ArrangedWindows order = ArrangementOrder(mainWindow);
    // The partition is stable, so both groups keep their order: with choice 0 and Folders and
    // Channel2 on top, the order becomes main, combinations, scheduler, channel 1, channel 3,
    // folders, channel 2.
    std::stable_partition(order.begin(), order.end(), [&](PlacedWindow w) { return !staysOnTop(w); });
    return order;
}

namespace {

// A place made at least the least size: it grows right and down from its
// top-left, and moves left and up as far as it must to end inside the area
// (never past the area's top-left).
QRect AtLeast(const QRect& place, const QSize& least, const QRect& area)
{
    QRect grown(place.topLeft(), place.size().expandedTo(least));
    // An empty least size leaves the size unchanged, so the place is returned as it is.
    if (grown.size() == place.size())
        return place;
    // If the grown width exceeds the area, the max wins and the window starts at the area's left.
    // Example: area 1..1919, width 700, left 1500 gives min(1500, 1220) = 1220, ending at 1919.
    grown.moveLeft(std::max(area.left(), std::min(grown.left(), area.right() + 1 - grown.width())));
    grown.moveTop(std::max(area.top(), std::min(grown.top(), area.bottom() + 1 - grown.height())));
    return grown;
}

} // namespace

std::array<QRect, ArrangedWindowCount> TileRects(int position, const QRect& screen, int thickness,
                                                 const LeastSizes& least)
{
    const int t = thickness;
    const int s = screen.width();
    const int h = screen.height();
    // The free area beside the bar; a value that names no edge tiles as the top.
    QPoint origin(1, t);
    QSize area(s, h - t);
    if (position == BarEdge::Bottom) {
        origin = QPoint(1, 1);
    } else if (position == BarEdge::Left || position == BarEdge::Right) {
        origin = QPoint(1, 1);
        area = QSize(s - t, h);
    }
    const int qW = area.width() / 4;
    const int qV = area.height() / 4;
    const int tV = area.height() / 3;
    const int fromLeftBar = position == BarEdge::Left ? t : 0;
    const int x0 = origin.x() + fromLeftBar;
    const int y0 = origin.y();
    // Example, top bar, 1920x1080, t = 30: the area is 1920x1050, qV = 262, y0 = 30, so the big
    // place ends at row 815 and the row starts at 3 * 262 + 30 = 816.
    const int rowTop = 3 * qV + (position == BarEdge::Top ? t : 0);
    const int columnLeft = 3 * qW + fromLeftBar;

    std::array<QRect, ArrangedWindowCount> rects;
    rects[0] = QRect(x0, y0, 3 * qW, 3 * qV);
    for (int k = 0; k < 3; ++k)
        rects[size_t(1 + k)] = QRect(x0 + k * qW, rowTop, qW, qV);
    for (int k = 0; k < 3; ++k)
        rects[size_t(4 + k)] = QRect(columnLeft, y0 + k * tV, qW, tV);
    // The free area is clipped to the screen's own size in relative co-ordinates, which keeps the
    // grown windows on screen.
    const QRect free = QRect(QPoint(x0, y0), area) & QRect(QPoint(0, 0), screen.size());
    for (int k = 0; k < ArrangedWindowCount; ++k)
        rects[size_t(k)] = AtLeast(rects[size_t(k)], least[size_t(k)], free).translated(screen.topLeft());
    return rects;
}

std::array<QRect, ArrangedWindowCount> CascadeRects(const QRect& screen, const QSize& barSize)
{
    // A 1919x30 bar gives a step of 90: window k sits at (10 + 90k, 10 + 90k), the last at 550,
    // each 960x540 on a 1920x1080 screen.
    const int step = 3 * std::min(barSize.width(), barSize.height());
    const QSize size(screen.width() / 2, screen.height() / 2);
    std::array<QRect, ArrangedWindowCount> rects;
    for (int k = 0; k < ArrangedWindowCount; ++k)
        rects[size_t(k)] = QRect(screen.topLeft() + QPoint(10 + k * step, 10 + k * step), size);
    return rects;
}
