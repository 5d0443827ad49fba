#pragma once

#include <QDateTime>

// The date and time of the wall clock, as the station lives it: the scheduler
// sends programs on its minutes, the clock plays the hour signal on its hours,
// jingles and the log go by it. It comes from a source so that tests run a
// day in seconds and never read or set the machine's clock. Main thread only.
class WallClock {
public:
    virtual ~WallClock() = default;
    // The local date and time now, in the clock's own time zone.
    virtual QDateTime Now() const = 0;
};

// The machine's clock in its local time zone.
class SystemWallClock : public WallClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    static SystemWallClock& Shared();
};

// Time that really passes, beside the wall clock: it goes on at the same pace
// whatever is done to the wall clock, which an operator, a time server or a
// bad answer may set anywhere at any moment. What must not follow such a jump
// (removing the past days' programs) measures with it. Any thread.
class SteadyClock {
public:
    virtual ~SteadyClock() = default;
    // Milliseconds since a fixed moment (the machine's start, or the test's).
    virtual qint64 ElapsedMs() const = 0;
};

// The machine's monotonic clock (it does not count a suspend: it never runs ahead).
class SystemSteadyClock : public SteadyClock {
public:
    qint64 ElapsedMs() const override;
    static SystemSteadyClock& Shared();
};

// Milliseconds from now to the next whole second of the clock, at least 1: a
// one-second tick that acts on wall-clock seconds re-arms itself with this so it
// never drifts past a second it must see.
int MsToNextWholeSecond(const WallClock& clock);
