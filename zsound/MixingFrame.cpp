/*
 * Keeps one frame number per thread, so each mixer thread reads only its own.
 */
#include "zsound/MixingFrame.h"

namespace zsound::detail {

namespace {
thread_local uint64_t mixingFrame = 0;
}

void SetMixingFrame(uint64_t frame)
{
    mixingFrame = frame;
}

uint64_t MixingFrame()
{
    return mixingFrame;
}

} // namespace zsound::detail
