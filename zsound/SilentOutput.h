#pragma once

#include "zsound/Internal.h"

#include <chrono>

#include "zsound/OutputBackend.h"

namespace zsound::detail {

// The "No sound" device: takes periods at the pace of the monotonic clock and drops them.
//
// Like a sound card it holds a little: the mixer runs up to kAhead in front of the clock and then sleeps until only
// kLeft of that is left, so it wakes a few times per kAhead instead of once per period. A wake-up costs far more
// than mixing a period (on a virtual machine every page touched after a sleep misses the TLB), and on this device
// nothing is heard, so the only trace of the lead is positions running that much ahead of the clock. Syncs and
// slides still land on their frame: the mixer cuts periods at events whatever the pace.
class SilentOutput : public OutputBackend {
public:
    bool Open(uint32_t rate, uint32_t periodFrames, int& error) override;
    void Write(const float* stereo, uint32_t frames) override;
    void Close() override {}
    bool MayIdle() const override { return true; }
    // Nothing is heard: a late mixer only catches up with the clock afterwards, unnoticed within a quarter second.
    double SlackSeconds() const override { return 0.25; }
    static constexpr std::chrono::milliseconds kAhead{50};
    static constexpr std::chrono::milliseconds kLeft{10};
    void Resume() override; // the clock starts afresh: nothing is owed for the time asleep

private:
    uint32_t rate_ = 44100;
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace zsound::detail
