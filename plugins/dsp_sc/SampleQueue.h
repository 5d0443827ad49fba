#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

// A bounded single-producer, single-consumer queue of float samples. The producer (the audio mixer thread) never
// blocks or allocates: what does not fit is dropped and counted. The consumer is the sender's thread.
class SampleQueue {
public:
    explicit SampleQueue(std::size_t capacity);

    // Producer: appends up to `count` samples; returns how many went in.
    std::size_t Push(const float* samples, std::size_t count);
    // Consumer: takes up to `count` samples; returns how many came out.
    std::size_t Pop(float* samples, std::size_t count);
    std::size_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::vector<float> buffer_;
    std::size_t mask_;
    std::atomic<std::size_t> head_{0}; // next write, producer's
    std::atomic<std::size_t> tail_{0}; // next read, consumer's
    std::atomic<std::size_t> dropped_{0};
};
