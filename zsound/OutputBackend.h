#pragma once

#include "zsound/Internal.h"

#include <cstdint>

namespace zsound::detail {

// Where a device's mixed periods go. Write blocks until the output can take the period, which paces the mixer.
class OutputBackend {
public:
    virtual ~OutputBackend() = default;
    virtual bool Open(uint32_t rate, uint32_t periodFrames, int& error) = 0;
    virtual void Write(const float* stereo, uint32_t frames) = 0;
    virtual void Close() = 0;
    // True when the output may simply go quiet while nothing plays (no hardware waits for periods): the mixer then
    // sleeps until a stream plays instead of mixing silence. Resume is called before the next period after that.
    virtual bool MayIdle() const { return false; }
    // How long the output plays on from what it holds when the mixer is late: the longest the mixer may wait for
    // a sync callback without a gap in the sound. Valid after Open.
    virtual double SlackSeconds() const = 0;
    virtual void Resume() {}
};

} // namespace zsound::detail
