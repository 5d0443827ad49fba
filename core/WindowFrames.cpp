#include "core/WindowFrames.h"

#include "core/uGeneralCommon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

// How often a window placed before its window manager framed it looks for the
// frame: often at first, then less often, so a window manager that never
// frames (or a window that is never framed) costs next to nothing.
constexpr int FirstLookMs = 25;
constexpr int LongestPauseMs = 1000;
const QString FrameWatchName = QStringLiteral("zelmarFrameWatch");

// The frame's widths as the window system knows them now (asked afresh: the
// widget's own copy may still be from before the window manager framed it).
// A window manager moves a window into its frame in steps: for a moment the
// window stands in the frame's top-left corner, and the frame seems to have
// edges at the right and bottom only. No frame is like that when done: until
// it is, the window counts as not framed yet.
QMargins FrameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    const QMargins margins = handle && window->isVisible() ? handle->frameMargins() : QMargins();
    return margins.left() > 0 || margins.top() > 0 ? margins : QMargins();
}

// Only a window manager of the X window system frames windows after they are
// shown; the other platforms (the offscreen one of the tests) give no frame.
bool MayGetFrame(const QWidget* window)
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !(window->windowFlags() & Qt::FramelessWindowHint)
           && window->windowType() != Qt::SplashScreen && window->windowType() != Qt::ToolTip
           && window->windowType() != Qt::Popup;
}

bool KeepsLeastSize(const QWidget* window)
{
    const QLayout* layout = window->layout();
    return layout && layout->sizeConstraint() == QLayout::SetMinimumSize;
}

QSize InsideOf(const QSize& frameSize, const QMargins& margins)
{
    return (frameSize - QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
        .expandedTo(QSize(1, 1));
}

// Puts the window's inside where the frame asked for leaves it. A window
// that keeps a least size may need more than the frame asked for (placed
// before its frame or its texts were known): it grows, and moves back onto
// its screen as far as the growth would take it off.
void PlaceInside(QWidget* window, const QPoint& frameTopLeft, const std::optional<QSize>& frameSize,
                 const QMargins& margins)
{
    const QSize asked = frameSize ? InsideOf(*frameSize, margins) : window->size();
    const QSize size = asked.expandedTo(LeastSize(window));
    QPoint at = frameTopLeft;
    if (size != asked && window->screen()) {
        const QSize outer = size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        at = PlaceOnScreen(at, outer, {window->screen()->availableGeometry()}).topLeft();
    }
    window->setGeometry(QRect(at + QPoint(margins.left(), margins.top()), size));
}

// A window placed before its window manager framed it was placed by its
// inside, and the frame goes round it: once the frame is known, the window is
// placed again so the frame stands (and has the size) asked for. The watch
// waits for the window manager's answer however long it takes (a loaded
// machine, a window first shown much later), and a later placement of the
// window takes its place. The answer comes as window-system events (the
// window framed is mapped again, moved, resized), which flow even while a
// message box waits for the operator; the watch also looks for the frame now
// and then while the window is shown.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QPoint& frameTopLeft, const std::optional<QSize>& frameSize)
        : QObject(window), window_(window), frameTopLeft_(frameTopLeft), frameSize_(frameSize)
    {
        setObjectName(FrameWatchName);
        look_.setSingleShot(true);
        connect(&look_, &QTimer::timeout, this, [this] {
            if (!Placed()) {
                pause_ = qMin(pause_ * 2, LongestPauseMs);
                look_.start(pause_);
            }
        });
        window->installEventFilter(this);
        WatchWindowSystem();
        if (window->isVisible())
            look_.start(pause_);
    }

    static void EndFor(QWidget* window)
    {
        delete window->findChild<QObject*>(FrameWatchName, Qt::FindDirectChildrenOnly);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            WatchWindowSystem();
            pause_ = FirstLookMs;
            look_.start(pause_);
            break;
        case QEvent::Hide:
            look_.stop();
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == handle_)
                Placed();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The native window exists from the first show on.
    void WatchWindowSystem()
    {
        if (handle_ || !window_->windowHandle())
            return;
        handle_ = window_->windowHandle();
        handle_->installEventFilter(this);
    }

    // True when the frame is known, and the window stands in it as asked; the watch is over then.
    bool Placed()
    {
        if (placed_)
            return true;
        const QMargins margins = FrameMargins(window_);
        if (margins.isNull())
            return false;
        placed_ = true;
        if (FrameTopLeft(window_) != frameTopLeft_ || (frameSize_ && FrameSize(window_) != *frameSize_))
            PlaceInside(window_, frameTopLeft_, frameSize_, margins);
        look_.stop();
        deleteLater();
        return true;
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    QPoint frameTopLeft_;
    std::optional<QSize> frameSize_;
    QTimer look_;
    int pause_ = FirstLookMs;
    bool placed_ = false;
};

void PlaceFrame(QWidget* window, const QPoint& frameTopLeft, const std::optional<QSize>& frameSize)
{
    FrameWatch::EndFor(window);
    const QMargins margins = FrameMargins(window);
    if (!margins.isNull()) {
        PlaceInside(window, frameTopLeft, frameSize, margins);
        return;
    }
    // Not framed yet (or never: no window manager, no frame): the frame is
    // taken as none until the window manager shows its own.
    if (frameSize)
        window->resize(InsideOf(*frameSize, QMargins()));
    window->move(frameTopLeft);
    if (MayGetFrame(window))
        new FrameWatch(window, frameTopLeft, frameSize);
}

} // namespace

QPoint FrameTopLeft(const QWidget* window)
{
    const QMargins margins = FrameMargins(window);
    if (margins.isNull())
        return window->pos();
    return window->geometry().topLeft() - QPoint(margins.left(), margins.top());
}

QSize FrameSize(const QWidget* window)
{
    const QMargins margins = FrameMargins(window);
    return window->size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void MoveFrameTo(QWidget* window, const QPoint& frameTopLeft)
{
    if (window)
        PlaceFrame(window, frameTopLeft, std::nullopt);
}

void AllowAnySize(QWidget* window)
{
    if (KeepsLeastSize(window))
        return;
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    window->setMinimumSize(0, 0);
}

// The layout's minimum, also before the layout first set it on the window.
// A text changed a moment ago (a new language) reaches the layouts as
// requests posted to each widget that holds one, which the event loop lays
// out from the innermost outwards; they are laid out here at once, in that
// order, so the size is that of the texts the window shows.
QSize LeastSize(QWidget* window)
{
    if (!window || !KeepsLeastSize(window))
        return QSize();
    const QList<QWidget*> inside = window->findChildren<QWidget*>();
    for (auto widget = inside.rbegin(); widget != inside.rend(); ++widget)
        QCoreApplication::sendPostedEvents(*widget, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(window, QEvent::LayoutRequest);
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

QSize LeastFrameSize(QWidget* window)
{
    const QSize least = LeastSize(window);
    return least.isEmpty() ? least : least + (FrameSize(window) - window->size());
}

void SetFrameGeometry(QWidget* window, const QRect& frame)
{
    if (!window)
        return;
    AllowAnySize(window);
    PlaceFrame(window, frame.topLeft(), frame.size());
}

std::optional<QPoint> PlaceClearOf(const QSize& frame, const QRect& other, const QRect& area)
{
    const int alongX = other.left() + (other.width() - frame.width()) / 2;
    const int alongY = other.top() + (other.height() - frame.height()) / 2;
    const QPoint places[] = {{alongX, other.bottom() + 1},
                             {alongX, other.top() - frame.height()},
                             {other.right() + 1, alongY},
                             {other.left() - frame.width(), alongY}};
    for (const QPoint& place : places) {
        // Slid along the other's side into the area, where that keeps it clear.
        QRect candidate(place, frame);
        candidate.moveLeft(
            std::clamp(candidate.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
        candidate.moveTop(
            std::clamp(candidate.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
        if (area.contains(candidate) && !candidate.intersects(other))
            return candidate.topLeft();
    }
    return std::nullopt;
}

void KeepClearOf(QWidget* window, const QWidget* other)
{
    if (!window || !other || !other->isVisible())
        return;
    const QRect mine(FrameTopLeft(window), FrameSize(window));
    const QRect theirs(FrameTopLeft(other), FrameSize(other));
    const QScreen* screen = other->screen();
    if (!mine.intersects(theirs) || !screen)
        return;
    if (const std::optional<QPoint> place = PlaceClearOf(mine.size(), theirs, screen->availableGeometry()))
        MoveFrameTo(window, *place);
}
