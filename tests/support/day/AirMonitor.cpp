/*
 * Follows each watched stream through its output tap and records its progress and what each
 * channel put on the air in the current period. Watch creates a StreamWatch owned by watches_ and
 * passes its raw pointer as the tap's user data, so the static Tap updates that watch and the
 * ChannelPeriod in periods_ it points to. NextPeriod clears the period figures; Forget, Prune and
 * the destructor remove a tap before or instead of dropping its watch.
 */
#include "tests/support/day/AirMonitor.h"

#include "tests/support/day/DayFixtures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace day {

AirMonitor::~AirMonitor()
{
    // Taps go first, so no callback reaches a freed StreamWatch.
    for (const auto& [handle, watch] : watches_)
        BassChannelSetOutputTap(handle, nullptr, nullptr);
}

StreamWatch* AirMonitor::Watch(int channel, StreamHandle handle, const DayFixture* fixture, const QString& entry,
                               int crossfadeSeconds)
{
    // Handle 0 is refused, and the channel must index periods_.
    if (handle == 0 || channel < 1 || channel >= int(periods_.size()))
        return nullptr;
    auto watch = std::make_unique<StreamWatch>();
    watch->channel = channel;
    watch->handle = handle;
    watch->fixture = fixture;
    watch->entry = entry;
    watch->period = &periods_[size_t(channel)];
    // The crossfade sync sits half the interval before the end, as the channel sets it.
    if (fixture && crossfadeSeconds > 0)
        watch->crossfadeAt = std::max<std::int64_t>(fixture->frames - std::int64_t(crossfadeSeconds) * Rate / 2, 0);
    StreamWatch* raw = watch.get();
    // Watching a handle again starts a fresh watch with its counters at zero.
    Forget(handle);
    // On failure the new watch is freed here and null returned.
    if (!BassChannelSetOutputTap(handle, &AirMonitor::Tap, raw))
        return nullptr;
    watches_[handle] = std::move(watch);
    return raw;
}

StreamWatch* AirMonitor::Find(StreamHandle handle)
{
    const auto it = watches_.find(handle);
    return it == watches_.end() ? nullptr : it->second.get();
}

void AirMonitor::NextPeriod()
{
    periods_.fill(ChannelPeriod{});
}

void AirMonitor::Prune(const std::function<bool(StreamHandle)>& keep)
{
    std::vector<StreamHandle> gone;
    // Handles are gathered first, because erasing from watches_ while looping over it would break
    // the loop.
    for (const auto& [handle, watch] : watches_)
        if (!keep(handle) && BassChannelIsActive(handle) == BassActiveStopped)
            gone.push_back(handle);
    for (StreamHandle handle : gone)
        Forget(handle);
}

void AirMonitor::Forget(StreamHandle handle)
{
    if (watches_.erase(handle) > 0)
        BassChannelSetOutputTap(handle, nullptr, nullptr);
}

void AirMonitor::Tap(StreamHandle stream, const float* stereo, std::uint32_t frames, std::uint32_t,
                     std::uint64_t deviceFrame, void* user)
{
    auto* watch = static_cast<StreamWatch*>(user);
    // An empty block records nothing; firstFrame stays NotYet.
    if (frames == 0)
        return;
    float peak = 0.0f;
    // Samples are interleaved stereo, so a block holds frames * 2 of them.
    for (std::uint32_t i = 0; i < frames * 2; ++i)
        peak = std::max(peak, std::fabs(stereo[i]));
    const std::int64_t from = watch->played;
    const std::int64_t to = from + frames;
    if (watch->firstFrame == NotYet)
        watch->firstFrame = deviceFrame;
    watch->endFrame = deviceFrame + frames;
    // With crossfadeAt 1000 and a block of 256 frames from stream frame 900, crossfadeFrame
    // becomes deviceFrame + 100; a block starting past the point yields deviceFrame.
    if (watch->crossfadeAt >= 0 && watch->crossfadeFrame == NotYet && to > watch->crossfadeAt)
        watch->crossfadeFrame = deviceFrame + std::uint64_t(std::max<std::int64_t>(watch->crossfadeAt - from, 0));
    watch->played = to;
    ChannelPeriod& period = *watch->period;
    period.anyStream = true;
    period.peak = std::max(period.peak, peak);
    // Internet streams have no fixture: only peak and anyStream count.
    if (!watch->fixture)
        return;
    // Any overlap between the block and a silent range of the file marks the stream.
    for (const FrameRange& silence : watch->fixture->silences)
        if (from < silence.end && to > silence.first)
            period.fileSilenceOf = stream;
    NoteHeard(period, stream, stereo, frames, deviceFrame);
}

void AirMonitor::NoteHeard(ChannelPeriod& period, StreamHandle stream, const float* stereo, std::uint32_t frames,
                           std::uint64_t deviceFrame)
{
    const auto audible = [&](std::uint32_t frame) {
        return std::max(std::fabs(stereo[frame * 2]), std::fabs(stereo[frame * 2 + 1])) >= SilentPeak;
    };
    std::uint32_t first = 0;
    while (first < frames && !audible(first))
        ++first;
    if (first == frames)
        return;
    std::uint32_t last = frames - 1;
    // Stops, because frame first is audible.
    while (!audible(last))
        --last;
    const auto begin = period.filesHeard.begin();
    const auto end = begin + std::ptrdiff_t(period.filesHeardCount);
    auto it = std::find_if(begin, end, [&](const HeardStretch& heard) { return heard.stream == stream; });
    if (it == end) {
        // Past four streams in one period, further ones go unrecorded.
        if (period.filesHeardCount == period.filesHeard.size())
            return;
        ++period.filesHeardCount;
        *it = HeardStretch{stream, deviceFrame + first, deviceFrame + last + 1};
        return;
    }
    // A stream already heard keeps its first frame; only its end moves.
    it->end = deviceFrame + last + 1;
}

} // namespace day
