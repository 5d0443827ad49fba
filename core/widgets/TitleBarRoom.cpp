#include "core/widgets/TitleBarRoom.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <climits>

namespace {

// The icon and three buttons, each about as wide as the bar is high, with
// the gaps between them and the bar's margins: about eight heights of the
// title's text in all.
constexpr int BarFurnitureInTextHeights = 8;

const char BoxProperty[] = "zelmarKeepsWholeTitle";
const QString KeeperName = QStringLiteral("zelmarTitleKeeper");

// The room for the title in a window's layout: an empty item as wide as the
// title needs, on a line of its own across the layout, so it adds no height.
class TitleRoom : public QSpacerItem {
public:
    TitleRoom() : QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed) {}
};

TitleRoom* RoomIn(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i)
        if (auto* room = dynamic_cast<TitleRoom*>(layout->itemAt(i)))
            return room;
    return nullptr;
}

// The layout's own room, made on the first need: false for a layout that has
// no line across it to give (a row of controls side by side).
TitleRoom* AddRoom(QLayout* layout)
{
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        if (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop)
            return nullptr;
        auto* room = new TitleRoom;
        box->addSpacerItem(room);
        return room;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        auto* room = new TitleRoom;
        grid->addItem(room, grid->rowCount(), 0, 1, std::max(grid->columnCount(), 1));
        return room;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        auto* room = new TitleRoom;
        form->addItem(room);
        return room;
    }
    return nullptr;
}

bool KeepsWholeTitle(const QWidget* window)
{
    return window->isWindow() && (qobject_cast<const QDialog*>(window) || window->property(BoxProperty).toBool());
}

void MakeRoomForTitle(QWidget* window)
{
    const QScreen* screen = window->screen();
    const int needed =
        std::min(WidthForWholeTitle(window->windowTitle()), screen ? screen->availableGeometry().width() : INT_MAX);
    QLayout* layout = window->layout();
    TitleRoom* room = layout ? RoomIn(layout) : nullptr;
    if (layout && !room && window->width() < needed)
        room = AddRoom(layout);
    if (room) {
        const QMargins own = window->contentsMargins();
        const QMargins inner = layout->contentsMargins();
        const int width = std::max(needed - own.left() - own.right() - inner.left() - inner.right(), 0);
        if (room->sizeHint().width() != width) {
            room->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
            layout->invalidate();
            // Laid out now, so the window has its width before the window manager places it.
            layout->activate();
        }
    }
    // A window whose least width is its own (set by the window, not by its
    // layout), or without a layout, is widened itself, as far as it may be.
    if (window->width() < needed)
        window->resize(std::min(needed, window->maximumWidth()), window->height());
}

// Watches every window of the application as it shows and as its title changes.
class TitleKeeper : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowTitleChange)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        // A title set while hidden is measured when the window shows.
        if (window && window->isVisible() && KeepsWholeTitle(window))
            MakeRoomForTitle(window);
        return false;
    }
};

// One keeper an application, which owns it.
void InstallKeeper()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application->findChild<QObject*>(KeeperName, Qt::FindDirectChildrenOnly))
        return;
    auto* keeper = new TitleKeeper;
    keeper->setObjectName(KeeperName);
    keeper->setParent(application);
    application->installEventFilter(keeper);
}

} // namespace

int WidthForWholeTitle(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + BarFurnitureInTextHeights * metrics.height();
}

void KeepTitlesWhole()
{
    // Run now when the application exists, and for every one made later.
    qAddPreRoutine(InstallKeeper);
}

void KeepTitleWhole(QWidget* window)
{
    window->setProperty(BoxProperty, true);
}
