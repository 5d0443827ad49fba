/*
 * Shifts the real-time clock by reading it, adding the offset in nanoseconds and setting the sum.
 */
#include "core/SystemClock.h"

#include <cerrno>
#include <ctime>

int ShiftRealTimeClock(qint64 offsetMicroseconds)
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return errno;
    constexpr qint64 NanosecondsPerSecond = 1000000000;
    // For example 100 s and 900000000 ns plus 200000 µs give 101 s and 100000000 ns.
    const qint64 nanoseconds = qint64(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec + offsetMicroseconds * 1000;
    timespec target{};
    target.tv_sec = time_t(nanoseconds / NanosecondsPerSecond);
    target.tv_nsec = long(nanoseconds % NanosecondsPerSecond);
    if (clock_settime(CLOCK_REALTIME, &target) != 0)
        return errno;
    return 0;
}
