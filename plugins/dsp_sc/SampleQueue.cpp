/*
 * A single-producer, single-consumer ring of float samples. head_ and tail_ are free-running
 * counters, masked into a buffer whose size is a power of two. Release stores paired with acquire
 * loads make the copied samples visible to the other side.
 */
#include "plugins/dsp_sc/SampleQueue.h"

#include <algorithm>
#include <bit>

// The capacity is rounded up, for example from 1000 to 1024, giving a mask of 1023.
SampleQueue::SampleQueue(std::size_t capacity) : buffer_(std::bit_ceil(capacity)), mask_(buffer_.size() - 1)
{}

std::size_t SampleQueue::Push(const float* samples, std::size_t count)
{
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    // Unsigned subtraction gives the fill level even after the counters wrap.
    const std::size_t space = buffer_.size() - (head - tail);
    const std::size_t n = std::min(space, count);
    for (std::size_t i = 0; i < n; ++i)
        buffer_[(head + i) & mask_] = samples[i];
    head_.store(head + n, std::memory_order_release);
    // Samples that do not fit are dropped and counted, not waited for.
    if (n < count)
        dropped_.fetch_add(count - n, std::memory_order_relaxed);
    return n;
}

std::size_t SampleQueue::Pop(float* samples, std::size_t count)
{
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t n = std::min(head - tail, count);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = buffer_[(tail + i) & mask_];
    tail_.store(tail + n, std::memory_order_release);
    return n;
}
