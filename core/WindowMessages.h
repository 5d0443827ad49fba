#pragma once

#include <QEvent>
#include <QString>

// The program's own window messages. Windows reach each other (and themselves,
// when work must wait for the current event to finish) by posting these as
// events; audio threads only ever post them, with copies of any text.
enum WindowMessage : int {
    WM_PLAYNEXT = 1025,     // a channel moves on to its next entry
    WM_SOSKEY = 1026,       // the hot key: play the first jingle at once
    WM_SKIPLOGIN = 1027,    // the login window goes on without a login
    WM_RECALCTIMES = 1028,  // channel 1 recomputes its times and stops after a hand-over
    WM_STREAMSTATUS = 1029, // a stream's buffering, station, bit rate or title
};

// The system-menu command that makes a window the main one of the layout.
constexpr int SC_SETMAINWINDOW = 0xF400;

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(WindowMessage message, qint64 wParam = 0, qint64 lParam = 0, const QString& text = QString())
        : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), lParam_(lParam), text_(text)
    {}

    WindowMessage Message() const { return static_cast<WindowMessage>(type()); }
    qint64 WParam() const { return wParam_; }
    qint64 LParam() const { return lParam_; }
    const QString& Text() const { return text_; }

private:
    qint64 wParam_;
    qint64 lParam_;
    QString text_;
};

// True for the event types above.
inline bool IsWindowMessage(const QEvent* event)
{
    const int t = event->type();
    return t >= WM_PLAYNEXT && t <= WM_STREAMSTATUS;
}

// Posts (queues) a message to a receiver; safe from any thread.
void PostWindowMessage(QObject* receiver, WindowMessage message, qint64 wParam = 0, qint64 lParam = 0,
                       const QString& text = QString());
// Sends (delivers now) a message; GUI thread only.
bool SendWindowMessage(QObject* receiver, WindowMessage message, qint64 wParam = 0, qint64 lParam = 0,
                       const QString& text = QString());
