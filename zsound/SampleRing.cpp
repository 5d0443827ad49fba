/*
 * A fixed-capacity ring of interleaved stereo frames in which every method takes the one mutex.
 * Write stores only what fits and Read returns only what is there. Each copies in at most two runs
 * around the wrap.
 */
#include "zsound/SampleRing.h"

#include <algorithm>
#include <cstring>

namespace zsound::detail {

SampleRing::SampleRing(size_t capacityFrames)
{
    SetCapacity(capacityFrames);
}

void SampleRing::SetCapacity(size_t frames)
{
    std::lock_guard lock(mutex_);
    // New memory holds none of the old samples, so the read index and count are reset with it.
    data_ = SampleMemory(frames * 2);
    capacity_ = frames;
    readAt_ = 0;
    count_ = 0;
}

size_t SampleRing::Capacity() const
{
    std::lock_guard lock(mutex_);
    return capacity_;
}

size_t SampleRing::Available() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

size_t SampleRing::Space() const
{
    std::lock_guard lock(mutex_);
    return capacity_ - count_;
}

size_t SampleRing::Write(const float* stereo, size_t frames)
{
    std::lock_guard lock(mutex_);
    const size_t take = std::min(frames, capacity_ - count_);
    // The max keeps the modulo defined at capacity 0; there take is 0 and the loop never runs.
    size_t writeAt = (readAt_ + count_) % std::max<size_t>(capacity_, 1);
    for (size_t done = 0; done < take;) {
        const size_t run = std::min(take - done, capacity_ - writeAt);
        std::memcpy(data_.data() + writeAt * 2, stereo + done * 2, run * 2 * sizeof(float));
        done += run;
        writeAt = (writeAt + run) % capacity_;
    }
    count_ += take;
    return take;
}

size_t SampleRing::Read(float* stereo, size_t frames)
{
    std::lock_guard lock(mutex_);
    // Asking for more than is stored returns the stored count, 0 on an empty ring.
    const size_t take = std::min(frames, count_);
    for (size_t done = 0; done < take;) {
        const size_t run = std::min(take - done, capacity_ - readAt_);
        std::memcpy(stereo + done * 2, data_.data() + readAt_ * 2, run * 2 * sizeof(float));
        done += run;
        readAt_ = (readAt_ + run) % capacity_;
    }
    count_ -= take;
    return take;
}

// No memory is freed or zeroed: only the indices reset, and old samples are overwritten by later
// writes.
void SampleRing::Clear()
{
    std::lock_guard lock(mutex_);
    readAt_ = 0;
    count_ = 0;
}

} // namespace zsound::detail
