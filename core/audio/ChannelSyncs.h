#pragma once

#include "core/audio/uxBass.h"

#include <QObject>

// The syncs that move a player on. Their callbacks run on the sound engine's
// thread and only ever post WM_PLAYNEXT to the receiver registered for the
// slot (the channel or pre-listen player); the crossfade callback first starts
// the fade of the ending stream. They act on the stream the engine names, so
// a sync that fires while the slot already plays something else cannot touch
// the new item.

// The object that handles WM_PLAYNEXT for the slot; nullptr unregisters it.
// A receiver must unregister itself before it is destroyed.
void SetChannelReceiver(int slot, QObject* receiver);
QObject* ChannelReceiver(int slot);

// The number of entries of the slot's list; the crossfade of the last entry
// does not move on. Until a channel tells it, every crossfade moves on.
void SetChannelEntryCount(int slot, int count);
// Crossfade switch and fade interval of the slot, as the crossfade callback
// uses them when it fires. ChannelAddCrossfadeSync takes them from the options.
void SetChannelFadeSettings(int slot, bool crossfadeEnabled, int fadeIntervalMs);

// The callbacks (user value: the slot's target, as the Add routines pass it).
void EndSyncProc(SyncHandle sync, StreamHandle stream, std::uintptr_t data, void* user);
void CrossfadeSyncProc(SyncHandle sync, StreamHandle stream, std::uintptr_t data, void* user);
void FadeSyncProc(SyncHandle sync, StreamHandle stream, std::uintptr_t data, void* user);
// The user value the Add routines pass for a slot.
void* ChannelSyncUser(int slot);

// A one-time end sync on the slot's current stream: the player moves on when it ends.
SyncHandle ChannelAddEndSync(int slot);
// A one-time position sync half a crossfade interval before the end of the
// slot's current stream: the stream fades out over the fade interval and the
// player moves on. A stream shorter than that fires at once.
SyncHandle ChannelAddCrossfadeSync(int slot, int crossfadeIntervalSeconds);
// A slide sync: when the current volume slide ends the stream is stopped for good and the player moves on.
SyncHandle ChannelAddFadeSync(int slot);
// Fades the current stream out over fadeIntervalMs and moves on when the fade
// ends. Its end and crossfade syncs are removed first, so the fading item can
// not move the player on a second time; both handles are set to 0.
SyncHandle ChannelFadeOut(int slot, int fadeIntervalMs, SyncHandle& endSync, SyncHandle& crossfadeSync);
