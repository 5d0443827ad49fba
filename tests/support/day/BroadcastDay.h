#pragma once

#include "tests/support/day/DayReport.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace day {

struct DaySettings {
    quint32 seed = 20260310;
    qint64 lengthMs = 3600 * 1000;
    // The lowest heap in use from here over as long again, and over as long at the end of the day: the end must
    // not be higher.
    qint64 memoryReferenceMs = 600 * 1000;
    // The station clock when the day begins.
    QDateTime start;
    // Receives every operator action and every log line with the simulated time, to follow a fault to its cause.
    std::function<void(const QString&)> trace;
};

// A broadcast day on the test-driven sound device: the three channels, the
// scheduler with a program at fixed minutes of every hour, and an operator
// acting at random moments of a seed's own, all the real objects over the
// sound engine's test mode, a clock and timers the day moves itself, an
// in-memory card mixer and a small internet station on 127.0.0.1. The day
// runs period by period (10 ms of sound each) as fast as the machine allows,
// and checks all along: no channel that should be on air is silent for more
// than a period; every file entry is started, passed over with its line or
// taken out by the operator, and none plays twice in one pass; every
// hand-over starts within a period of its sync; every program goes out once,
// on its minute, where it was sent; no memory growth and no thread left
// behind at the end.
//
// Run it from the main thread of a Qt application, one day at a time.
class BroadcastDay {
public:
    explicit BroadcastDay(DaySettings settings);
    ~BroadcastDay();
    BroadcastDay(const BroadcastDay&) = delete;
    BroadcastDay& operator=(const BroadcastDay&) = delete;

    DayReport Run();

private:
    struct Parts;
    DaySettings settings_;
};

} // namespace day
