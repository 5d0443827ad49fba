#pragma once

#include "core/audio/uxBass.h"

#include <QString>
#include <cstdint>
#include <functional>

// Playing files on a player slot and the per-slot operations. Every routine
// takes the slot number (1 to 4) first and acts on the slot's current stream
// (by the odd/even rule of its item index); the ...Both routines act on both
// of the slot's streams. A slot whose stream is 0, stopped or freed changes
// nothing and reports "not playing", 0 or false.

// Plays a file on the slot's current stream: frees that handle's previous
// stream (the item two before), selects the slot's output device and starts
// the new auto-free stream. The caller sets the volume afterwards. On failure
// errorText is "Can not set output device" or "Can not play the file" and the
// engine's error code tells why (2 missing file, 41 not audio). A CD-track
// path (type code 5, see AudioCD.h) plays the track through the CD reader.
// lengthSeconds: the file's length in whole seconds, 0 on failure.
bool ChannelPlayFile(int slot, const QString& fileName, const QString& title, int pluginHandle, int& lengthSeconds,
                     QString& errorText);
// The same without the start: the caller puts the new stream's volume, syncs
// and effects in place, then starts it with ChannelResume. A stream started
// first may end before its end sync is set (a file of a few samples, a file
// cut short just after its header) and free itself, and then nothing would
// ever move the player on.
bool ChannelOpenFile(int slot, const QString& fileName, const QString& title, int pluginHandle, int& lengthSeconds,
                     QString& errorText);

// The start that playing a file and playing an internet stream share: a
// stream start still under way on the slot is cancelled, the slot's current
// handle's previous stream is freed and the slot's output device (its number
// comes back in device) is selected. False with errorText "Can not set output
// device" for a slot that does not exist or a device that cannot be selected.
bool ClearSlotForNewStream(int slot, int& device, QString& errorText);

// The streaming-server plug-in layer attaches a plug-in (handle 0 or more) to
// each new stream with its song title. Until one is registered, plug-in
// handles are not attached to anything.
using StreamPluginAttacher = std::function<void(int pluginHandle, StreamHandle stream, const QString& title)>;
void SetStreamPluginAttacher(StreamPluginAttacher attacher);
// Attaches the plug-in to the stream with the title when the handle is 0 or more and an attacher is registered.
void AttachStreamPlugin(int pluginHandle, StreamHandle stream, const QString& title);

bool ChannelIsPlaying(int slot);
bool ChannelIsPlayingOrPaused(int slot);
// Stop the current stream (ChannelStopBoth: both streams) for good: the stop frees it, and an internet stream's
// connection and threads go with it. A stream that is only paused keeps them.
bool ChannelHalt(int slot);
bool ChannelStopBoth(int slot);
bool ChannelPause(int slot);
bool ChannelPauseBoth(int slot);
bool ChannelResume(int slot);
bool ChannelResumeBoth(int slot);
// Volume in percent, clamped to 0..100.
bool ChannelSetVolume(int slot, int percent);
bool ChannelSlideVolume(int slot, int percent, int timeMs);
// Plays the stream faster or slower by step per cent of its own rate.
bool ChannelSetPitch(int slot, float step);
// The playing rate for a pitch step: own rate x (44100 + 441 x step) / 44100, within 100..100000 Hz.
int PitchRate(std::uint32_t ownRate, float step);
int ChannelGetPositionSeconds(int slot);
std::int64_t ChannelGetLengthBytes(int slot);
int ChannelGetLengthSeconds(int slot);
bool ChannelSetPositionFraction(int slot, double fraction);
std::int64_t ChannelSecondsToBytes(int slot, double seconds);
std::int32_t ChannelGetData(int slot, void* buffer, std::uint32_t length);
// A position below 0 means "at once": the sync fires at the next period.
SyncHandle ChannelAddSync(int slot, std::uint32_t type, BassSyncProc proc, std::int64_t param, void* user);
bool ChannelRemoveSync(int slot, SyncHandle sync);
bool ChannelRemoveSyncBoth(int slot, SyncHandle sync);
