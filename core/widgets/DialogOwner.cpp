#include "core/widgets/DialogOwner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long a window the window manager is putting on the screen is waited
// for, and how often it is looked at meanwhile.
constexpr int ShownLimitMs = 2000;
constexpr int ShownPollMs = 5;

QWidget* Shown(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* window = widget->window();
    const Qt::WindowType type = window->windowType();
    // A splash closes (and goes) on its own, so nothing may belong to it.
    if (!window->isVisible() || window->isMinimized() || type == Qt::Popup || type == Qt::ToolTip
        || type == Qt::SplashScreen)
        return nullptr;
    return window;
}

} // namespace

QWidget* DialogOwner(QWidget* requester)
{
    if (QWidget* own = Shown(requester))
        return own;
    if (QWidget* modal = Shown(QApplication::activeModalWidget()))
        return modal;
    return Shown(QApplication::activeWindow());
}

void StackOverOwner(QWidget* dialog, QWidget* requester)
{
    if (!dialog || dialog->isVisible())
        return;
    // The flag is set while the dialog is hidden: on a shown window it would
    // re-create the native window.
    if (!(dialog->windowFlags() & Qt::WindowStaysOnTopHint))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QWidget* owner = DialogOwner(requester);
    if (owner == dialog)
        owner = nullptr;
    // A dialog that is a child of its window already belongs to it; one that
    // lives on its own (a window made once at start) is only lent to it.
    if (dialog->parentWidget() && dialog->parentWidget()->window() == owner)
        return;
    dialog->winId();
    if (QWindow* window = dialog->windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

int ExecOver(QDialog* dialog, QWidget* requester)
{
    // A window in its first moments is waited for (it may go meanwhile).
    const QPointer<QWidget> asking(requester);
    WaitUntilShown(DialogOwner(asking));
    StackOverOwner(dialog, asking);
    return dialog->exec();
}

void WaitUntilShown(QWidget* widget)
{
    QWindow* window = widget ? widget->windowHandle() : nullptr;
    if (!window || !widget->isVisible() || window->isExposed())
        return;
    const QPointer<QWindow> watched(window);
    const QDeadlineTimer bound(ShownLimitMs);
    QEventLoop wait;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &wait, [&] {
        if (!watched || watched->isExposed() || bound.hasExpired())
            wait.quit();
    });
    look.start(ShownPollMs);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
