/*
 * Carries out playback on a slot's two streams, A and B. Most routines act on the stream
 * GetChannelStream reports as current, while the "Both" routines act on A and B. Opening a file
 * goes through ClearSlotForNewStream, which cancels a pending URL start, frees the current stream
 * and selects the slot's output device. Halting and stopping free streams instead of pausing them.
 * Position, length and pitch convert between the library's bytes or rates and whole seconds or
 * steps, and a plug-in attacher set once through SetStreamPluginAttacher is called for each newly
 * opened stream that has a plug-in handle.
 */
#include "core/audio/ChannelPlayback.h"

#include "core/audio/ChannelPlayURL.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/media/MediaFileTypes.h"

#include <algorithm>
#include <cmath>

namespace {

// A pitch step of 1 adds 441/44100, or 1 %, of the stream's own rate.
constexpr double PitchBaseRate = 44100.0;
constexpr double PitchStepRate = 441.0;
constexpr double LowestRate = 100.0;
constexpr double HighestRate = 100000.0;

StreamPluginAttacher& PluginAttacher()
{
    static StreamPluginAttacher attacher;
    return attacher;
}

StreamHandle CurrentStream(int slot)
{
    return GetChannelStream(slot);
}

StreamHandle StreamA(int slot)
{
    return IsValidSlot(slot) ? Channels[slot].StreamA : 0;
}

StreamHandle StreamB(int slot)
{
    return IsValidSlot(slot) ? Channels[slot].StreamB : 0;
}

float VolumeOfPercent(int percent)
{
    // 150 gives 1.0, -5 gives 0.0 and 40 gives 0.4.
    return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

// A stream the slot stops never plays again (a new start of its entry opens a new one), so the stop frees it, as it
// frees a file stream: an internet stream must not go on holding its station's connection and its threads, a
// listener that hears nothing, until its handle is reused. Freeing fires no syncs, as a stop fires none.
void StopForGood(StreamHandle stream)
{
    BassStreamFree(stream);
}

int WholeSeconds(StreamHandle stream, std::int64_t bytes)
{
    // A negative byte count is the library's failure value and gives 0.
    if (bytes < 0)
        return 0;
    const float seconds = BassChannelBytes2Seconds(stream, bytes);
    // Truncates: 59.9 seconds gives 59.
    return seconds > 0 ? static_cast<int>(seconds) : 0;
}

} // namespace

void SetStreamPluginAttacher(StreamPluginAttacher attacher)
{
    PluginAttacher() = std::move(attacher);
}

void AttachStreamPlugin(int pluginHandle, StreamHandle stream, const QString& title)
{
    // A handle below 0 means no plug-in, and nothing happens while no attacher is set.
    if (pluginHandle >= 0 && PluginAttacher())
        PluginAttacher()(pluginHandle, stream, title);
}

bool ClearSlotForNewStream(int slot, int& device, QString& errorText)
{
    errorText.clear();
    device = 0;
    if (!IsValidSlot(slot)) {
        errorText = QStringLiteral("Can not set output device");
        return false;
    }
    // Cancelling before freeing keeps a late stream from an earlier start off the slot.
    CancelURLStart(slot);
    BassStreamFree(CurrentStream(slot));
    device = FindDeviceIndex(OutputDevices, Channels[slot].DeviceName);
    if (!SelectOutputDevice(device)) {
        errorText = QStringLiteral("Can not set output device");
        return false;
    }
    return true;
}

bool ChannelPlayFile(int slot, const QString& fileName, const QString& title, int pluginHandle, int& lengthSeconds,
                     QString& errorText)
{
    if (!ChannelOpenFile(slot, fileName, title, pluginHandle, lengthSeconds, errorText))
        return false;
    BassChannelPlay(CurrentStream(slot));
    return true;
}

bool ChannelOpenFile(int slot, const QString& fileName, const QString& title, int pluginHandle, int& lengthSeconds,
                     QString& errorText)
{
    lengthSeconds = 0;
    int device = 0;
    if (!ClearSlotForNewStream(slot, device, errorText))
        return false;
    // CD tracks are opened with the CD stream call; both calls pass the auto-free flag.
    const StreamHandle stream = GetFileTypeCode(fileName) == ftCDTrack
                                    ? BassCDStreamCreateFile(fileName, BassStreamAutoFree)
                                    : BassStreamCreateFile(fileName, BassStreamAutoFree);
    // Stored even when 0, so a failed open leaves the slot with no stream rather than the freed
    // handle.
    SetChannelStream(slot, stream);
    if (stream == 0) {
        errorText = QStringLiteral("Can not play the file");
        return false;
    }
    // Read after SetChannelStream, because it goes through the slot's current stream.
    lengthSeconds = ChannelGetLengthSeconds(slot);
    AttachStreamPlugin(pluginHandle, stream, title);
    return true;
}

bool ChannelIsPlaying(int slot)
{
    return BassChannelIsActive(CurrentStream(slot)) == BassActivePlaying;
}

bool ChannelIsPlayingOrPaused(int slot)
{
    // An internet stream that is still starting, or stalled waiting for data, plays as soon as it can: a stop
    // must reach it as it reaches a playing one.
    if (URLStartPending(slot))
        return true;
    const std::uint32_t state = BassChannelIsActive(CurrentStream(slot));
    // A stalled stream counts, since it plays again once data arrives.
    return state == BassActivePlaying || state == BassActivePaused || state == BassActiveStalled;
}

bool ChannelHalt(int slot)
{
    CancelURLStart(slot);
    // Frees only the current stream; ChannelStopBoth frees both.
    StopForGood(CurrentStream(slot));
    return true;
}

bool ChannelStopBoth(int slot)
{
    CancelURLStart(slot);
    StopForGood(StreamA(slot));
    StopForGood(StreamB(slot));
    return true;
}

bool ChannelPause(int slot)
{
    BassChannelPause(CurrentStream(slot));
    return true;
}

bool ChannelPauseBoth(int slot)
{
    BassChannelPause(StreamA(slot));
    BassChannelPause(StreamB(slot));
    return true;
}

bool ChannelResume(int slot)
{
    BassChannelPlay(CurrentStream(slot));
    return true;
}

bool ChannelResumeBoth(int slot)
{
    BassChannelPlay(StreamA(slot));
    BassChannelPlay(StreamB(slot));
    return true;
}

bool ChannelSetVolume(int slot, int percent)
{
    return BassChannelSetAttribute(CurrentStream(slot), BassAttribVol, VolumeOfPercent(percent));
}

bool ChannelSlideVolume(int slot, int percent, int timeMs)
{
    return BassChannelSlideVolume(CurrentStream(slot), VolumeOfPercent(percent),
                                  static_cast<std::uint32_t>(std::max(timeMs, 0)));
}

int PitchRate(std::uint32_t ownRate, float step)
{
    // Own rate 44100 with step 2 gives 44100 × 44982 / 44100 = 44982. Rate 48000 with step 1 gives
    // 48480. Step -100 gives 0, which is raised to 100.
    const double rate = ownRate * (PitchBaseRate + PitchStepRate * static_cast<double>(step)) / PitchBaseRate;
    return static_cast<int>(std::trunc(std::clamp(rate, LowestRate, HighestRate)));
}

bool ChannelSetPitch(int slot, float step)
{
    const StreamHandle stream = CurrentStream(slot);
    std::uint32_t ownRate = 0;
    // Fails when the stream's information cannot be read, e.g. with no current stream.
    if (!BassChannelGetInfo(stream, ownRate))
        return false;
    return BassChannelSetAttribute(stream, BassAttribFreq, static_cast<float>(PitchRate(ownRate, step)));
}

int ChannelGetPositionSeconds(int slot)
{
    const StreamHandle stream = CurrentStream(slot);
    return WholeSeconds(stream, BassChannelGetPosition(stream));
}

std::int64_t ChannelGetLengthBytes(int slot)
{
    // A negative length (failure) gives 0.
    return std::max<std::int64_t>(BassChannelGetLength(CurrentStream(slot)), 0);
}

int ChannelGetLengthSeconds(int slot)
{
    const StreamHandle stream = CurrentStream(slot);
    return WholeSeconds(stream, BassChannelGetLength(stream));
}

bool ChannelSetPositionFraction(int slot, double fraction)
{
    const StreamHandle stream = CurrentStream(slot);
    const std::int64_t length = BassChannelGetLength(stream);
    if (length < 0)
        return false;
    // A length of 1000000 bytes with fraction 0.25 sets position 250000.
    return BassChannelSetPosition(stream,
                                  static_cast<std::int64_t>(std::trunc(static_cast<double>(length) * fraction)));
}

std::int64_t ChannelSecondsToBytes(int slot, double seconds)
{
    return std::max<std::int64_t>(BassChannelSeconds2Bytes(CurrentStream(slot), static_cast<float>(seconds)), 0);
}

std::int32_t ChannelGetData(int slot, void* buffer, std::uint32_t length)
{
    return BassChannelGetData(CurrentStream(slot), buffer, length);
}

SyncHandle ChannelAddSync(int slot, std::uint32_t type, BassSyncProc proc, std::int64_t param, void* user)
{
    // A negative param is passed as 0.
    return BassChannelSetSync(CurrentStream(slot), type, static_cast<std::uint64_t>(std::max<std::int64_t>(param, 0)),
                              proc, user);
}

bool ChannelRemoveSync(int slot, SyncHandle sync)
{
    return BassChannelRemoveSync(CurrentStream(slot), sync);
}

bool ChannelRemoveSyncBoth(int slot, SyncHandle sync)
{
    const bool removedA = BassChannelRemoveSync(StreamA(slot), sync);
    const bool removedB = BassChannelRemoveSync(StreamB(slot), sync);
    // True only when the sync was removed from both streams; one that is on only one of them gives
    // false.
    return removedA && removedB;
}
