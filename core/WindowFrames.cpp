#include "core/WindowFrames.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QTimer>
#include <QWidget>
#include <QWindow>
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
QMargins FrameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

// Only a window manager of the X window system frames windows after they are
// shown; the other platforms (the offscreen one of the tests) give no frame.
bool MayGetFrame(const QWidget* window)
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !(window->windowFlags() & Qt::FramelessWindowHint)
           && window->windowType() != Qt::SplashScreen && window->windowType() != Qt::ToolTip
           && window->windowType() != Qt::Popup;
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
// inside, and the frame goes round it: once the frame is known, the window is
// placed again so the frame stands (and has the size) asked for. The watch
// waits for the window manager's answer however long it takes (a loaded
// machine, a window first shown much later): it looks while the window is
// shown, and a later placement of the window takes its place.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QPoint& frameTopLeft, const std::optional<QSize>& frameSize)
        : QObject(window), window_(window), frameTopLeft_(frameTopLeft), frameSize_(frameSize)
    {
        setObjectName(FrameWatchName);
        look_.setSingleShot(true);
        connect(&look_, &QTimer::timeout, this, &FrameWatch::Look);
        window->installEventFilter(this);
        if (window->isVisible())
            look_.start(pause_);
    }

    static void EndFor(QWidget* window)
    {
        delete window->findChild<QObject*>(FrameWatchName, Qt::FindDirectChildrenOnly);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            pause_ = FirstLookMs;
            look_.start(pause_);
        } else if (event->type() == QEvent::Hide) {
            look_.stop();
        }
        return false;
    }

private:
    void Look()
    {
        const QMargins margins = FrameMargins(window_);
        if (margins.isNull()) {
            pause_ = qMin(pause_ * 2, LongestPauseMs);
            look_.start(pause_);
            return;
        }
        if (FrameTopLeft(window_) != frameTopLeft_ || (frameSize_ && FrameSize(window_) != *frameSize_))
            PlaceInside(window_, frameTopLeft_, frameSize_, margins);
        deleteLater();
    }

    QWidget* window_;
    QPoint frameTopLeft_;
    std::optional<QSize> frameSize_;
    QTimer look_;
    int pause_ = FirstLookMs;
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
