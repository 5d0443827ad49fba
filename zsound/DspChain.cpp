/*
 * Keeps a stream's DSP entries sorted by priority. Insert places each new entry after all entries
 * of equal or higher priority. Run calls the entries in that order on one block of interleaved
 * stereo floats.
 */
#include "zsound/DspChain.h"

#include <algorithm>

namespace zsound::detail {

void DspChain::Insert(Entry entry)
{
    entry.order = nextOrder_++;
    // Finds the first entry with strictly lower priority, so a new entry lands after its equals:
    // with priorities 5, 3, 3, a new 3 goes at index 3.
    const auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.priority < entry.priority; });
    entries_.insert(at, std::move(entry));
}

void DspChain::AddCallback(Handle handle, int priority, DspProc proc, void* user)
{
    Entry entry;
    entry.handle = handle;
    entry.priority = priority;
    entry.proc = proc;
    entry.user = user;
    Insert(std::move(entry));
}

void DspChain::AddEffect(Handle handle, int priority, std::shared_ptr<Effect> effect)
{
    Entry entry;
    entry.handle = handle;
    entry.priority = priority;
    entry.effect = std::move(effect);
    Insert(std::move(entry));
}

bool DspChain::Remove(Handle handle)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handle == handle; });
    // An unknown handle changes nothing and returns false.
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

void DspChain::Run(Handle channel, float* stereo, size_t frames, uint32_t rate, const bool& stillAlive)
{
    if (frames == 0)
        return;
    // A callback may remove DSPs (its own included): walk a copy of the handles and look each one up again.
    order_.clear();
    for (const Entry& entry : entries_)
        order_.push_back(entry.handle);
    for (size_t i = 0; i < order_.size(); ++i) {
        const Handle handle = order_[i];
        // Checked before each entry, since the previous callback may have freed the stream.
        if (!stillAlive)
            return;
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handle == handle; });
        // An entry removed by an earlier callback in this run is skipped.
        if (it == entries_.end())
            continue;
        if (it->effect) {
            it->effect->Process(stereo, frames, rate);
        } else if (it->proc) {
            // Copied before the call, because the callback may remove its own entry and invalidate
            // `it`.
            DspProc proc = it->proc;
            void* user = it->user;
            // The length is in bytes, two channels of four-byte floats: 256 frames give 2048.
            proc(handle, channel, stereo, static_cast<uint32_t>(frames * 2 * sizeof(float)), user);
        }
    }
}

} // namespace zsound::detail
