#pragma once

#include "zsound/Internal.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "zsound/SampleMemory.h"

namespace zsound::detail {

// Decoded float stereo frames between the feeder (writer) and the mixer (reader). The lock is held only to copy.
class SampleRing {
public:
    explicit SampleRing(size_t capacityFrames = 0);
    void SetCapacity(size_t frames); // clears the ring
    size_t Capacity() const;
    size_t Available() const;
    size_t Space() const;
    size_t Write(const float* stereo, size_t frames);
    size_t Read(float* stereo, size_t frames);
    void Clear();

private:
    mutable std::mutex mutex_;
    SampleMemory data_;
    size_t capacity_ = 0;
    size_t readAt_ = 0;
    size_t count_ = 0;
};

} // namespace zsound::detail
