#pragma once

#include "shell/PlacedWindow.h"

#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

// What the windows bar does, apart from its buttons: it keeps the screen edge
// it sits at and the arrangement it applies after moving there, places
// itself, tiles or cascades the big windows around the main window, and
// shows or hides a window. The bar's window (TFWindowsBar) shows it and
// passes the operator's commands on. Main thread only.
class WindowsBar : public QObject {
    Q_OBJECT
public:
    // The big windows by their places; null for one that does not exist.
    using WindowLookup = std::function<QWidget*(PlacedWindow)>;
    // The screen the bar and the windows it arranges go on.
    using ScreenSource = std::function<QRect()>;

    explicit WindowsBar(int thickness, QObject* parent = nullptr);

    void SetWindowLookup(WindowLookup lookup) { lookup_ = std::move(lookup); }
    void SetScreenSource(ScreenSource screen) { screen_ = std::move(screen); }

    // Moves the bar to an edge (1 top, 2 bottom, 3 left, 4 right; any other
    // value is kept but lays nothing out), then tiles, cascades or leaves the
    // other windows as the arrangement says.
    void SetBarPosition(int position);
    int GetBarPosition() const { return position_; }
    // The arrangement the next SetBarPosition applies: 0 tile, 1 cascade, 2 none.
    void SetArrangement(int mode) { arrangement_ = mode; }
    int Arrangement() const { return arrangement_; }
    int Thickness() const { return thickness_; }
    // The bar's own rectangle since the last SetBarPosition that laid it out.
    QRect BarGeometry() const { return barRect_; }

    void TileWindows();
    void CascadeWindows();
    // The operator's arrangement buttons: the arrangement is remembered, so
    // a later change of edge applies it again.
    void TileByButton();
    void CascadeByButton();

    // Shows a hidden window and hides a shown one; a window shown while
    // minimised comes back restored.
    static void ToggleWindow(QWidget* window);

signals:
    // The bar's rectangle and whether its controls run in a row.
    void BarPlaced(const QRect& rect, bool row);

private:
    QRect Screen() const;
    void Place(PlacedWindow which, const QRect& frame);

    int thickness_;
    int position_ = 1;
    int arrangement_ = 2;
    QRect barRect_;
    WindowLookup lookup_;
    ScreenSource screen_;
};
