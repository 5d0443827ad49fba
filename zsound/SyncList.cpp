/*
 * Keeps a stream's syncs in a vector of entries and turns those that come due into SyncEvents
 * appended to the caller's list. Each entry carries a `passed` flag: Fire sets it, and
 * DropFiredOnce then removes the one-time entries that have fired. End, slide and metadata entries
 * have their flag cleared after firing, so they fire again the next time. Position entries stay
 * passed until Rearm clears those ahead of a seek. FramesToNextPosition reports how far away the
 * nearest waiting position sync is.
 */
#include "zsound/SyncList.h"

#include <algorithm>

namespace zsound::detail {

void SyncList::Add(Handle handle, uint32_t type, int64_t positionFrame, SyncProc proc, void* user)
{
    Entry entry;
    entry.handle = handle;
    // SyncOnce is stripped so the type comparisons below match plain Sync* values; it lives on in
    // `once`.
    entry.type = type & ~SyncOnce;
    entry.once = (type & SyncOnce) != 0;
    entry.frame = positionFrame;
    entry.proc = proc;
    entry.user = user;
    entries_.push_back(entry);
}

bool SyncList::Remove(Handle handle)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handle == handle; });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

void SyncList::Fire(Entry& entry, Handle channel, SyncEvents& events)
{
    SyncEvent event;
    event.sync = entry.handle;
    event.channel = channel;
    event.proc = entry.proc;
    event.user = entry.user;
    event.once = entry.once;
    events.push_back(std::move(event));
    entry.passed = true;
}

void SyncList::DropFiredOnce()
{
    std::erase_if(entries_, [](const Entry& e) { return e.once && e.passed; });
}

void SyncList::CheckPosition(int64_t position, Handle channel, SyncEvents& events)
{
    bool fired = false;
    for (Entry& entry : entries_) {
        // A sync fires once the position reaches or passes its frame: a sync at 1000 fires at
        // position 1024, not at 999. A passed entry is skipped until Rearm clears it.
        if (entry.type != SyncPosition || entry.passed || position < entry.frame)
            continue;
        Fire(entry, channel, events);
        fired = true;
    }
    // The vector is only swept when something fired, sparing a pass on every check.
    if (fired)
        DropFiredOnce();
}

void SyncList::Rearm(int64_t position)
{
    // Only syncs strictly ahead are rearmed: after a seek to 500, one at 800 fires again, while
    // those at 500 and 300 stay passed.
    for (Entry& entry : entries_)
        if (entry.type == SyncPosition && entry.frame > position)
            entry.passed = false;
}

void SyncList::FireType(uint32_t type, Handle channel, SyncEvents& events)
{
    // The passed flag is ignored here, so every entry of the type fires on each call.
    for (Entry& entry : entries_)
        if (entry.type == type)
            Fire(entry, channel, events);
}

void SyncList::FireEnd(Handle channel, SyncEvents& events)
{
    // No channel may wait for a position that never comes (a length estimate that was too long).
    for (Entry& entry : entries_)
        if (entry.type == SyncPosition && !entry.passed)
            Fire(entry, channel, events);
    // Waiting position syncs are fired first, so they reach the dispatcher before the end syncs.
    FireType(SyncEnd, channel, events);
    DropFiredOnce();
    // Repeating end syncs fire again when the stream is played once more.
    for (Entry& entry : entries_)
        if (entry.type == SyncEnd)
            entry.passed = false;
}

void SyncList::FireSlide(Handle channel, SyncEvents& events)
{
    FireType(SyncSlide, channel, events);
    DropFiredOnce();
    for (Entry& entry : entries_)
        if (entry.type == SyncSlide)
            entry.passed = false;
}

void SyncList::FireMeta(Handle channel, const std::string& text, SyncEvents& events)
{
    // Only the events this call appends receive the text; earlier ones in the list keep theirs.
    const size_t first = events.size();
    FireType(SyncMeta, channel, events);
    for (size_t i = first; i < events.size(); ++i)
        events[i].text = text;
    DropFiredOnce();
    for (Entry& entry : entries_)
        if (entry.type == SyncMeta)
            entry.passed = false;
}

int64_t SyncList::FramesToNextPosition(int64_t position) const
{
    int64_t best = -1;
    for (const Entry& entry : entries_) {
        if (entry.type != SyncPosition || entry.passed)
            continue;
        // The distance is clamped at 0, so a sync behind the position counts as due now. From
        // 1500, syncs at 1000 and 3000 give 0.
        const int64_t distance = std::max<int64_t>(0, entry.frame - position);
        if (best < 0 || distance < best)
            best = distance;
    }
    return best;
}

} // namespace zsound::detail
