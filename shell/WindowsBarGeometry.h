#pragma once

#include "shell/PlacedWindow.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>
#include <optional>

// Where the windows bar and the windows it arranges go, free of any widget so
// the arithmetic can be checked on its own. Every rectangle is a window's
// outer (frame) rectangle in screen co-ordinates; the screen is the one the
// bar sits on, and the arithmetic works from its top-left corner.

// The screen edge the bar sits at, as the settings file keeps it.
namespace BarEdge {
constexpr int Top = 1;
constexpr int Bottom = 2;
constexpr int Left = 3;
constexpr int Right = 4;
} // namespace BarEdge

// What placing the bar does to the other windows afterwards.
namespace BarArrangement {
constexpr int Tile = 0;
constexpr int Cascade = 1;
constexpr int None = 2;
} // namespace BarArrangement

// A control's offset along the bar is its slot times the pitch.
constexpr int BarSlotPitch = 21;
// The minimise and close buttons stand this far before the end of the bar.
constexpr int BarMinimizeFromEnd = 42;
constexpr int BarCloseFromEnd = 21;

// True for the edges that lay the controls out in a row (top, bottom).
bool IsRowEdge(int position);

// The bar's rectangle at an edge of the screen; nothing for a value that names
// no edge (the bar is then left where it is).
std::optional<QRect> BarRect(int position, const QRect& screen, int thickness);

// A control's top-left inside the bar: along the bar at slot x pitch, one
// pixel in from the bar's long side.
QPoint BarSlotPoint(int position, int slot);
// The minimise or close button's top-left for a bar of the given length.
QPoint BarEndPoint(int position, int barLength, int fromEnd);

// The seven big windows in the order the arrangements place them: the big
// place, the bottom row from left to right, then channels 1, 2 and 3. The
// main-window choice (0 settings, 1 folders, 2 combinations, 3 scheduler)
// decides the first four; any other choice (a channel window's) counts as 0.
constexpr int ArrangedWindowCount = 7;
using ArrangedWindows = std::array<PlacedWindow, ArrangedWindowCount>;
ArrangedWindows ArrangementOrder(int mainWindow);

// The cascade's order: ArrangementOrder with the windows that stay on top
// moved to its end, in their order. A window that stays on top covers
// whatever comes after it in the cascade, titles included, so nothing may.
ArrangedWindows CascadeOrder(int mainWindow, const std::function<bool(PlacedWindow)>& staysOnTop);

// Tiling: the screen beside the bar cut into quarters. The big place takes
// three quarters each way, the bottom row three quarter-windows, and the
// channels a column of thirds at the right. Rectangles in ArrangementOrder.
// A window with a least size (its outer size, in ArrangementOrder; an empty
// size for none) is never made smaller: it grows from where its place
// starts, and moves back onto the area beside the bar where it would leave
// it. On a small screen windows then overlap; none is smaller than it can be
// used at.
using LeastSizes = std::array<QSize, ArrangedWindowCount>;
std::array<QRect, ArrangedWindowCount> TileRects(int position, const QRect& screen, int thickness,
                                                 const LeastSizes& least = {});

// Cascading: half-screen windows stepped down and right by three times the
// bar's thickness (its smaller side), from (10, 10). Rectangles in
// CascadeOrder.
std::array<QRect, ArrangedWindowCount> CascadeRects(const QRect& screen, const QSize& barSize);
