/*
 * Watches a connection of its own for windows created at the given size, runs start, then polls
 * until one of them is viewable and copies its pixels, or until the limit passes. Errors are
 * ignored only for the watch: the previous handler is put back before the connection closes.
 */
#include "tests/support/X11FirstPicture.h"

#include <QDeadlineTimer>
#include <QThread>
#include <vector>

// After Qt's headers: Xlib defines names (Bool) that Qt's use too.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window that goes away between two requests is no error of the test's.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

std::optional<QImage> PictureIfViewable(Display* dpy, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    XImage* shot =
        XGetImage(dpy, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!shot)
        return std::nullopt;
    QImage picture(shot->width, shot->height, QImage::Format_RGB32);
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x)
            picture.setPixel(x, y, QRgb(XGetPixel(shot, x, y)) | 0xff000000u);
    XDestroyImage(shot);
    return picture;
}

} // namespace

std::optional<QImage> FirstPictureOfWindow(const QString& display, const QSize& size, int limitMs,
                                           const std::function<void()>& start)
{
    Display* dpy = XOpenDisplay(display.toLocal8Bit().constData());
    if (!dpy)
        return std::nullopt;
    const auto previous = XSetErrorHandler(IgnoreErrors);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    // The sync makes sure the server has the selection before start runs, so no CreateNotify for a
    // window that start makes is missed.
    XSync(dpy, False);
    start();
    std::vector<Window> candidates;
    std::optional<QImage> picture;
    const QDeadlineTimer deadline(limitMs);
    while (!picture && !deadline.hasExpired()) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            // Only windows created at exactly the asked size become candidates; the size seen is
            // the one given at creation, so later resizes do not count.
            if (event.type == CreateNotify && event.xcreatewindow.width == size.width()
                && event.xcreatewindow.height == size.height())
                candidates.push_back(event.xcreatewindow.window);
        }
        // Candidates are tried oldest first on every round, since a window is created before it is
        // mapped.
        for (Window window : candidates)
            if ((picture = PictureIfViewable(dpy, window)))
                break;
        if (!picture)
            QThread::usleep(500);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return picture;
}
