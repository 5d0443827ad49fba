#include "players/ChannelTimes.h"
#include "players/ChannelTransitions.h"

#include <gtest/gtest.h>

namespace {

TChannelTimeSettings Crossfading(bool on)
{
    TChannelTimeSettings settings;
    settings.CrossfadeEnabled = on;
    settings.CrossfadeInterval = 5;
    settings.CrossfadeMin = 60;
    settings.FadeInterval = 5;
    return settings;
}

TPlayingStream Idle()
{
    return TPlayingStream();
}

TEST(ChannelTimes, FullRecomputeOfAnIdleList)
{
    const struct {
        bool crossfade;
        QList<qint64> durations;
        QString total;
        QString remaining;
    } cases[] = {
        {false, {60, 120, 180}, "06:00", "06:00"},
        // Two crossfaded transitions, each half the interval truncated to whole seconds: 2 s.
        {true, {120, 120, 120}, "06:00", "05:56"},
        // A jingle of 50 s crossfades with neither neighbour.
        {true, {120, 50, 120}, "04:50", "04:50"},
        {true, {120}, "02:00", "02:00"},
        {false, {}, "00:00", "00:00"},
    };
    for (const auto& c : cases) {
        const TChannelTimes times = RecomputeTimes(c.durations, Crossfading(c.crossfade), Idle(), true);
        EXPECT_EQ(FormatMSecs(times.TotalTime), c.total) << c.durations.size();
        EXPECT_EQ(FormatMSecs(times.RemainingTime), c.remaining) << c.durations.size();
    }
}

TEST(ChannelTimes, RecomputeWhilePlayingCountsFromThePositionOrFromTheEndOfTheCurrentEntry)
{
    const QList<qint64> durations{120, 120, 120};
    TPlayingStream playing;
    playing.PlayingOrPaused = true;
    playing.LengthMs = 120000;
    playing.PositionMs = 30000;
    playing.Current = 1;
    // From the position: entries 1 and 2, minus the played 30 s and the 1-2 crossfade.
    EXPECT_EQ(RecomputeTimes(durations, Crossfading(true), playing, true).RemainingTime, 240000 - 30000 - 2000);
    // From the end of the current entry: entries 1 and 2 minus the whole of entry 1; the 1-2 crossfade is
    // not counted under this rule (only transitions after the current entry are).
    EXPECT_EQ(RecomputeTimes(durations, Crossfading(true), playing, false).RemainingTime, 240000 - 120000);
    EXPECT_EQ(RecomputeTimes(durations, Crossfading(true), playing, false).TotalTime, 360000);
}

TEST(ChannelTimes, IncrementalAddsRemovesAndFadeOut)
{
    TChannelTimes times;
    AddEntryTime(times, Crossfading(true), 120, 1);
    EXPECT_EQ(times.RemainingTime, 120000) << "a single entry never crossfades";
    AddEntryTime(times, Crossfading(true), 120, 2);
    EXPECT_EQ(times.RemainingTime, 240000 - 5000);
    EXPECT_EQ(times.TotalTime, 240000);

    // Deleting an entry longer than the remaining time leaves zero, never a negative time.
    TChannelTimes small{10000, 3000};
    RemoveEntryTime(small, Crossfading(false), 120, 3);
    EXPECT_EQ(small.RemainingTime, 0);
    EXPECT_EQ(small.TotalTime, 0);
    EXPECT_EQ(FormatMSecs(small.RemainingTime), "00:00");

    // The fade-out button 30 s before the end with a fade of 5 s: 25 s less.
    TChannelTimes fading{600000, 300000};
    FadeOutTime(fading, Crossfading(false), 180, 150);
    EXPECT_EQ(fading.RemainingTime, 300000 - 25000);

    TChannelTimes negative{-5, -7};
    ClampTimes(negative);
    EXPECT_EQ(negative.TotalTime, 0);
    EXPECT_EQ(negative.RemainingTime, 0);
}

TEST(ChannelTimes, CrossfadeAppliesOnlyAboveTheMinimumWithMoreThanOneEntry)
{
    EXPECT_TRUE(CrossfadeApplies(Crossfading(true), 61, 2));
    EXPECT_FALSE(CrossfadeApplies(Crossfading(true), 60, 2));
    EXPECT_FALSE(CrossfadeApplies(Crossfading(true), 61, 1));
    EXPECT_FALSE(CrossfadeApplies(Crossfading(false), 61, 2));
}

TEST(ChannelTimes, DisplayTextsAndTrackBar)
{
    EXPECT_EQ(FormatMSecs(75000), "01:15");
    EXPECT_EQ(FormatMSecs(3600000 + 61000), "1:01:01");
    EXPECT_EQ(PlayedPercent(90000, 180), 50);
    EXPECT_EQ(PlayedPercent(2500, 100), 2) << "half rounds to even";
    EXPECT_EQ(PlayedPercent(3500, 100), 4);
    EXPECT_EQ(PlayedPercent(1000, 0), 0);
}

TEST(ChannelTransitions, EndSyncOrCrossfade)
{
    const struct {
        bool enabled;
        qint64 duration;
        bool isLast;
        qint64 next;
        bool crossfade;
        bool replaces;
    } cases[] = {
        {true, 180, false, 180, true, false}, {false, 180, false, 180, false, false},
        {true, 180, false, 50, false, false}, // a jingle next: no crossfade into it
        {true, 50, false, 180, false, false}, // the jingle itself ends plainly
        {true, 60, false, 180, false, false}, // the minimum itself does not crossfade
        {true, 180, true, 0, false, true},    // the last entry ends with an end sync
        {false, 180, true, 0, false, false},
    };
    for (const auto& c : cases) {
        const TFileEnding ending = DecideFileEnding(c.enabled, 60, c.duration, c.isLast, c.next);
        EXPECT_EQ(ending.Crossfade, c.crossfade) << c.enabled << " " << c.duration << " " << c.isLast << " " << c.next;
        EXPECT_EQ(ending.ReplacesPreviousSyncs, c.replaces) << c.duration << " " << c.isLast;
    }
}

TEST(ChannelTransitions, PathRewritingReplacesTheFirstOccurrenceWithoutRegardToCase)
{
    EXPECT_EQ(RewritePath("/MUSIC/a/music/x.mp3", "/music/", "/srv/"), "/srv/a/music/x.mp3");
    EXPECT_EQ(RewritePath("/data/x.mp3", "/music/", "/srv/"), "/data/x.mp3");
    EXPECT_EQ(RewritePath("/data/x.mp3", "", "/srv/"), "/data/x.mp3");
    EXPECT_EQ(FadeIntervalMs(5), 5000);
    EXPECT_EQ(FadeIntervalMs(-1), 0);
}

} // namespace
