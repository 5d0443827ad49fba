/*
 * Sums blocks that land on the same device frames into sum_ and hands each finished block to the
 * consumer. Add opens a block at the first device frame it sees and adds later blocks into it. The
 * held block goes out when a block starts outside it or at another rate, or on Flush. Flush and
 * Close spin for the busy_ flag, while Add drops its block if the flag is taken. After Close, Add
 * and Flush do nothing.
 */
#include "core/audio/PlayerFeed.h"

#include <algorithm>
#include <thread>

PlayerFeed::PlayerFeed(Consumer consumer) : consumer_(std::move(consumer)), sum_(CapacityFrames * 2, 0.0f)
{}

void PlayerFeed::Add(const float* stereo, std::uint32_t frames, std::uint32_t rate, std::uint64_t deviceFrame)
{
    if (busy_.test_and_set(std::memory_order_acquire))
        return;
    if (open_) {
        // A block past the one being summed (or from another device's count) closes that one.
        if (pending_ && (deviceFrame < start_ || deviceFrame >= start_ + length_ || rate != rate_))
            FlushHeld();
        if (!pending_) {
            pending_ = true;
            start_ = deviceFrame;
            length_ = 0;
            rate_ = rate;
        }
        const std::uint64_t offset = deviceFrame - start_;
        // A block reaching past CapacityFrames from the held block's start goes out unsummed,
        // right after the held one. Example: start 0, a 512-frame block at frame 8000 ends at
        // 8512, beyond 8192.
        if (offset + frames > CapacityFrames) {
            FlushHeld();
            consumer_(stereo, frames, rate);
        } else {
            const auto end = static_cast<std::uint32_t>(offset + frames);
            if (end > length_) {
                // Frames covered for the first time are zeroed before summing, since sum_ still
                // holds samples of earlier blocks.
                std::fill(sum_.begin() + length_ * 2, sum_.begin() + end * 2, 0.0f);
                length_ = end;
            }
            float* into = sum_.data() + offset * 2;
            for (std::uint32_t i = 0; i < frames * 2; ++i)
                into[i] += stereo[i];
        }
    }
    busy_.clear(std::memory_order_release);
}

void PlayerFeed::Flush()
{
    while (busy_.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    if (open_)
        FlushHeld();
    busy_.clear(std::memory_order_release);
}

void PlayerFeed::Close()
{
    while (busy_.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    open_ = false;
    pending_ = false;
    busy_.clear(std::memory_order_release);
}

void PlayerFeed::FlushHeld()
{
    if (pending_ && length_ > 0)
        consumer_(sum_.data(), length_, rate_);
    pending_ = false;
    length_ = 0;
}
