#include "tests/support/WholeTitle.h"

#include "tests/support/DesktopWalk.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace {

// How long the window manager may take to draw a bar afresh on a busy machine.
constexpr int RedrawLimitMs = 5000;

// The bar's rows behind the title: its colour in each row where the probe's
// bar holds nothing but the bar itself (a quarter in, clear of its icon and of
// the centred title).
QList<QRgb> BarColours(const QImage& bar)
{
    QList<QRgb> colours;
    for (int y = 0; y < bar.height(); ++y)
        colours << bar.pixel(bar.width() / 4, y);
    return colours;
}

bool DrawnOn(const QImage& bar, const QList<QRgb>& colours, int x)
{
    for (int y = 0; y < bar.height(); ++y)
        if (bar.pixel(x, y) != colours[y])
            return true;
    return false;
}

bool AlikeAt(const QImage& bar, const QImage& title, int left)
{
    for (int y = 0; y < title.height(); ++y)
        for (int x = 0; x < title.width(); ++x)
            if (bar.pixel(left + x, y) != title.pixel(x, y))
                return false;
    return true;
}

bool Holds(const QImage& bar, const QImage& title)
{
    if (bar.isNull() || title.isNull() || bar.height() != title.height())
        return false;
    for (int left = 0; left + title.width() <= bar.width(); ++left)
        if (AlikeAt(bar, title, left))
            return true;
    return false;
}

} // namespace

QImage TitleBarPicture(DesktopWalk& walk, QWidget* window)
{
    walk.Activate(window);
    const unsigned long id = window->internalWinId();
    const std::optional<QRect> frame = walk.Desktop().Frame(id);
    const std::optional<QRect> inside = walk.Desktop().Inside(id);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!frame || !inside || !screen || inside->top() <= frame->top())
        return QImage();
    return screen->grabWindow(0, frame->left(), frame->top(), frame->width(), inside->top() - frame->top())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage WholeTitlePicture(DesktopWalk& walk, const QString& title)
{
    QWidget probe;
    probe.setWindowTitle(title);
    probe.resize(probe.fontMetrics().horizontalAdvance(title) * 4 + 400, 80);
    probe.show();
    if (!walk.WaitManaged(&probe))
        return QImage();
    // Drawn active once two pictures of the bar in a row are alike.
    QImage bar;
    QImage before;
    RunEventsUntil(
        [&] {
            before = bar;
            bar = TitleBarPicture(walk, &probe);
            return !bar.isNull() && bar == before;
        },
        RedrawLimitMs);
    if (bar.isNull())
        return QImage();
    const QList<QRgb> colours = BarColours(bar);
    int first = bar.width() / 4 + 1;
    int last = bar.width() * 3 / 4;
    while (first < last && !DrawnOn(bar, colours, first))
        ++first;
    while (last > first && !DrawnOn(bar, colours, last))
        --last;
    if (first >= last)
        return QImage();
    return bar.copy(first, 0, last - first + 1, bar.height());
}

bool ShowsWholeTitle(DesktopWalk& walk, QWidget* window, const QImage& wholeTitle)
{
    return RunEventsUntil([&] { return Holds(TitleBarPicture(walk, window), wholeTitle); }, RedrawLimitMs);
}
