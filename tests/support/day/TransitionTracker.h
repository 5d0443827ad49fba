#pragma once

#include "core/audio/uxBass.h"
#include "tests/support/day/AirMonitor.h"
#include "tests/support/day/DayReport.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace day {

// Measures every hand-over from one file to the next that the channel made
// by itself: the next file's first frame against the frame at which the one
// before reached its sync position (its end, its crossfade point, or the end
// of a fade-out pressed by the operator). A hand-over more than one period
// late, or early, is a fault. Hand-overs the operator forced (stop, play now,
// pause, a deletion) and those around line-in and stream entries are not the
// syncs' and are left out. A pause that holds the next file back before its
// first frame (pressed in the very moment it starts) does not make its start
// late: the time the channel stood paused is taken off.
//
// Besides the hand-overs, two faults of the files themselves: two files
// heard at once on a channel that does not crossfade, and a file that stops
// before its last frame with no fade, stop or cut asked for.
class TransitionTracker {
public:
    TransitionTracker(AirMonitor& monitor, DayFailures& failures) : monitor_(monitor), failures_(failures) {}

    // Whether the channel crossfades; until told, a channel does, and its files may overlap.
    void SetCrossfading(int channel, bool on) { crossfading_[size_t(channel)] = on; }
    // A file entry started on the channel on this stream; crossfades: the list gave it a crossfade sync.
    void FileStarted(int channel, StreamHandle stream, bool crossfades);
    // The entry on air was cut short, or something other than a file went on the air: whatever files of the
    // channel still play may end early.
    void Cut(int channel);
    // The operator faded the entry out; its fade ends at this device frame.
    void Faded(int channel, std::uint64_t fadeEndFrame);
    // The list changed around the entry on air after it started: its ending may have changed with it.
    void ListChanged(int channel) { channels_[size_t(channel)].listChanged = true; }
    // The channel paused, or went on from a pause, before this device frame.
    void Paused(int channel, bool paused, std::uint64_t deviceFrame);

    // After each mixed period, before the monitor moves on to the next: what was heard in it is checked, and the
    // hand-overs whose new file has begun are measured.
    void Measure();
    // Streams still needed for a measurement.
    bool Keeps(StreamHandle stream) const;

    int Crossfades() const { return crossfades_; }
    int Ends() const { return ends_; }
    int Fades() const { return fades_; }
    std::int64_t LargestError() const { return largestError_; }

private:
    struct OnAir {
        StreamHandle stream = 0;
        bool crossfades = false;
        bool cut = true; // nothing before the first file
        bool listChanged = false;
        std::uint64_t fadeEndFrame = NotYet;
    };
    struct Pending {
        int channel = 0;
        OnAir before;
        StreamHandle next = 0;
        // Frames the channel stood paused while the next file waited for its first frame.
        std::uint64_t pausedFrames = 0;
    };
    // A file started and not yet stopped; excused: a fade, stop or cut was asked for while it played.
    struct Playing {
        int channel = 0;
        StreamHandle stream = 0;
        bool excused = false;
    };
    void Evaluate(const Pending& pending, const StreamWatch& before, const StreamWatch& next);
    void CheckHeardTogether();
    void CheckStopped();

    AirMonitor& monitor_;
    DayFailures& failures_;
    std::array<bool, 4> crossfading_{true, true, true, true};
    std::array<OnAir, 4> channels_{};
    std::vector<Playing> playing_;
    // Pairs of files already reported heard together, so an overlap is reported once, not every period.
    std::vector<std::pair<StreamHandle, StreamHandle>> heardTogether_;
    std::array<std::uint64_t, 4> pausedSince_{NotYet, NotYet, NotYet, NotYet};
    std::vector<Pending> pending_;
    int crossfades_ = 0;
    int ends_ = 0;
    int fades_ = 0;
    std::int64_t largestError_ = 0;
};

} // namespace day
