#pragma once

#include "zsound/Internal.h"

#include <cstdint>
#include <string>
#include <vector>

#include "zsound/SyncEvent.h"

namespace zsound::detail {

// The syncs set on one stream. Owned by the stream and used under its mixing lock.
class SyncList {
public:
    void Add(Handle handle, uint32_t type, int64_t positionFrame, SyncProc proc, void* user);
    bool Remove(Handle handle);
    bool Empty() const { return entries_.empty(); }

    // Fires the position syncs the position has reached or passed.
    void CheckPosition(int64_t position, Handle channel, SyncEvents& events);
    // After a seek: syncs ahead of the new position can fire again.
    void Rearm(int64_t position);
    // The stream ended: one-time position syncs still waiting, then the end syncs.
    void FireEnd(Handle channel, SyncEvents& events);
    void FireSlide(Handle channel, SyncEvents& events);
    void FireMeta(Handle channel, const std::string& text, SyncEvents& events);
    // Frames until the next position sync from `position`: 0 for one due now, -1 when none is waiting.
    int64_t FramesToNextPosition(int64_t position) const;

private:
    struct Entry {
        Handle handle = 0;
        uint32_t type = 0;
        bool once = false;
        int64_t frame = 0;
        SyncProc proc = nullptr;
        void* user = nullptr;
        bool passed = false;
    };
    void Fire(Entry& entry, Handle channel, SyncEvents& events);
    void FireType(uint32_t type, Handle channel, SyncEvents& events);
    void DropFiredOnce();

    std::vector<Entry> entries_;
};

} // namespace zsound::detail
