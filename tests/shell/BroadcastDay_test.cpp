// An hour of a broadcast day, with every part of the program that runs a day:
// the three channels, the folders' jingles, the combinations, the scheduler,
// the clock's hour signals and an operator at the desk, on the
// test-driven sound device. The full day runs as a benchmark
// (bench/broadcast_day_bench); this hour keeps the whole in the test run.

#include "tests/support/day/BroadcastDay.h"

#include "tests/players/ChannelTestRig.h"
#include "tests/support/day/AirMonitor.h"
#include "tests/support/day/DayFixtures.h"
#include "tests/support/day/TransitionTracker.h"

#include <QTimeZone>
#include <deque>

#include <gtest/gtest.h>

TEST(BroadcastDayTest, AnHourWithTheOperatorAtTheDeskHasNoDeadAirAndLosesNothing)
{
    // Each hour crosses a full hour, where programs and hour signals gather. In the second seed's hour files gone
    // from the disk wait right after crossfading songs.
    for (const quint32 seed : {20260310u, 1019u}) {
        SCOPED_TRACE(seed);
        day::DaySettings settings;
        settings.seed = seed;
        settings.lengthMs = 3600 * 1000;
        settings.memoryReferenceMs = 600 * 1000;
        settings.start = QDateTime(QDate(2026, 3, 10), QTime(7, 58), QTimeZone("Europe/Madrid"));
        const day::DayReport report = day::BroadcastDay(settings).Run();

        for (const QString& failure : report.FailureLines())
            ADD_FAILURE() << failure.toStdString();
        for (const QString& figure : report.FigureLines())
            std::cout << figure.toStdString() << '\n';
        // The hour did what a station's hour does, so the checks above had something to check.
        const day::DayFigures& f = report.figures;
        EXPECT_GE(f.filesStarted, 100);
        EXPECT_GE(f.crossfades, 10);
        EXPECT_GE(f.ends, 10);
        EXPECT_GE(f.operatorActions, 100);
        EXPECT_GE(f.programsDue, 5);
        EXPECT_EQ(f.programsSent, f.programsDue);
        EXPECT_GE(f.lineInEvents, 1);
        EXPECT_GE(f.streamEntries, 1);
        EXPECT_GE(f.hoursDue, 1);
    }
}

// The day's check of hand-overs, on one channel playing two files: the next
// file must begin within a period of the first one's end. A pause pressed in
// the very moment the next file starts holds it back before its first frame:
// that is no late start. A start the channel itself makes late is one, paused
// or not.
TEST(BroadcastDayChecks, APausePressedAsAFileStartsIsToldFromALateStart)
{
    struct Case {
        const char* name;
        int lateMs;  // the main thread held up this long when the first file ended
        int pauseMs; // the operator's pause pressed as the next file starts, this long
        std::size_t failures;
    } cases[] = {
        {"paused at its first frame and resumed 41 s later", 0, 41000, 0},
        {"started 41 s late", 41000, 0, 1},
        {"started 41 s late and paused at its first frame", 41000, 10000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channeltest::ChannelRig rig;
        const QString first = rig.Tone("first.wav", 1, 440);
        const QString next = rig.Tone("next.wav", 1, 660);
        std::vector<day::DayFailure> found;
        day::DayFailures failures(rig.timers, found);
        day::AirMonitor monitor;
        day::TransitionTracker transitions(monitor, failures);
        std::uint64_t deviceFrame = zsound::testing::MixedFrames(NoSoundDevice);
        // A file the channel started is followed from its first frame, as the day follows its start line.
        const auto followStart = [&] {
            const StreamHandle stream = GetChannelStream(channeltest::Slot);
            if (stream == 0 || monitor.Watched(stream))
                return false;
            monitor.Watch(channeltest::Slot, stream, nullptr, rig.channel->CurrentFile(), 0);
            transitions.FileStarted(channeltest::Slot, stream, false);
            return true;
        };
        const auto mixPeriod = [&] {
            zsound::testing::Advance(channeltest::PeriodFrames);
            deviceFrame += channeltest::PeriodFrames;
            transitions.Measure();
            monitor.NextPeriod();
        };
        const auto mainThreadWork = [&] {
            rig.timers.Advance(channeltest::PeriodMs);
            QCoreApplication::sendPostedEvents();
        };
        // Periods mixed; after each the main thread's work runs, unless it is held up.
        const auto mix = [&](qint64 ms, bool mainThreadRuns) {
            for (qint64 done = 0; done < ms; done += channeltest::PeriodMs) {
                mixPeriod();
                if (mainThreadRuns)
                    mainThreadWork();
            }
        };
        const auto pause = [&](bool on) {
            rig.channel->PlayPause();
            ASSERT_EQ(rig.channel->Paused(), on);
            transitions.Paused(channeltest::Slot, on, deviceFrame);
        };

        rig.channel->AddItem(first, true);
        rig.channel->AddItem(next, true);
        rig.channel->PlayPause();
        ASSERT_TRUE(followStart());
        // The first file plays to its end; a main thread held up does not handle the end's message at once.
        const StreamHandle firstStream = GetChannelStream(channeltest::Slot);
        while (BassChannelIsActive(firstStream) != BassActiveStopped) {
            mixPeriod();
            if (c.lateMs == 0 || BassChannelIsActive(firstStream) != BassActiveStopped)
                mainThreadWork();
        }
        mix(c.lateMs, false);
        // The main thread goes on: the end's message starts the next file.
        while (!followStart())
            mix(channeltest::PeriodMs, true);
        if (c.pauseMs > 0) {
            pause(true);
            mix(c.pauseMs, true);
            pause(false);
        }
        mix(200, true);
        const day::StreamWatch* nextWatch = monitor.Find(GetChannelStream(channeltest::Slot));
        ASSERT_NE(nextWatch, nullptr);
        ASSERT_GT(nextWatch->played, 0);
        QStringList texts;
        for (const day::DayFailure& failure : found)
            texts << failure.what;
        EXPECT_EQ(found.size(), c.failures) << texts.join('\n').toStdString();
    }
}

namespace {

// Files played straight on the test device and followed as the day follows a channel's files.
struct TrackedFiles {
    channeltest::ChannelRig rig;
    std::vector<day::DayFailure> found;
    day::DayFailures failures{rig.timers, found};
    day::AirMonitor monitor;
    day::TransitionTracker transitions{monitor, failures};
    std::uint64_t deviceFrame = zsound::testing::MixedFrames(NoSoundDevice);
    std::deque<day::DayFixture> fixtures;

    // crossfadeSeconds: the channel's crossfade interval, 0 when the file gets no crossfade sync.
    StreamHandle Start(const QString& name, double seconds, double frequency, int crossfadeSeconds)
    {
        day::DayFixture& fixture = fixtures.emplace_back();
        fixture.path = rig.Tone(name, seconds, frequency);
        fixture.frames = std::llround(seconds * day::Rate);
        const StreamHandle stream = BassStreamCreateFile(fixture.path, BassStreamAutoFree);
        monitor.Watch(channeltest::Slot, stream, &fixture, name, crossfadeSeconds);
        transitions.FileStarted(channeltest::Slot, stream, crossfadeSeconds > 0);
        BassChannelPlay(stream);
        return stream;
    }
    void Mix(double seconds)
    {
        for (qint64 done = 0; done < std::llround(seconds * 1000); done += channeltest::PeriodMs) {
            zsound::testing::Advance(channeltest::PeriodFrames);
            deviceFrame += channeltest::PeriodFrames;
            transitions.Measure();
            monitor.NextPeriod();
        }
    }
};

} // namespace

// The day's checks of the files themselves: two files heard at once on a channel that does not crossfade, and a
// file stopped part-way with no fade, stop or cut asked for, are faults. A crossfade whose next file a pause held
// back until after the first one's end is still a crossfade, on time.
TEST(BroadcastDayChecks, FilesHeardTogetherOrStoppedEarlyAreFaultsUnlessAskedFor)
{
    using channeltest::Slot;
    struct Case {
        const char* name;
        bool crossfading;
        std::function<void(TrackedFiles&)> run;
        const char* fault; // a text of the one failure expected; nullptr: none
    } cases[] = {
        {"a second file over the first, without crossfade", false,
         [](TrackedFiles& t) {
             t.Start("a.wav", 2, 440, 0);
             t.Mix(0.5);
             t.transitions.Cut(Slot); // the hand-over is the operator's: only the overlap is at fault
             t.Start("b.wav", 1, 660, 0);
             t.Mix(2.0);
         },
         "heard together"},
        {"a second file over the first, with crossfade", true,
         [](TrackedFiles& t) {
             t.Start("a.wav", 2, 440, 0);
             t.Mix(0.5);
             t.transitions.Cut(Slot);
             t.Start("b.wav", 1, 660, 0);
             t.Mix(2.0);
         },
         nullptr},
        {"a file stopped with nothing asked for", false,
         [](TrackedFiles& t) {
             const StreamHandle a = t.Start("a.wav", 2, 440, 0);
             t.Mix(0.5);
             BassChannelStop(a);
             t.Mix(0.1);
         },
         "no fade, stop or cut asked for"},
        {"a file stopped after a cut", false,
         [](TrackedFiles& t) {
             const StreamHandle a = t.Start("a.wav", 2, 440, 0);
             t.Mix(0.5);
             t.transitions.Cut(Slot);
             BassChannelStop(a);
             t.Mix(0.1);
         },
         nullptr},
        {"a file stopped at the end of its fade", false,
         [](TrackedFiles& t) {
             const StreamHandle a = t.Start("a.wav", 2, 440, 0);
             t.Mix(0.5);
             t.transitions.Faded(Slot, t.deviceFrame + day::Rate / 2);
             t.Mix(0.5);
             BassChannelStop(a);
             t.Mix(0.1);
         },
         nullptr},
        {"a crossfade whose next file a pause held back past the first one's end", true,
         [](TrackedFiles& t) {
             t.Start("a.wav", 2, 440, 1); // its crossfade point half a second before its end
             t.transitions.ListChanged(Slot);
             t.Mix(1.5);
             const StreamHandle b = t.Start("b.wav", 2, 660, 1);
             BassChannelPause(b); // pressed in the very moment b starts, before its first frame
             t.transitions.Paused(Slot, true, t.deviceFrame);
             t.Mix(1.0);
             BassChannelPlay(b);
             t.transitions.Paused(Slot, false, t.deviceFrame);
             t.Mix(0.5);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackedFiles tracked;
        tracked.transitions.SetCrossfading(Slot, c.crossfading);
        c.run(tracked);
        QStringList texts;
        for (const day::DayFailure& failure : tracked.found)
            texts << failure.what;
        EXPECT_EQ(texts.size(), c.fault ? 1 : 0) << texts.join('\n').toStdString();
        if (c.fault && !texts.isEmpty()) {
            EXPECT_TRUE(texts.front().contains(QLatin1String(c.fault))) << texts.front().toStdString();
        }
    }
}
