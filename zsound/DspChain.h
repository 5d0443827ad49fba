#pragma once

#include "zsound/Internal.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "zsound/Effect.h"
#include "zsound/zsound.h"

namespace zsound::detail {

// A stream's DSP callbacks and effects: higher priority first, equal priorities in the order they were added.
// Used under the stream's mixing lock.
class DspChain {
public:
    void AddCallback(Handle handle, int priority, DspProc proc, void* user);
    void AddEffect(Handle handle, int priority, std::shared_ptr<Effect> effect);
    bool Remove(Handle handle);
    bool Empty() const { return entries_.empty(); }
    // Runs the chain; stops early when `stillAlive` turns false (a callback freed the stream).
    void Run(Handle channel, float* stereo, size_t frames, uint32_t rate, const bool& stillAlive);

private:
    struct Entry {
        Handle handle = 0;
        int priority = 0;
        uint64_t order = 0;
        DspProc proc = nullptr;
        void* user = nullptr;
        std::shared_ptr<Effect> effect;
    };
    void Insert(Entry entry);

    std::vector<Entry> entries_;
    std::vector<Handle> order_; // reused, so the mixer does not allocate per block
    uint64_t nextOrder_ = 0;
};

} // namespace zsound::detail
