#pragma once

#include "core/audio/uxBass.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace day {

struct DayFixture;

constexpr std::uint64_t NotYet = UINT64_MAX;
// Quieter than this is silence (about -80 dB).
constexpr float SilentPeak = 1e-4f;

// A file stream heard in a period: the device frames from its first sample above silence to after its last.
struct HeardStretch {
    StreamHandle stream = 0;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

// What a channel's streams put on the air in one period.
struct ChannelPeriod {
    float peak = 0.0f;      // the loudest sample they added, after their volume
    bool anyStream = false; // some stream of the channel played in it
    // The stream that played a stretch its own file holds silent (0: none).
    StreamHandle fileSilenceOf = 0;
    // The file streams heard, one stretch each (a channel has two handles; room for a stray one more).
    std::array<HeardStretch, 4> filesHeard{};
    std::size_t filesHeardCount = 0;
};

// One stream of a channel, followed through what it adds to the mix.
struct StreamWatch {
    int channel = 0;
    StreamHandle handle = 0;
    const DayFixture* fixture = nullptr; // null for an internet stream
    QString entry;                       // the entry's path or address
    std::int64_t played = 0;             // its frames mixed so far
    std::uint64_t firstFrame = NotYet;   // the device frame of its first frame
    std::uint64_t endFrame = 0;          // the device frame after its last frame so far
    // The stream frame where a crossfade would begin (half the interval before the end), and the device frame at
    // which the stream got there; -1 when the channel does not crossfade.
    std::int64_t crossfadeAt = -1;
    std::uint64_t crossfadeFrame = NotYet;
    ChannelPeriod* period = nullptr;
};

// Measures the air of each channel from its streams' output taps: every
// stream a channel starts is watched, so the checks know, period by period,
// whether the channel sounded, and, stream by stream, at which device frame
// it began, crossed its crossfade point and ended. The taps run inside the
// test-driven device's Advance, on the thread that drives the day.
class AirMonitor {
public:
    AirMonitor() = default;
    ~AirMonitor();
    AirMonitor(const AirMonitor&) = delete;
    AirMonitor& operator=(const AirMonitor&) = delete;

    // Follows the stream from its next mixed frame on. crossfadeSeconds: the channel's crossfade interval, 0 when
    // it does not crossfade.
    StreamWatch* Watch(int channel, StreamHandle handle, const DayFixture* fixture, const QString& entry,
                       int crossfadeSeconds);
    StreamWatch* Find(StreamHandle handle);
    bool Watched(StreamHandle handle) const { return watches_.contains(handle); }

    const ChannelPeriod& Period(int channel) const { return periods_[size_t(channel)]; }
    // The next period begins: the per-period figures start from nothing.
    void NextPeriod();
    // Stops following the streams that no longer play, except those `keep` names.
    void Prune(const std::function<bool(StreamHandle)>& keep);
    std::size_t WatchCount() const { return watches_.size(); }

private:
    static void Tap(StreamHandle stream, const float* stereo, std::uint32_t frames, std::uint32_t rate,
                    std::uint64_t deviceFrame, void* user);
    void Forget(StreamHandle handle);
    // The file stream was heard somewhere in these frames: its stretch of the period grows to take them in.
    static void NoteHeard(ChannelPeriod& period, StreamHandle stream, const float* stereo, std::uint32_t frames,
                          std::uint64_t deviceFrame);

    std::unordered_map<StreamHandle, std::unique_ptr<StreamWatch>> watches_;
    std::array<ChannelPeriod, 4> periods_{};
};

} // namespace day
