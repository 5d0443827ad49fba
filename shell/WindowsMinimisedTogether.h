#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The program's windows minimised as one: the windows bar's "Minimise" sends
// every shown window to the taskbar together, and the first of them the
// operator brings back (from the taskbar, the window manager or the bar)
// brings the others back with it, so one restore gives the whole program
// back. Main thread only.
class WindowsMinimisedTogether : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Minimises, as one, those of the windows that are shown.
    void Minimise(const QList<QWidget*>& windows);
    // The windows minimised together that are not back yet.
    QList<QWidget*> Minimised() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Restores the others; the window the operator brought back stays in front.
    void BringBack(QWidget* broughtBack = nullptr);

    QList<QPointer<QWidget>> windows_;
};
