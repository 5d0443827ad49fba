#pragma once

#include "zsound/Internal.h"

#include <pthread.h>
#include <sched.h>

namespace zsound::detail {

// Real-time priorities keep the sound going while the machine is busy: the mixer above all, the dispatcher of its
// syncs just below it, so a crossfade's callback runs at once although every core is taken, and the feeder below
// them, so a ring is refilled before it runs dry (it decodes in short rounds a few times a second). Without the
// right to them (no CAP_SYS_NICE, no rtprio limit) the threads run at normal priority, fine on an idle machine.
constexpr int kMixerPriority = 10;
constexpr int kDispatcherPriority = 9;
constexpr int kFeederPriority = 8;

inline void SetRealTimePriority(int priority)
{
    sched_param parameter{};
    parameter.sched_priority = priority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter);
}

} // namespace zsound::detail
