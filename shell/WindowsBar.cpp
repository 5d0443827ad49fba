/*
 * Places the windows bar at a screen edge and lays out the big windows around it. The rectangles
 * come from the geometry functions, and this class applies them to the real windows. The windows
 * come from the lookup callback and the screen from the screen source, both set by the owner.
 * Without a lookup, nothing is placed.
 */
#include "shell/WindowsBar.h"

#include "core/WindowFrames.h"
#include "core/uGeneralCommon.h"
#include "core/uOptions.h"
#include "shell/WindowsBarGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowsBar::WindowsBar(int thickness, QObject* parent) : QObject(parent), thickness_(thickness)
{}

QRect WindowsBar::Screen() const
{
    // The set source wins; otherwise the primary screen is used, and with no screen the rectangle
    // is empty.
    if (screen_)
        return screen_();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void WindowsBar::SetBarPosition(int position)
{
    position_ = position;
    // BarRect gives nothing for an edge other than 1 to 4. Then the old rectangle stays and no
    // BarPlaced is emitted, but the arrangement below still runs.
    if (const std::optional<QRect> rect = BarRect(position, Screen(), thickness_)) {
        barRect_ = *rect;
        emit BarPlaced(barRect_, IsRowEdge(position));
    }
    if (arrangement_ == BarArrangement::Tile)
        TileWindows();
    else if (arrangement_ == BarArrangement::Cascade)
        CascadeWindows();
}

void WindowsBar::Place(PlacedWindow which, const QRect& frame)
{
    QWidget* window = lookup_ ? lookup_(which) : nullptr;
    if (!window)
        return;
    // Shown first: a window that was never shown has no frame yet to measure.
    window->show();
    SetFrameGeometry(window, frame);
}

void WindowsBar::TileWindows()
{
    const ArrangedWindows order = ArrangementOrder(Options.MainWindow);
    LeastSizes least;
    // The least sizes are taken in the same order as the rectangles, so entry k of each array
    // belongs to the same window; a missing window gives LeastFrameSize(nullptr).
    for (int k = 0; k < ArrangedWindowCount; ++k)
        least[size_t(k)] = LeastFrameSize(lookup_ ? lookup_(order[size_t(k)]) : nullptr);
    const auto rects = TileRects(position_, Screen(), thickness_, least);
    for (int k = 0; k < ArrangedWindowCount; ++k)
        Place(order[size_t(k)], rects[size_t(k)]);
}

// Each window is raised in its turn, so it stands above the ones before it;
// those that stay on top come last, as nothing can stand above them.
void WindowsBar::CascadeWindows()
{
    const ArrangedWindows order = CascadeOrder(Options.MainWindow, [this](PlacedWindow which) {
        const QWidget* window = lookup_ ? lookup_(which) : nullptr;
        return window && (window->windowFlags() & Qt::WindowStaysOnTopHint);
    });
    // The cascade is sized from the bar's last rectangle, which is empty until a SetBarPosition
    // has laid it out.
    const auto rects = CascadeRects(Screen(), barRect_.size());
    for (int k = 0; k < ArrangedWindowCount; ++k) {
        Place(order[size_t(k)], rects[size_t(k)]);
        // Raising right after placing stacks each window above those placed before it.
        if (QWidget* window = lookup_ ? lookup_(order[size_t(k)]) : nullptr)
            window->raise();
    }
}

void WindowsBar::TileByButton()
{
    arrangement_ = BarArrangement::Tile;
    TileWindows();
}

void WindowsBar::CascadeByButton()
{
    arrangement_ = BarArrangement::Cascade;
    CascadeWindows();
}

void WindowsBar::ToggleWindow(QWidget* window)
{
    if (!window)
        return;
    window->setVisible(!window->isVisible());
    // Restoring after setVisible brings a minimised window back at its normal size when it is
    // shown.
    RestoreIfMinimized(window);
}
