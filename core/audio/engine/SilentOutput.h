#pragma once

#include "core/audio/engine/Internal.h"

#include <chrono>

#include "core/audio/engine/OutputBackend.h"

namespace zsound::detail {

// The "No sound" device: takes periods at the pace of the monotonic clock and drops them.
class SilentOutput : public OutputBackend {
public:
    bool Open(uint32_t rate, uint32_t periodFrames, int& error) override;
    void Write(const float* stereo, uint32_t frames) override;
    void Close() override {}
    bool MayIdle() const override { return true; }
    void Resume() override; // the clock starts afresh: nothing is owed for the time asleep

private:
    uint32_t rate_ = 44100;
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace zsound::detail
