#pragma once

#include "tests/support/ManualTime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace day {

// One thing that went wrong on the air, with what reproduces it: the seed of
// the day and the simulated time.
struct DayFailure {
    qint64 simulatedMs = 0;
    QDateTime clock; // the station clock then
    int channel = 0; // 0: not one channel's
    QString what;
};

// What a whole day measured.
struct DayFigures {
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    qint64 peakRssKb = 0;
    // The lowest heap in use (bytes) in the stretch after the reference time and in the stretch at the end of the
    // day; 0 where the heap cannot be read.
    qint64 heapAtReference = 0;
    qint64 heapAtEnd = 0;
    int threadsBefore = 0;
    int threadsAfter = 0;
    // Transitions measured from their sync position, and the largest error in frames.
    int crossfades = 0;
    int ends = 0;
    int fades = 0;
    std::int64_t largestTransitionError = 0;
    int filesStarted = 0;
    int filesSkipped = 0;
    int entriesDeleted = 0;
    int operatorActions = 0;
    int programsDue = 0;
    int programsSent = 0;
    int lineInEvents = 0;
    int streamEntries = 0;
    // Full hours the day went through, and spoken hours that went on the air.
    int hoursDue = 0;
    int hoursSpoken = 0;
    // Silence on air that the entry itself explains, in seconds: a file's own pauses, a stream that stalled or
    // failed.
    double fileSilenceSeconds = 0;
    double streamSilenceSeconds = 0;
    double onAirSeconds = 0;
};

struct DayReport {
    quint32 seed = 0;
    std::vector<DayFailure> failures;
    DayFigures figures;

    bool Clean() const { return failures.empty(); }
    // The figures, one per line.
    QStringList FigureLines() const;
    // Each failure with the seed and the simulated time that reproduce it.
    QStringList FailureLines() const;
};

// Where the checks report what went wrong, stamped with the simulated time.
class DayFailures {
public:
    DayFailures(const ManualTime& time, std::vector<DayFailure>& sink) : time_(time), sink_(sink) {}
    // channel: 0 when the fault is not one channel's.
    void Add(int channel, const QString& what)
    {
        // A day that goes badly wrong stops listing after a while: the first faults are the ones to mend.
        if (sink_.size() < MaxListed)
            sink_.push_back({time_.Elapsed(), time_.Now(), channel, what});
        ++count_;
    }
    int Count() const { return count_; }

private:
    static constexpr std::size_t MaxListed = 200;
    const ManualTime& time_;
    std::vector<DayFailure>& sink_;
    int count_ = 0;
};

} // namespace day
