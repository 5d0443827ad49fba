#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// Sums what a player's streams add to their device's mix, block by block, and hands each whole block on: during a
// crossfade the ending and the starting stream reach the consumer as one signal, as the listener hears them.
//
// Thread: Add runs on a mixer thread and never blocks or allocates. Two mixer threads can meet here only for a
// moment after the player changed its device; the later one then drops its block rather than wait. Close runs on
// the main thread; once it returns, the consumer is never called again.
class PlayerFeed {
public:
    // Receives summed blocks of interleaved float stereo. Called on the mixer thread.
    using Consumer = std::function<void(const float* stereo, std::uint32_t frames, std::uint32_t rate)>;

    static constexpr std::uint32_t CapacityFrames = 8192;

    explicit PlayerFeed(Consumer consumer);

    // A stream's block that starts at the device's frame `deviceFrame`.
    void Add(const float* stereo, std::uint32_t frames, std::uint32_t rate, std::uint64_t deviceFrame);
    // Hands on the block being summed (the player has nothing more for it).
    void Flush();
    void Close();

private:
    void FlushHeld();

    Consumer consumer_;
    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    bool open_ = true;
    bool pending_ = false;
    std::uint64_t start_ = 0;
    std::uint32_t length_ = 0;
    std::uint32_t rate_ = 0;
    std::vector<float> sum_;
};
