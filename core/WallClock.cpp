#include "core/WallClock.h"

SystemWallClock& SystemWallClock::Shared()
{
    static SystemWallClock clock;
    return clock;
}

int MsToNextWholeSecond(const WallClock& clock)
{
    const int intoSecond = clock.Now().time().msec();
    return 1000 - intoSecond;
}
