/*
 * Asks the X server about windows over the connection opened at construction. The window manager's
 * properties come through Property, which fetches one property of 32-bit items as longs; a
 * window's place comes from its attributes and its origin translated to the root. Frame builds on
 * Inside by adding the extents the window manager publishes. Every call but the destructor expects
 * the connection open, as Open tells. Sizes are gathered only after WatchTopLevelSizes selects the
 * root's events, and SizesGiven drains them into a map kept for the object's life.
 */
#include "tests/support/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>

namespace {

Display* Dpy(void* display)
{
    return static_cast<Display*>(display);
}

// Reads a property of 32-bit items; an empty list when the window has none.
template <typename Item>
std::vector<Item> Property(Display* dpy, Window window, const char* name, Atom type)
{
    std::vector<Item> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(dpy, name, False);
    // Asks for up to 65536 items from the property's start without deleting it; an answer in
    // another format gives no items, and whatever Xlib handed over is freed either way.
    if (XGetWindowProperty(dpy, window, property, 0, 1 << 16, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

// Errors about windows that went away between two questions are expected.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

X11Desktop::X11Desktop(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    // An empty name passes null, so Xlib takes the display from DISPLAY; a display that cannot be
    // opened leaves display_ null and Open false.
    display_ = XOpenDisplay(display.isEmpty() ? nullptr : name.constData());
    if (display_)
        XSetErrorHandler(IgnoreErrors);
}

X11Desktop::~X11Desktop()
{
    if (display_)
        XCloseDisplay(Dpy(display_));
}

std::vector<unsigned long> X11Desktop::WindowList(unsigned long window, const char* property) const
{
    const std::vector<long> items = Property<long>(Dpy(display_), window, property, XA_WINDOW);
    return {items.begin(), items.end()};
}

std::vector<long> X11Desktop::Cardinals(unsigned long window, const char* property) const
{
    return Property<long>(Dpy(display_), window, property, XA_CARDINAL);
}

bool X11Desktop::ManagerRunning() const
{
    Display* dpy = Dpy(display_);
    return !WindowList(DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK").empty();
}

QRect X11Desktop::Screen() const
{
    Display* dpy = Dpy(display_);
    const int screen = DefaultScreen(dpy);
    return QRect(0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
}

std::vector<unsigned long> X11Desktop::Stacking() const
{
    return WindowList(DefaultRootWindow(Dpy(display_)), "_NET_CLIENT_LIST_STACKING");
}

std::optional<QRect> X11Desktop::Inside(unsigned long window) const
{
    Display* dpy = Dpy(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's origin to the root gives its place on the screen whatever parent,
    // such as a frame, it sits in; the size is the window's own.
    if (!XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QRect(x, y, attributes.width, attributes.height);
}

std::optional<QRect> X11Desktop::Frame(unsigned long window) const
{
    const std::optional<QRect> inside = Inside(window);
    // left, right, top, bottom
    const std::vector<long> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    if (!inside || extents.size() < 4)
        return std::nullopt;
    // The extents come left, right, top, bottom, while adjusted takes left, top, right, bottom: an
    // inside at 100,50 of 600 by 400 with extents 2,2,30,2 gives a frame at 98,20 of 604 by 432.
    return inside->adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

bool X11Desktop::KeptAbove(unsigned long window) const
{
    Display* dpy = Dpy(display_);
    const Atom above = XInternAtom(dpy, "_NET_WM_STATE_ABOVE", False);
    const std::vector<long> states = Property<long>(dpy, window, "_NET_WM_STATE", XA_ATOM);
    return std::find(states.begin(), states.end(), long(above)) != states.end();
}

QStringList X11Desktop::AllowedActions(unsigned long window) const
{
    Display* dpy = Dpy(display_);
    QStringList names;
    for (const long action : Property<long>(dpy, window, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
        char* name = XGetAtomName(dpy, Atom(action));
        if (!name)
            continue;
        names << QString::fromLatin1(name);
        XFree(name);
    }
    return names;
}

void X11Desktop::MovePointer(const QPoint& point) const
{
    Display* dpy = Dpy(display_);
    // With no source window the pointer goes to the absolute point on the root; the flush sends
    // the request now, since nothing here waits for a reply.
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, point.x(), point.y());
    XFlush(dpy);
}

bool X11Desktop::Viewable(unsigned long window) const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(Dpy(display_), window, &attributes) && attributes.map_state == IsViewable;
}

void X11Desktop::WatchTopLevelSizes()
{
    Display* dpy = Dpy(display_);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
}

std::vector<QSize> X11Desktop::SizesGiven(unsigned long window)
{
    Display* dpy = Dpy(display_);
    // Whatever the server did before this question has been told by now.
    XSync(dpy, False);
    // Only ConfigureNotify is kept and other queued events are dropped; the sizes of every window
    // are stored, so a later question about another window still finds its own.
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == ConfigureNotify)
            sizesGiven_[event.xconfigure.window].emplace_back(event.xconfigure.width, event.xconfigure.height);
    }
    // A window never configured gets an empty entry here, and so an empty list.
    return sizesGiven_[window];
}
