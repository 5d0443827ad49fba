#pragma once

#include <QLibrary>

class QObject;

// The emergency key: the watcher library (libKeywatch.so, beside the program
// or in the system's library path) is loaded by name and watches the X
// display for Ctrl+F12 in any program; each press posts WM_SOSKEY with
// wParam 123 to the target. Without an X11 display, without the library or
// when it cannot watch, nothing is installed and the program runs without the
// key. Main thread.
class EmergencyKeyHook {
public:
    explicit EmergencyKeyHook(QObject* target);
    // Stops the watch (no message is posted after this) and unloads the library.
    ~EmergencyKeyHook();
    EmergencyKeyHook(const EmergencyKeyHook&) = delete;
    EmergencyKeyHook& operator=(const EmergencyKeyHook&) = delete;

    bool Installed() const { return watch_ != nullptr; }

private:
    bool Load();
    // Watcher thread: only posts.
    static void PostToTarget(void* target, int message, long wParam, long lParam);

    QLibrary library_;
    void* watch_ = nullptr;
    void (*remove_)(void*) = nullptr;
};
