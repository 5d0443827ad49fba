#include "core/WindowFrames.h"

#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

// How long a window manager may take to put its frame round a new window, and
// how often the frame is looked for meanwhile.
constexpr int FrameWaitMs = 3000;
constexpr int FrameLookMs = 25;

// The frame's widths as the window system knows them now (asked afresh: the
// widget's own copy may still be from before the window manager framed it).
QMargins FrameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

bool MayGetFrame(const QWidget* window)
{
    return !(window->windowFlags() & Qt::FramelessWindowHint) && window->windowType() != Qt::SplashScreen
           && window->windowType() != Qt::ToolTip && window->windowType() != Qt::Popup;
}

QSize InsideOf(const QSize& frameSize, const QMargins& margins)
{
    return (frameSize - QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
        .expandedTo(QSize(1, 1));
}

// Puts the window's inside where the frame asked for leaves it.
void PlaceInside(QWidget* window, const QPoint& frameTopLeft, const std::optional<QSize>& frameSize,
                 const QMargins& margins)
{
    const QSize size = frameSize ? InsideOf(*frameSize, margins) : window->size();
    window->setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), size));
}

// A window placed before its window manager framed it was placed by its
// inside, and the frame went round it: once the frame is known, the window is
// placed again so the frame stands (and has the size) asked for.
void PlaceFrameOnceFramed(QWidget* window, const QPoint& frameTopLeft, const std::optional<QSize>& frameSize)
{
    auto* watch = new QTimer(window);
    watch->setInterval(FrameLookMs);
    const QPointer<QWidget> target(window);
    int looks = FrameWaitMs / FrameLookMs;
    QObject::connect(watch, &QTimer::timeout, window, [watch, target, frameTopLeft, frameSize, looks]() mutable {
        if (!target || --looks <= 0) {
            watch->deleteLater();
            return;
        }
        const QMargins margins = FrameMargins(target);
        if (margins.isNull())
            return;
        if (FrameTopLeft(target) != frameTopLeft || (frameSize && FrameSize(target) != *frameSize))
            PlaceInside(target, frameTopLeft, frameSize, margins);
        watch->deleteLater();
    });
    watch->start();
}

void PlaceFrame(QWidget* window, const QPoint& frameTopLeft, const std::optional<QSize>& frameSize)
{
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
        PlaceFrameOnceFramed(window, frameTopLeft, frameSize);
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
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    window->setMinimumSize(0, 0);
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
