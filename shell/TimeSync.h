#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QThread;

// What a time sync came to.
struct TimeSyncResult {
    bool changed = false;     // the clock was set
    bool beyondBound = false; // the server's time was further off than the bound: not taken
    // The server's time minus the PC's, when a good answer came.
    qint64 offsetMicroseconds = 0;
    // Why the clock was not set, in the program's own words for its log.
    QString reason;
};

// Sets the PC clock from a time server. The question, its checks and the
// change of the clock run on a thread of their own, so the windows never wait
// for the network; the result comes back on the thread that owns this object
// (the main thread). The clock is touched only after an answer passed every
// check and lies within the bound: one bad answer must never move the station's
// clock by years.
class TimeSync : public QObject {
    Q_OBJECT
public:
    // Moves the machine's clock by microseconds: 0 when done, else an error number.
    using ClockShifter = std::function<int(qint64 offsetMicroseconds)>;

    explicit TimeSync(QObject* parent = nullptr);
    ~TimeSync() override;

    // Asks host:port (at most timeoutMs) and, on a good answer whose offset is
    // at most maxOffsetSeconds either way, moves the clock with shifter (on the
    // worker thread; null refuses). Done follows. The tag comes back with Done.
    void Start(int tag, const QString& host, int port, int timeoutMs, qint64 maxOffsetSeconds, ClockShifter shifter);

signals:
    void Done(int tag, const TimeSyncResult& result);

private:
    QThread* thread_;
    QObject* worker_;
};
