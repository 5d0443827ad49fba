#include "tests/support/day/TransitionTracker.h"

#include "tests/support/day/DayFixtures.h"

#include <algorithm>
#include <cstdlib>

namespace day {

namespace {

// A sync fires inside the period that reaches it; the channel starts the next file when the main thread has
// handled the message, at the start of the next period at the latest.
constexpr std::int64_t PeriodFrames = 441;

} // namespace

void TransitionTracker::FileStarted(int channel, StreamHandle stream, bool crossfades)
{
    OnAir& now = channels_[size_t(channel)];
    if (!now.cut && now.stream != 0 && now.stream != stream)
        pending_.push_back({channel, now, stream});
    now = OnAir{stream, crossfades, false, false, NotYet};
    if (stream != 0)
        playing_.push_back({channel, stream, false});
}

void TransitionTracker::Cut(int channel)
{
    channels_[size_t(channel)].cut = true;
    for (Playing& file : playing_)
        if (file.channel == channel)
            file.excused = true;
}

void TransitionTracker::Faded(int channel, std::uint64_t fadeEndFrame)
{
    OnAir& now = channels_[size_t(channel)];
    if (now.fadeEndFrame == NotYet)
        now.fadeEndFrame = fadeEndFrame;
    for (Playing& file : playing_)
        if (file.stream == now.stream)
            file.excused = true;
}

void TransitionTracker::Paused(int channel, bool paused, std::uint64_t deviceFrame)
{
    std::uint64_t& since = pausedSince_[size_t(channel)];
    if (paused) {
        if (since == NotYet)
            since = deviceFrame;
        return;
    }
    if (since == NotYet)
        return;
    // Hand-overs still waiting for their next file's first frame were held back by the pause: once a file has begun,
    // its hand-over is measured and gone from the list.
    for (Pending& pending : pending_)
        if (pending.channel == channel)
            pending.pausedFrames += deviceFrame - since;
    since = NotYet;
}

bool TransitionTracker::Keeps(StreamHandle stream) const
{
    for (const OnAir& now : channels_)
        if (now.stream == stream)
            return true;
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const Pending& p) { return p.before.stream == stream || p.next == stream; })
           || std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.stream == stream; });
}

void TransitionTracker::Measure()
{
    CheckHeardTogether();
    CheckStopped();
    for (auto it = pending_.begin(); it != pending_.end();) {
        const StreamWatch* before = monitor_.Find(it->before.stream);
        const StreamWatch* next = monitor_.Find(it->next);
        if (!before || !next) {
            it = pending_.erase(it);
            continue;
        }
        if (next->firstFrame == NotYet) {
            ++it;
            continue;
        }
        Evaluate(*it, *before, *next);
        it = pending_.erase(it);
    }
}

// On a channel that does not crossfade, a file begins after the last frame of the one before: two heard in the
// same frames are two songs over each other.
void TransitionTracker::CheckHeardTogether()
{
    for (int channel = 1; channel < int(channels_.size()); ++channel) {
        if (crossfading_[size_t(channel)])
            continue;
        const ChannelPeriod& period = monitor_.Period(channel);
        for (std::size_t i = 0; i < period.filesHeardCount; ++i) {
            for (std::size_t k = i + 1; k < period.filesHeardCount; ++k) {
                const HeardStretch& a = period.filesHeard[i];
                const HeardStretch& b = period.filesHeard[k];
                if (a.end <= b.first || b.end <= a.first)
                    continue;
                const std::pair<StreamHandle, StreamHandle> pair = std::minmax(a.stream, b.stream);
                if (std::find(heardTogether_.begin(), heardTogether_.end(), pair) != heardTogether_.end())
                    continue;
                heardTogether_.push_back(pair);
                const StreamWatch* first = monitor_.Find(a.stream);
                const StreamWatch* second = monitor_.Find(b.stream);
                failures_.Add(channel, QStringLiteral("two files are heard together on a channel that does not "
                                                      "crossfade: %1 and %2, from device frame %3")
                                           .arg(first ? first->entry : QString(), second ? second->entry : QString())
                                           .arg(std::max(a.first, b.first)));
            }
        }
    }
}

// A file ends at its last frame, or earlier when the operator or the list asked for it.
void TransitionTracker::CheckStopped()
{
    for (auto it = playing_.begin(); it != playing_.end();) {
        const StreamWatch* watch = monitor_.Find(it->stream);
        if (!watch || !watch->fixture) {
            it = playing_.erase(it);
            continue;
        }
        if (BassChannelIsActive(it->stream) != BassActiveStopped) {
            ++it;
            continue;
        }
        if (!it->excused && watch->played < watch->fixture->frames)
            failures_.Add(it->channel, QStringLiteral("%1 stopped after %2 of its %3 frames (device frames %4 to %5) "
                                                      "with no fade, stop or cut asked for")
                                           .arg(watch->entry)
                                           .arg(watch->played)
                                           .arg(watch->fixture->frames)
                                           .arg(watch->firstFrame)
                                           .arg(watch->endFrame));
        it = playing_.erase(it);
    }
}

void TransitionTracker::Evaluate(const Pending& pending, const StreamWatch& before, const StreamWatch& next)
{
    // The next file begins as late as the channel stood paused before it: that is the operator's, not the sync's.
    const auto errorFrom = [&](std::uint64_t syncFrame) {
        return std::int64_t(next.firstFrame) - std::int64_t(pending.pausedFrames) - std::int64_t(syncFrame);
    };
    // A position sync the stream never reached fires at its end.
    const std::uint64_t crossfadeFrame = before.crossfadeFrame != NotYet ? before.crossfadeFrame : before.endFrame;
    std::int64_t error = 0;
    const char* kind = "end";
    // With the entries around it changed after it started, the ending it got is the one it showed: played to its
    // last frame before the next began, or crossfaded. A pause that held the next one back while the first played
    // on is no sign: the next began when the sync asked, less the pause.
    const bool playedOut =
        before.fixture && before.played >= before.fixture->frames
        && std::int64_t(next.firstFrame) - std::int64_t(pending.pausedFrames) >= std::int64_t(before.endFrame);
    const bool crossfaded = pending.before.listChanged ? !playedOut : pending.before.crossfades;
    if (pending.before.fadeEndFrame != NotYet) {
        // The fade's end, or the file's own end when that comes first.
        error = errorFrom(std::min(pending.before.fadeEndFrame, before.endFrame));
        kind = "fade-out";
        ++fades_;
    } else if (crossfaded) {
        error = errorFrom(crossfadeFrame);
        kind = "crossfade";
        ++crossfades_;
    } else {
        error = errorFrom(before.endFrame);
        ++ends_;
    }
    largestError_ = std::max<std::int64_t>(largestError_, std::llabs(error));
    if (error < 0 || error > PeriodFrames)
        failures_.Add(pending.channel,
                      QStringLiteral("the %1 from %2 to %3 started %4 frames from its sync position (the first "
                                     "played %5 of %6 frames from device frame %7 to %8, crossfade point at %9; the "
                                     "next began at %10, after %11 frames paused)")
                          .arg(QLatin1String(kind), before.entry, next.entry)
                          .arg(error)
                          .arg(before.played)
                          .arg(before.fixture ? before.fixture->frames : -1)
                          .arg(before.firstFrame)
                          .arg(before.endFrame)
                          .arg(before.crossfadeFrame == NotYet ? -1 : qint64(before.crossfadeFrame))
                          .arg(next.firstFrame)
                          .arg(pending.pausedFrames));
}

} // namespace day
