#include "tests/support/DesktopWalk.h"

#include "tests/support/CaptionRoom.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidgetAction>
#include <QWindow>
#include <algorithm>
#include <iostream>

namespace {

// How long the window manager may take to map, frame or move a window on a
// busy machine: only a window that never comes fails on it.
constexpr int ManagerLimitMs = 30000;
// How long a program a press started (the desktop's opener) may take to end
// on a busy machine.
constexpr int StartedProgramLimitMs = 30000;
// How long a window that is asked to become the active one is waited for.
constexpr int ActivationLimitMs = 2000;
// How often the watch looks for a dialog or menu that has opened.
constexpr int WatchIntervalMs = 5;

// ZELMAR_DESKTOP_TRACE set: every press and every dialog followed is written
// to stderr, to find the step of a walk that went wrong.
void Trace(const QString& what)
{
    if (qEnvironmentVariableIsSet("ZELMAR_DESKTOP_TRACE"))
        std::cerr << qPrintable(what) << std::endl;
}

bool IsPopup(const QWidget* w)
{
    return w->windowType() == Qt::Popup;
}

// Qt's own dialogs are checked where they open, not taken apart.
bool Walkable(const QWidget* dialog)
{
    return !qobject_cast<const QMessageBox*>(dialog) && !qobject_cast<const QFileDialog*>(dialog)
           && !qobject_cast<const QColorDialog*>(dialog) && !qobject_cast<const QInputDialog*>(dialog)
           && !qobject_cast<const QFontDialog*>(dialog);
}

// Parts of other controls (tab scrolling, spin arrows, combo boxes) are no
// buttons of their own.
bool Pressable(const QAbstractButton* button)
{
    for (const char* part : {"QTabBar", "QAbstractSpinBox", "QComboBox", "QScrollBar", "QMenu"})
        if (InsideOf(button, part))
            return false;
    return true;
}

// A class of the program's own, not one of Qt's.
bool OwnClass(const QMetaObject* meta)
{
    return !QString::fromLatin1(meta->className()).startsWith(QLatin1Char('Q'));
}

// A control of the program's own classes that reacts to a double click (a
// signal of its class or of one of the program's classes it is made from).
bool TakesDoubleClicks(const QWidget* w)
{
    for (const QMetaObject* meta = w->metaObject(); meta && OwnClass(meta); meta = meta->superClass())
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name().contains("DoubleClicked"))
                return true;
        }
    return false;
}

// A control that offers a context menu of the program's: one that asks for
// it by signal, or one of the program's own classes that handles the
// operator's right click itself (Qt's own editors offer only Qt's menus).
bool OffersContextMenu(const QWidget* w)
{
    return w->contextMenuPolicy() == Qt::CustomContextMenu
           || (w->contextMenuPolicy() == Qt::DefaultContextMenu && OwnClass(w->metaObject()));
}

void SendDoubleClick(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
}

void AskContextMenu(QWidget* w)
{
    // A scroll area takes the operator's right click on its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    QWidget* target = area ? area->viewport() : w;
    const QPoint at(target->width() * 3 / 4, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

// Shows the control first when it lies on a page of a tab widget the
// operator has not opened.
bool Shown(QWidget* control)
{
    if (control && !control->isVisible())
        Reveal(control);
    return control && control->isVisible() && control->isEnabled();
}

} // namespace

// Looks for the modal dialogs and popup menus that open while it lives (a
// press's, also inside the event loops of the dialogs the press opens) and
// has the walk follow each. What opens while one is followed is followed by
// a watch of its own.
class DesktopWalk::Watch {
public:
    // followLast: what opens counts as coming from the window of the walk's last press.
    Watch(DesktopWalk& walk, QWidget* origin, bool followLast = false)
        : walk_(walk), origin_(origin), followLast_(followLast), popupBefore_(QApplication::activePopupWidget())
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                modalBefore_ << w;
        walk_.watches_.push_back(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(WatchIntervalMs);
    }
    ~Watch() { std::erase(walk_.watches_, this); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Only the newest watch looks: what opens belongs to the step the walk
    // is in now, not to one it is in the middle of further out.
    void Look()
    {
        if (busy_ || walk_.watches_.back() != this)
            return;
        busy_ = true;
        QWidget* origin = followLast_ ? walk_.lastOrigin_.data() : origin_.data();
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* popup = QApplication::activePopupWidget();
        // One watch follows each dialog and menu: the others, asleep in the
        // event loops below it, leave it alone.
        if (modal && modal->isVisible() && !modalBefore_.contains(modal) && modal != handled_
            && !walk_.following_.contains(modal)) {
            Trace(QStringLiteral("dialog ") + Describe(modal) + QStringLiteral(" from ") + Describe(origin));
            Watch inner(walk_, origin);
            walk_.HandleModal(handled_ = modal, origin);
        } else if (popup && popup->isVisible() && popup != popupBefore_ && !walk_.following_.contains(popup)) {
            Watch inner(walk_, origin);
            walk_.HandlePopup(popup, origin);
        }
        busy_ = false;
    }

private:
    DesktopWalk& walk_;
    QPointer<QWidget> origin_;
    bool followLast_;
    QPointer<QWidget> popupBefore_;
    QList<QPointer<QWidget>> modalBefore_;
    QPointer<QWidget> handled_;
    QTimer timer_;
    bool busy_ = false;
};

// A dialog or menu is followed while the object lives.
class DesktopWalk::Following {
public:
    Following(DesktopWalk& walk, QWidget* window) : walk_(walk), window_(window) { walk_.following_ << window_; }
    ~Following() { walk_.following_.removeAll(window_); }
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;

private:
    DesktopWalk& walk_;
    QPointer<QWidget> window_;
};

DesktopWalk::DesktopWalk(const QString& look, const QString& shotsFolder) : look_(look), shotsFolder_(shotsFolder)
{}

DesktopWalk::~DesktopWalk() = default;

bool DesktopWalk::Ready() const
{
    return desktop_.Open() && desktop_.ManagerRunning();
}

QString DesktopWalk::Describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(start)");
    if (const auto* box = qobject_cast<const QMessageBox*>(w))
        return QStringLiteral("box \"%1\"").arg(box->text().left(60));
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* menu = qobject_cast<const QMenu*>(w))
        return QStringLiteral("menu %1 \"%2\"").arg(name, menu->title());
    if (!w->windowTitle().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(w->windowTitle());
    return name;
}

std::vector<QPointer<QWidget>> DesktopWalk::VisibleWindows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && !IsPopup(w) && w->windowType() != Qt::ToolTip
            && w->windowType() != Qt::SplashScreen)
            windows.emplace_back(w);
    return windows;
}

bool DesktopWalk::Watched(const std::function<bool()>& act)
{
    Watch watch(*this, nullptr, true);
    return act();
}

void DesktopWalk::Run()
{
    const std::vector<QPointer<QWidget>> shown = VisibleWindows();
    for (const QPointer<QWidget>& window : shown)
        if (window)
            Check(window, nullptr, false);
    for (const QPointer<QWidget>& window : shown)
        if (window && window->isVisible())
            Walk(window);
}

void DesktopWalk::Fault(const QWidget* origin, const QWidget* window, const QString& what)
{
    faults_ << QStringLiteral("[%1] %2 (from %3): %4").arg(look_, Describe(window), Describe(origin), what);
}

bool DesktopWalk::WaitFor(const std::function<bool()>& done, QWidget* origin)
{
    Watch watch(*this, origin);
    return RunEventsUntil(done, ManagerLimitMs);
}

bool DesktopWalk::WaitExposed(QWidget* w)
{
    const QPointer<QWidget> window(w);
    return WaitFor(
               [&] {
                   return !window || !window->isVisible()
                          || (window->windowHandle() && window->windowHandle()->isExposed());
               },
               window)
           && window && window->isVisible();
}

bool DesktopWalk::WaitManaged(QWidget* w)
{
    const QPointer<QWidget> window(w);
    bool stacked = false;
    std::optional<QRect> inside;
    std::optional<QRect> frame;
    const bool settled = WaitFor(
        [&] {
            if (!window || !window->isVisible())
                return true;
            // Asked afresh: a change of the window's flags makes a new native window.
            const unsigned long id = window->internalWinId();
            const std::vector<unsigned long> order = desktop_.Stacking();
            stacked = std::find(order.begin(), order.end(), id) != order.end();
            inside = desktop_.Inside(id);
            frame = desktop_.Frame(id);
            return stacked && frame && inside == window->geometry() && window->windowHandle()->isExposed();
        },
        w);
    if (!settled && window) {
        const QRect placed = window->geometry();
        Fault(nullptr, window,
              QStringLiteral("the window manager never showed it where the program placed it (%1stacked, "
                             "%2framed, at %3,%4 %5x%6, placed at %7,%8 %9x%10)")
                  .arg(stacked ? "" : "not ")
                  .arg(frame ? "" : "not ")
                  .arg(inside ? inside->x() : -1)
                  .arg(inside ? inside->y() : -1)
                  .arg(inside ? inside->width() : -1)
                  .arg(inside ? inside->height() : -1)
                  .arg(placed.x())
                  .arg(placed.y())
                  .arg(placed.width())
                  .arg(placed.height()));
    }
    return settled && window && window->isVisible();
}

QWidget* DesktopWalk::WidgetOf(unsigned long id) const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == id)
            return w;
    return nullptr;
}

bool DesktopWalk::StaysOnTop(const QWidget* w) const
{
    return (w->windowFlags() & Qt::WindowStaysOnTopHint) || desktop_.KeptAbove(w->internalWinId());
}

// Another window stacked above this one may cover it only when it stays on
// top while this one is an ordinary window; a dialog or box that waits for
// the operator must stand whole above everything.
QStringList DesktopWalk::StackingFaults(const QWidget* w, const QWidget* origin, const QRect& frame) const
{
    QStringList faults;
    const std::vector<unsigned long> order = desktop_.Stacking();
    const auto at = std::find(order.begin(), order.end(), w->internalWinId());
    const bool waits = w->isModal() || QApplication::activeModalWidget() == w;
    const bool ordinary = !waits && !StaysOnTop(w);
    if (origin && !IsPopup(origin) && origin->isVisible()) {
        const auto from = std::find(order.begin(), order.end(), origin->internalWinId());
        if (from != order.end() && at < from && !(ordinary && StaysOnTop(origin)))
            faults << QStringLiteral("is stacked under the window it came from");
    }
    for (auto above = at + 1; above < order.end(); ++above) {
        const std::optional<QRect> other = desktop_.Frame(*above);
        const QWidget* covering = WidgetOf(*above);
        if (!other || !other->intersects(frame))
            continue;
        if (ordinary && covering && StaysOnTop(covering))
            continue;
        faults << QStringLiteral("is covered by %1").arg(Describe(covering));
    }
    return faults;
}

// The window manager raises a window after it maps it, as its events come in:
// the stacking counts once it has settled (or the manager's time is up).
void DesktopWalk::CheckStacking(QWidget* w, QWidget* origin, const QRect& frame)
{
    const QPointer<QWidget> window(w);
    const QPointer<QWidget> from(origin);
    QStringList faults;
    WaitFor(
        [&] {
            faults = window && window->isVisible() ? StackingFaults(window, from, frame) : QStringList();
            return faults.isEmpty();
        },
        origin);
    for (const QString& fault : std::as_const(faults))
        Fault(from, window, fault);
}

// A message box opens over the window it belongs to, wherever that window
// stands (one away from it, over another corner of the screen, goes
// unnoticed or hides other controls). The program's own dialogs, made once,
// keep places of their own.
void DesktopWalk::CheckPlacement(QWidget* w, QWidget* origin, const QRect& frame)
{
    if (!qobject_cast<QMessageBox*>(w))
        return;
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (!owner && w->windowHandle() && w->windowHandle()->transientParent())
        owner = WidgetOf(w->windowHandle()->transientParent()->winId());
    if (!owner || IsPopup(owner) || !owner->isVisible() || owner->isMinimized())
        return;
    const std::optional<QRect> ownerFrame = desktop_.Frame(owner->internalWinId());
    if (ownerFrame && !ownerFrame->intersects(frame))
        Fault(origin, w,
              QStringLiteral("opens at %1,%2, away from %3 at %4,%5 %6x%7")
                  .arg(frame.x())
                  .arg(frame.y())
                  .arg(Describe(owner))
                  .arg(ownerFrame->x())
                  .arg(ownerFrame->y())
                  .arg(ownerFrame->width())
                  .arg(ownerFrame->height()));
}

// A window a press opened must also stand on top; one that was there
// already, or that a press moved, only on the screen with its texts whole.
void DesktopWalk::Check(QWidget* w, QWidget* origin, bool opened)
{
    const QString key = Describe(w) + QStringLiteral(" <- ") + Describe(origin);
    if (checked_.contains(key))
        return;
    checked_.insert(key);
    QRect frame;
    if (IsPopup(w)) {
        if (!WaitExposed(w))
            return;
        frame = w->frameGeometry();
    } else {
        if (!WaitManaged(w))
            return;
        frame = desktop_.Frame(w->internalWinId()).value_or(QRect());
        if (opened)
            CheckStacking(w, origin, frame);
        CheckPlacement(w, origin, frame);
    }
    const QRect screen = desktop_.Screen();
    if (!screen.contains(frame))
        Fault(origin, w,
              QStringLiteral("lies off the screen: %1,%2 %3x%4 on a %5x%6 screen")
                  .arg(frame.x())
                  .arg(frame.y())
                  .arg(frame.width())
                  .arg(frame.height())
                  .arg(screen.width())
                  .arg(screen.height()));
    for (const QString& cut : CutTexts(w))
        Fault(origin, w, cut);
    CheckContrast(w, origin);
    Shoot(w, origin);
}

void DesktopWalk::CheckContrast(QWidget* window, const QWidget* origin, const QString& when)
{
    for (const QString& fault : UnreadableTexts(window, textFinder_)) {
        const QString what = when.isEmpty() ? fault : when + QStringLiteral(": ") + fault;
        if (!unreadable_.contains(Describe(window) + what)) {
            unreadable_.insert(Describe(window) + what);
            Fault(origin, window, what);
        }
    }
}

void DesktopWalk::Shoot(QWidget* w, const QWidget* origin)
{
    Shoot(w, QStringLiteral("from ") + Describe(origin));
}

void DesktopWalk::Shoot(QWidget* w, const QString& what)
{
    // Drawn now, so the picture shows it as the operator sees it.
    w->repaint();
    QCoreApplication::processEvents();
    QString name = QStringLiteral("%1 %2 %3").arg(++shots_, 3, 10, QLatin1Char('0')).arg(Describe(w), what);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("_"));
    constexpr int NameLength = 120;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(shotsFolder_ + QLatin1Char('/') + name.left(NameLength) + QStringLiteral(".png"));
}

void DesktopWalk::Activate(QWidget* window)
{
    if (!window || IsPopup(window) || !window->isVisible() || QApplication::activeWindow() == window)
        return;
    // Under an open dialog only the dialog takes clicks.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    window->activateWindow();
    const QPointer<QWidget> target(window);
    RunEventsUntil([target] { return !target || QApplication::activeWindow() == target; }, ActivationLimitMs);
}

std::vector<DesktopWalk::Press> DesktopWalk::PressesOf(QWidget* window)
{
    std::vector<Press> presses;
    const QString prefix = Describe(window) + QLatin1Char('/');
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !Pressable(b))
            continue;
        const QPointer<QAbstractButton> button(b);
        presses.push_back({prefix + ControlName(b), [button] {
                               if (!Shown(button))
                                   return false;
                               button->click();
                               return true;
                           }});
    }
    for (QMenuBar* b : window->findChildren<QMenuBar*>()) {
        const QPointer<QMenuBar> bar(b);
        for (QAction* a : b->actions()) {
            const QPointer<QAction> item(a);
            if (a->menu())
                presses.push_back({prefix + a->text(), [bar, item] {
                                       if (!bar || !item || !item->isEnabled())
                                           return false;
                                       bar->setActiveAction(item);
                                       return true;
                                   }});
        }
    }
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window)
            continue;
        const QPointer<QWidget> control(c);
        if (OffersContextMenu(c))
            presses.push_back({prefix + ControlName(c) + QStringLiteral(" (context menu)"), [control] {
                                   if (!Shown(control))
                                       return false;
                                   AskContextMenu(control);
                                   return true;
                               }});
        if (TakesDoubleClicks(c))
            presses.push_back({prefix + ControlName(c) + QStringLiteral(" (double click)"), [control] {
                                   if (!Shown(control))
                                       return false;
                                   SendDoubleClick(control);
                                   return true;
                               }});
    }
    return presses;
}

// Each window is walked once: a second channel window of the same kind is
// walked too, under its own name.
void DesktopWalk::Walk(QWidget* window)
{
    const QString key = QString::fromLatin1(window->metaObject()->className()) + window->objectName();
    if (walked_.contains(key))
        return;
    walked_.insert(key);
    const QPointer<QWidget> walked(window);
    for (const Press& press : PressesOf(window)) {
        if (!walked)
            return;
        if (!pressed_.contains(press.name))
            PressAndFollow(press, walked);
    }
}

DesktopWalk::Snapshot DesktopWalk::Take()
{
    Snapshot s;
    s.windows = VisibleWindows();
    for (const QPointer<QWidget>& w : s.windows) {
        s.frames[w.data()] = w->frameGeometry();
        s.places[w.data()] = w->geometry();
    }
    return s;
}

void DesktopWalk::PressAndFollow(const Press& press, QWidget* origin, bool again)
{
    for (;;) {
        Trace(QStringLiteral("press ") + press.name);
        lastOrigin_ = origin;
        PressState state;
        states_.push_back(&state);
        const Snapshot before = Take();
        bool pressed = false;
        {
            Watch watch(*this, origin);
            Activate(origin);
            const QStringList running = ChildProcesses();
            pressed = press.act();
            QCoreApplication::processEvents();
            // A program the press started (the desktop's opener) is waited
            // for: the box that says it could not open belongs to this
            // press, and it raises its window with it. Come during a later
            // press, it stacked that press's window under its own.
            RunEventsUntil(
                [&] {
                    const QStringList now = ChildProcesses();
                    return std::all_of(now.begin(), now.end(),
                                       [&](const QString& child) { return running.contains(child); });
                },
                StartedProgramLimitMs);
            watch.Look();
        }
        states_.pop_back();
        if (!pressed)
            return;
        pressed_.insert(press.name);
        const bool moved = FollowWindows(before, origin);
        for (const QPointer<QAction>& item : std::as_const(state.items))
            if (item)
                PressAndFollow({press.name + QStringLiteral(" > ") + WithoutMnemonics(item->text()),
                                [item] {
                                    if (!item || !item->isEnabled())
                                        return false;
                                    item->trigger();
                                    return true;
                                }},
                               origin);
        // What a toggle brought out (the clock's options) is walked, then
        // the toggle is undone.
        if (moved && again) {
            if (origin)
                for (const Press& shown : PressesOf(origin))
                    if (!pressed_.contains(shown.name))
                        PressAndFollow(shown, origin);
            PressAndFollow(press, origin, false);
            return;
        }
        if (!state.reopen)
            return;
    }
}

// True when a window that stayed shown moved or changed its size.
bool DesktopWalk::FollowWindows(const Snapshot& before, QWidget* origin)
{
    const Snapshot after = Take();
    bool moved = false;
    for (const QPointer<QWidget>& w : after.windows) {
        if (!w)
            continue;
        const auto was = before.frames.find(w.data());
        if (was == before.frames.end()) {
            Check(w, origin);
            if (w && w->isVisible())
                Walk(w);
            if (w)
                w->hide();
        } else if (was->second != w->frameGeometry()) {
            moved = true;
            // Checked again where the press put it.
            checked_.remove(Describe(w) + QStringLiteral(" <- ") + Describe(origin));
            Check(w, origin, false);
        }
    }
    // Shown again where they were, and waited for there, so the next step
    // never meets one on its way back.
    for (const QPointer<QWidget>& w : before.windows) {
        if (!w || (w->isVisible() && !w->isMinimized()))
            continue;
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->setGeometry(before.places.at(w.data()));
        w->show();
        WaitManaged(w);
    }
    return moved;
}

// A dialog of the program is walked control by control; one that a control
// closes is opened again by the same press for the controls after it.
void DesktopWalk::HandleModal(QWidget* modal, QWidget* origin)
{
    const QPointer<QWidget> dialog(modal);
    Following following(*this, modal);
    Check(modal, origin);
    if (dialog && Walkable(dialog)) {
        int& next = resume_[Describe(dialog)];
        const std::vector<Press> presses = PressesOf(dialog);
        while (next >= 0 && size_t(next) < presses.size()) {
            PressAndFollow(presses[size_t(next++)], dialog);
            if (!dialog || !dialog->isVisible()) {
                if (!states_.empty())
                    states_.back()->reopen = size_t(next) < presses.size();
                return;
            }
        }
        next = -1;
    }
    Close(dialog);
}

void DesktopWalk::Close(QWidget* modal)
{
    if (!modal || !modal->isVisible())
        return;
    // A box closes with its escape answer ("No" for a question).
    if (qobject_cast<QMessageBox*>(modal))
        modal->close();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    if (modal->isVisible()) {
        Fault(nullptr, modal, QStringLiteral("does not close when asked to"));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        modal->hide();
    }
}

// A popup menu is checked where it opens, with its submenus, then closed;
// its items are chosen one by one after the press.
void DesktopWalk::HandlePopup(QWidget* popup, QWidget* origin)
{
    Following following(*this, popup);
    if (auto* menu = qobject_cast<QMenu*>(popup))
        CheckMenu(menu, origin);
    while (QWidget* open = QApplication::activePopupWidget())
        open->close();
}

void DesktopWalk::CheckMenu(QMenu* menu, QWidget* origin)
{
    Check(menu, origin);
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator() || qobject_cast<QWidgetAction*>(a))
            continue;
        if (QMenu* sub = a->menu()) {
            menu->setActiveAction(a);
            // A submenu that has nothing to offer does not open.
            QCoreApplication::processEvents();
            if (sub->isVisible())
                CheckMenu(sub, menu);
            continue;
        }
        if (!states_.empty() && !states_.back()->items.contains(a))
            states_.back()->items << a;
    }
}
