/*
 * Minimises a group of windows together and restores them as one. Minimise keeps each window it
 * minimised in windows_ as a guarded pointer and puts an event filter on it. The first state
 * change that shows one of them un-minimised calls BringBack, which restores the rest and clears
 * the list. Minimise first restores any earlier group, so only one group is held at a time.
 */
#include "shell/WindowsMinimisedTogether.h"

#include <QEvent>
#include <QWidget>
#include <utility>

void WindowsMinimisedTogether::Minimise(const QList<QWidget*>& windows)
{
    BringBack();
    for (QWidget* window : windows) {
        // Hidden and already-minimised windows stay out of the group, so a later restore never
        // shows a window that was hidden.
        if (!window->isVisible() || window->isMinimized())
            continue;
        windows_ << window;
        window->showMinimized();
    }
    // Watched only once all are down: no window's own minimising reads as a return.
    for (const QPointer<QWidget>& window : std::as_const(windows_))
        window->installEventFilter(this);
}

QList<QWidget*> WindowsMinimisedTogether::Minimised() const
{
    QList<QWidget*> minimised;
    for (const QPointer<QWidget>& window : windows_)
        if (window && window->isMinimized())
            minimised << window;
    return minimised;
}

bool WindowsMinimisedTogether::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isVisible() && !window->isMinimized())
            BringBack(window);
    }
    return QObject::eventFilter(watched, event);
}

void WindowsMinimisedTogether::BringBack(QWidget* broughtBack)
{
    // The list is emptied before any window is restored, and each filter is removed before its
    // window's state changes; a nested call therefore finds nothing to restore.
    const QList<QPointer<QWidget>> windows = std::exchange(windows_, {});
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        window->removeEventFilter(this);
        if (window->isMinimized()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
        }
    }
    if (broughtBack) {
        broughtBack->raise();
        broughtBack->activateWindow();
    }
}
