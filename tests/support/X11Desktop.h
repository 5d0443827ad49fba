#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// What the window manager of an X display says about the windows it manages,
// read over a connection of the test's own: their stacking order, their
// frames and their states. Every call asks the server afresh.
class X11Desktop {
public:
    // The display by name (":5"); empty: the one DISPLAY names.
    explicit X11Desktop(const QString& display = QString());
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool Open() const { return display_ != nullptr; }
    // A window manager that follows the desktop conventions runs on the display.
    bool ManagerRunning() const;
    QRect Screen() const;
    // The managed windows, bottom first (_NET_CLIENT_LIST_STACKING).
    std::vector<unsigned long> Stacking() const;
    // The window with the frame the window manager put round it, in screen
    // co-ordinates; none for a window that is not mapped or not framed.
    std::optional<QRect> Frame(unsigned long window) const;
    // The window itself without its frame, in screen co-ordinates; none for
    // a window that is not mapped.
    std::optional<QRect> Inside(unsigned long window) const;
    // The window manager keeps the window above the normal ones.
    bool KeptAbove(unsigned long window) const;
    // What the window manager lets the operator do with the window, by the
    // names of its actions (_NET_WM_ACTION_CLOSE, _NET_WM_ACTION_MINIMIZE, ...):
    // the boxes it draws on the window's frame follow them.
    QStringList AllowedActions(unsigned long window) const;
    // The window is mapped and can be seen (unless covered).
    bool Viewable(unsigned long window) const;
    // Moves the pointer to a point of the screen, as the operator's mouse does.
    void MovePointer(const QPoint& point) const;
    // From now on keeps every size the X server gives a window that stands
    // on the root window: a window before the window manager frames it.
    void WatchTopLevelSizes();
    // The sizes the window was given since the watch began, oldest first.
    std::vector<QSize> SizesGiven(unsigned long window);

private:
    std::vector<unsigned long> WindowList(unsigned long window, const char* property) const;
    std::vector<long> Cardinals(unsigned long window, const char* property) const;

    void* display_ = nullptr; // the client's Display
    std::map<unsigned long, std::vector<QSize>> sizesGiven_;
};
