/*
 * Opens its own connection to the named display, makes a 200 by 100 window, maps it raised, gives
 * it the input focus and listens for its key events. ReadEvents then counts the F12 presses and
 * releases that reached it, so a test can tell whether a key went to this window.
 */
#include "tests/support/X11FocusWindow.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

Display* Dpy(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

X11FocusWindow::X11FocusWindow(const QString& display)
{
    Display* dpy = XOpenDisplay(display.toLocal8Bit().constData());
    if (!dpy)
        return;
    display_ = dpy;
    window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
    XSelectInput(dpy, window_, KeyPressMask | KeyReleaseMask);
    XMapRaised(dpy, window_);
    XSync(dpy, False);
    TakeFocus();
}

X11FocusWindow::~X11FocusWindow()
{
    if (display_)
        XCloseDisplay(Dpy(display_));
}

void X11FocusWindow::TakeFocus()
{
    XSetInputFocus(Dpy(display_), window_, RevertToParent, CurrentTime);
    // The sync waits until the server has made the focus change, so HasFocus called right after
    // sees it.
    XSync(Dpy(display_), False);
}

bool X11FocusWindow::HasFocus() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(Dpy(display_), &focus, &revert);
    return focus == window_;
}

void X11FocusWindow::ReadEvents()
{
    Display* dpy = Dpy(display_);
    XSync(dpy, False);
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if ((event.type != KeyPress && event.type != KeyRelease) || XLookupKeysym(&event.xkey, 0) != XK_F12)
            continue;
        if (event.type == KeyPress)
            ++f12Presses_;
        else
            ++f12Releases_;
    }
}
