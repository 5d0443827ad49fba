#include "core/audio/ChannelSyncs.h"

#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/uOptions.h"

#include <atomic>
#include <climits>
#include <mutex>

namespace {

constexpr int SecondsToMs = 1000;
constexpr int DefaultFadeIntervalMs = 5000;

// What a slot's sync callbacks need, readable from the engine's thread.
struct SlotSyncTarget {
    int slot = 0;
    std::mutex receiverLock; // held only while a message is posted or the receiver changes
    QObject* receiver = nullptr;
    std::atomic<int> entryCount{INT_MAX};
    std::atomic<bool> crossfadeEnabled{true};
    std::atomic<int> fadeIntervalMs{DefaultFadeIntervalMs};
};

std::array<SlotSyncTarget, LastSlot + 1>& Targets()
{
    static std::array<SlotSyncTarget, LastSlot + 1> targets;
    static const bool numbered = [] {
        for (int slot = 0; slot <= LastSlot; ++slot)
            targets[slot].slot = slot;
        return true;
    }();
    (void)numbered;
    return targets;
}

SlotSyncTarget* TargetOf(int slot)
{
    return IsValidSlot(slot) ? &Targets()[slot] : nullptr;
}

void PostPlayNext(SlotSyncTarget& target)
{
    std::lock_guard<std::mutex> lock(target.receiverLock);
    PostWindowMessage(target.receiver, WM_PLAYNEXT);
}

bool IsLastEntry(const SlotSyncTarget& target)
{
    return Channels[target.slot].ItemIndex >= target.entryCount - 1;
}

} // namespace

void SetChannelReceiver(int slot, QObject* receiver)
{
    SlotSyncTarget* target = TargetOf(slot);
    if (!target)
        return;
    std::lock_guard<std::mutex> lock(target->receiverLock);
    target->receiver = receiver;
}

QObject* ChannelReceiver(int slot)
{
    SlotSyncTarget* target = TargetOf(slot);
    if (!target)
        return nullptr;
    std::lock_guard<std::mutex> lock(target->receiverLock);
    return target->receiver;
}

void SetChannelEntryCount(int slot, int count)
{
    if (SlotSyncTarget* target = TargetOf(slot))
        target->entryCount = count;
}

void SetChannelFadeSettings(int slot, bool crossfadeEnabled, int fadeIntervalMs)
{
    if (SlotSyncTarget* target = TargetOf(slot)) {
        target->crossfadeEnabled = crossfadeEnabled;
        target->fadeIntervalMs = fadeIntervalMs;
    }
}

void* ChannelSyncUser(int slot)
{
    return TargetOf(slot);
}

void EndSyncProc(SyncHandle, StreamHandle, std::uintptr_t, void* user)
{
    if (auto* target = static_cast<SlotSyncTarget*>(user))
        PostPlayNext(*target);
}

void FadeSyncProc(SyncHandle sync, StreamHandle stream, std::uintptr_t, void* user)
{
    // The faded stream is done with: silent, it would still be resumed by a line-in's end, and a later slide of
    // it (the knob, the microphone) would end here once more and move the list on a second time.
    BassChannelRemoveSync(stream, sync);
    BassStreamFree(stream);
    if (auto* target = static_cast<SlotSyncTarget*>(user))
        PostPlayNext(*target);
}

void CrossfadeSyncProc(SyncHandle, StreamHandle stream, std::uintptr_t, void* user)
{
    auto* target = static_cast<SlotSyncTarget*>(user);
    if (!target)
        return;
    if (!target->crossfadeEnabled) {
        // Crossfading was switched off since the item started: it plays to its
        // end and the player moves on then, instead of never.
        if (BassChannelSetSync(stream, BassSyncEnd | BassSyncOnce, 0, EndSyncProc, user) == 0)
            PostPlayNext(*target);
        return;
    }
    BassChannelSlideVolume(stream, 0.0f, static_cast<std::uint32_t>(std::max(target->fadeIntervalMs.load(), 0)));
    if (!IsLastEntry(*target))
        PostPlayNext(*target);
}

SyncHandle ChannelAddEndSync(int slot)
{
    return ChannelAddSync(slot, BassSyncEnd | BassSyncOnce, EndSyncProc, 0, ChannelSyncUser(slot));
}

SyncHandle ChannelAddCrossfadeSync(int slot, int crossfadeIntervalSeconds)
{
    if (slot >= 1 && slot <= ChannelCount)
        SetChannelFadeSettings(slot, Options.CrossfadeEnabled[slot], Options.FadeInterval[slot] * SecondsToMs);
    const std::int64_t position =
        ChannelGetLengthBytes(slot) - ChannelSecondsToBytes(slot, crossfadeIntervalSeconds) / 2;
    return ChannelAddSync(slot, BassSyncPos | BassSyncOnce, CrossfadeSyncProc, position, ChannelSyncUser(slot));
}

SyncHandle ChannelAddFadeSync(int slot)
{
    return ChannelAddSync(slot, BassSyncSlide, FadeSyncProc, 0, ChannelSyncUser(slot));
}

SyncHandle ChannelFadeOut(int slot, int fadeIntervalMs, SyncHandle& endSync, SyncHandle& crossfadeSync)
{
    ChannelRemoveSync(slot, endSync);
    ChannelRemoveSync(slot, crossfadeSync);
    endSync = 0;
    crossfadeSync = 0;
    // The sync is set before the slide starts, so even a slide of 0 ms is seen ending.
    const SyncHandle fadeSync = ChannelAddFadeSync(slot);
    ChannelSlideVolume(slot, 0, fadeIntervalMs);
    return fadeSync;
}
