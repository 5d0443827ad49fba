#pragma once

#include <QObject>
#include <initializer_list>

class QSocketNotifier;

// Ends the event loop cleanly when the process is told to stop (SIGTERM from a
// session's end or a service manager, SIGINT, SIGHUP), so the log is closed as
// after a normal close. The handler only writes a byte into a pipe; the event
// loop reads it and quits.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~QuitOnSignals() override;

    // True once a signal came. A signal during the start-up (before the event
    // loop runs) cannot end the loop; the start-up asks this before entering it.
    bool Requested() const { return requested_; }

private:
    void Quit();

    QSocketNotifier* notifier_ = nullptr;
    bool requested_ = false;
};
