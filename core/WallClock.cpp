/*
 * Puts the machine's clocks behind the WallClock and SteadyClock interfaces, each clock kept as
 * one function-local static.
 */
#include "core/WallClock.h"

#include <chrono>

SystemWallClock& SystemWallClock::Shared()
{
    static SystemWallClock clock;
    return clock;
}

qint64 SystemSteadyClock::ElapsedMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SystemSteadyClock& SystemSteadyClock::Shared()
{
    static SystemSteadyClock clock;
    return clock;
}

int MsToNextWholeSecond(const WallClock& clock)
{
    const int intoSecond = clock.Now().time().msec();
    // At 250 ms into a second this gives 750; at 0 ms it gives 1000, never 0.
    return 1000 - intoSecond;
}
