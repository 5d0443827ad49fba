#pragma once

#include "zsound/Internal.h"

#include <cstddef>

namespace zsound::detail {

// Float samples the mixer walks through every period (rings, the played history), zeroed and resident.
//
// A large block (a ring) is aligned to a huge page and takes whole huge pages, and the kernel is asked to back it
// with them: the mixer sleeps between periods, and after a sleep every 4 KiB page it touches costs a page walk,
// which on a virtual machine costs more than mixing the period. Where huge pages are off this is ordinary memory.
// Blocks are faulted in by the thread that makes them and kept for reuse when given back (see the .cpp).
class SampleMemory {
public:
    explicit SampleMemory(size_t floats = 0);
    ~SampleMemory();
    SampleMemory(SampleMemory&& other) noexcept;
    SampleMemory& operator=(SampleMemory&& other) noexcept;
    SampleMemory(const SampleMemory&) = delete;
    SampleMemory& operator=(const SampleMemory&) = delete;

    float* data() { return data_; }
    const float* data() const { return data_; }
    size_t size() const { return size_; }
    float& operator[](size_t i) { return data_[i]; }
    const float& operator[](size_t i) const { return data_[i]; }

private:
    void Release();
    float* data_ = nullptr;
    size_t size_ = 0;
    size_t bytes_ = 0;
};

} // namespace zsound::detail
