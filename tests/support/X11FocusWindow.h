#pragma once

#include <QString>

// A small window of another X client that holds the keyboard focus and counts
// the F12 events it receives: the emergency key must leave them to it.
class X11FocusWindow {
public:
    explicit X11FocusWindow(const QString& display);
    ~X11FocusWindow();
    X11FocusWindow(const X11FocusWindow&) = delete;
    X11FocusWindow& operator=(const X11FocusWindow&) = delete;

    bool Open() const { return display_ != nullptr; }
    void TakeFocus();
    bool HasFocus() const;
    // Reads the events that arrived; counts the F12 presses and releases.
    void ReadEvents();
    int F12Presses() const { return f12Presses_; }
    int F12Releases() const { return f12Releases_; }

private:
    void* display_ = nullptr; // the client's Display
    unsigned long window_ = 0;
    int f12Presses_ = 0;
    int f12Releases_ = 0;
};
