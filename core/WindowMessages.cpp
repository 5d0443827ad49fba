/*
 * Turns window messages into Qt events for a receiver, either queued for later or delivered at
 * once. A null receiver is ignored, and sending to one reports false.
 */
#include "core/WindowMessages.h"

#include <QCoreApplication>

void PostWindowMessage(QObject* receiver, WindowMessage message, qint64 wParam, qint64 lParam, const QString& text)
{
    if (!receiver)
        return;
    QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam, text));
}

bool SendWindowMessage(QObject* receiver, WindowMessage message, qint64 wParam, qint64 lParam, const QString& text)
{
    if (!receiver)
        return false;
    WindowMessageEvent event(message, wParam, lParam, text);
    return QCoreApplication::sendEvent(receiver, &event);
}
