#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QThread;

// Sets the PC clock from a time server. The question, its checks and the
// change of the clock run on a thread of their own, so the windows never wait
// for the network; the result comes back on the thread that owns this object
// (the main thread). The clock is touched only after an answer passed every
// check.
class TimeSync : public QObject {
    Q_OBJECT
public:
    // Moves the machine's clock by microseconds: 0 when done, else an error number.
    using ClockShifter = std::function<int(qint64 offsetMicroseconds)>;

    explicit TimeSync(QObject* parent = nullptr);
    ~TimeSync() override;

    // Asks host:port (at most timeoutMs) and, on a good answer, moves the
    // clock with shifter (on the worker thread; null refuses). Done follows.
    // The tag comes back with Done.
    void Start(int tag, const QString& host, int port, int timeoutMs, ClockShifter shifter);

signals:
    // changed: the clock was set; otherwise reason says why not.
    void Done(int tag, bool changed, const QString& reason);

private:
    QThread* thread_;
    QObject* worker_;
};
