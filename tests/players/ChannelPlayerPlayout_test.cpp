// Whole play-outs of a channel on the test-driven silent device: which file
// sounds when, at what level, and what the log says.

#include "core/audio/PeakFiles.h"
#include "tests/players/ChannelTestRig.h"

#include <gtest/gtest.h>
#include <QFile>
#include <functional>
#include <optional>

using namespace channeltest;

namespace {

constexpr double A = 440.0;
constexpr double B = 660.0;
constexpr double C = 880.0;
constexpr double Jingle = 1320.0;
constexpr double Level = 0.5;    // the tones' amplitude at full volume
constexpr double Silent = 0.02;  // what leaks from a neighbouring tone into a 40 ms window
constexpr qint64 Tolerance = 20; // ms: a start follows its sync within a period or two

class ChannelPlayoutTest : public ::testing::Test {
protected:
    ChannelRig rig;
    ChannelPlayer& channel = *rig.channel;
    QString a, b, c;

    void MakeSongs(double seconds = 4.0)
    {
        a = rig.Tone("a.wav", seconds, A);
        b = rig.Tone("b.wav", seconds, B);
        c = rig.Tone("c.wav", seconds, C);
    }

    void ExpectStartsAt(const QString& path, qint64 ms)
    {
        const qint64 at = rig.StartOf(path);
        EXPECT_GE(at, ms) << path.toStdString();
        EXPECT_LE(at, ms + Tolerance) << path.toStdString();
    }
};

TEST_F(ChannelPlayoutTest, WithoutCrossfadeEachFileStartsWhenTheOneBeforeEnds)
{
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    const qint64 counterBefore = PlayCounter;
    channel.PlayPause();
    rig.Run(0.5);
    EXPECT_TRUE(channel.OnAir());
    EXPECT_TRUE(channel.Display().OnAirLamp);
    EXPECT_NEAR(AmplitudeAt(A, 0.2), Level, 0.03);
    rig.Run(12.0);

    ExpectStartsAt(a, 0);
    ExpectStartsAt(b, 4000);
    ExpectStartsAt(c, 8000);
    EXPECT_NEAR(AmplitudeAt(A, 3.9), Level, 0.03);
    EXPECT_LT(AmplitudeAt(B, 3.9), Silent);
    EXPECT_NEAR(AmplitudeAt(B, 4.05), Level, 0.03);
    EXPECT_LT(AmplitudeAt(A, 4.05), Silent);
    EXPECT_NEAR(AmplitudeAt(B, 4.0), Level, 0.03) << "B follows A's last frame without a gap";
    // Played to its end without repeat, the list is emptied and the channel idle.
    EXPECT_EQ(channel.Count(), 0);
    EXPECT_EQ(channel.CurrentIndex(), -1);
    EXPECT_FALSE(channel.OnAir());
    EXPECT_FALSE(channel.Display().PlayPauseDown);
    EXPECT_EQ(PlayCounter, counterBefore + 3);
    const auto starts = rig.Starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].second, c + " (" + QString::number(counterBefore + 3) + ")");
}

// Whatever moves the list on while a file plays (here a move with no stop before it, as a second end of the same
// fade once sent), a channel that does not crossfade never lets two files sound together: the one that played
// ends as the next begins, and its own end no longer moves the list.
TEST_F(ChannelPlayoutTest, WithoutCrossfadeAMoveOnWhileAFilePlaysEndsIt)
{
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    PostWindowMessage(&channel, WM_PLAYNEXT);
    rig.Run(6.0);

    ExpectStartsAt(b, 1000);
    ExpectStartsAt(c, 5000);
    EXPECT_LT(AmplitudeAt(A, 1.1), Silent);
    EXPECT_NEAR(AmplitudeAt(B, 4.5), Level, 0.03) << "b is not cut by a's end";
    EXPECT_LT(AmplitudeAt(B, 5.1), Silent);
    EXPECT_EQ(rig.Starts().size(), 3u);
}

TEST_F(ChannelPlayoutTest, CrossfadeStartsTheNextHalfAnIntervalBeforeTheEndWhileTheOldOneFades)
{
    Options.CrossfadeEnabled[Slot] = true; // interval 2 s, minimum 2 s, fade 1 s
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.SetVolume(80);
    channel.PlayPause();
    rig.Run(3.5);
    ExpectStartsAt(b, 3000);
    // The new stream starts at the channel volume; it does not fade in.
    EXPECT_FLOAT_EQ(StreamVolume(GetChannelStream(Slot)), 0.8f);
    rig.Run(8.0);

    ExpectStartsAt(c, 6000);
    const double full = Level * 0.8;
    EXPECT_NEAR(AmplitudeAt(A, 2.5), full, 0.03);
    EXPECT_NEAR(AmplitudeAt(A, 3.5), full / 2, 0.04) << "half way down its 1 s fade";
    EXPECT_NEAR(AmplitudeAt(B, 3.5), full, 0.03);
    EXPECT_LT(AmplitudeAt(A, 4.1), Silent);
    EXPECT_NEAR(AmplitudeAt(C, 9.5), full, 0.03);
    // The last entry ends with its end sync: no fade before its end, then the list is emptied.
    EXPECT_NEAR(AmplitudeAt(C, 9.9), full, 0.03);
    EXPECT_EQ(channel.Count(), 0);
    EXPECT_EQ(rig.Starts().size(), 3u);
}

TEST_F(ChannelPlayoutTest, AnEntryMovedAboveThePlayingOneNeitherRepeatsItNorSkipsTheNext)
{
    MakeSongs(2.0);
    const QString d = rig.Tone("d.wav", 2.0, Jingle);
    for (const QString& path : {a, b, c, d})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(0.5);
    channel.MoveEntries({3}, 0); // d goes to the top while a plays
    rig.Run(7.0);

    const auto starts = rig.Starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_TRUE(starts[0].second.startsWith(a + " ("));
    EXPECT_TRUE(starts[1].second.startsWith(b + " (")) << "b follows a, which does not play again";
    EXPECT_TRUE(starts[2].second.startsWith(c + " ("));
    ExpectStartsAt(b, 2000);
}

// "Randomize selection" with the entry on the air among the selection, in the seeded generator's order: the entry
// on the air plays on and not again, and the list played through to its end started every other entry once.
TEST_F(ChannelPlayoutTest, RandomizingASelectionWithThePlayingEntryPlaysEveryEntryOnce)
{
    QStringList files;
    for (int i = 0; i < 7; ++i)
        files << rig.Tone(QStringLiteral("e%1.wav").arg(i), 1.0, A + 110.0 * i);
    const struct {
        const char* selection;
        QList<int> rows; // the entry on the air stands on row 2
    } cases[] = {
        {"the whole list", {0, 1, 2, 3, 4, 5, 6}},
        {"the entry on the air and every one after it", {2, 3, 4, 5, 6}},
        {"some before it and some after it", {0, 2, 3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        const size_t from = rig.Starts().size();
        for (const QString& path : files)
            channel.AddItem(path, true);
        channel.PlayPause();
        rig.Run(2.5);
        ASSERT_EQ(channel.CurrentIndex(), 2);
        channel.ShuffleEntries(false, c.rows);
        QStringList order;
        for (const TTemaData& entry : channel.Entries())
            order << entry.FileName;
        EXPECT_TRUE(order != files) << "the seeded generator changes the order";
        EXPECT_TRUE(order.value(channel.CurrentIndex()) == files[2]) << "the playing index names the entry on the air";
        rig.Run(6.0);
        QStringList started;
        for (size_t i = from; i < rig.Starts().size(); ++i)
            started << rig.Starts()[i].second.section(" (", 0, 0);
        QStringList once = started;
        once.sort();
        EXPECT_TRUE(started.mid(0, 3) == files.mid(0, 3) && once == files) << started.join(' ').toStdString();
        EXPECT_EQ(channel.Count(), 0);
    }
}

TEST_F(ChannelPlayoutTest, AFadeOutPressedCloserToTheEndThanItsLengthMovesOnWhenTheFileEnds)
{
    Options.FadeInterval[Slot] = 2;
    MakeSongs(3.0);
    for (const QString& path : {a, b})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(2.0);
    channel.FadeOut(); // 1 s left, a 2 s fade
    rig.Run(2.0);

    ExpectStartsAt(b, 3000);
    EXPECT_TRUE(channel.OnAir());
    EXPECT_NEAR(AmplitudeAt(B, 3.5), Level, 0.03) << "no dead air after the faded file";
}

TEST_F(ChannelPlayoutTest, AShortJingleIsNeitherCrossfadedIntoNorOutOf)
{
    Options.CrossfadeEnabled[Slot] = true;
    MakeSongs();
    const QString jingle = rig.Tone("jingle.wav", 1.0, Jingle);
    for (const QString& path : {a, jingle, b})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(10.0);

    ExpectStartsAt(jingle, 4000);
    ExpectStartsAt(b, 5000);
    EXPECT_NEAR(AmplitudeAt(A, 3.9), Level, 0.03) << "no fade before the jingle";
    EXPECT_LT(AmplitudeAt(Jingle, 3.9), Silent);
    EXPECT_NEAR(AmplitudeAt(Jingle, 4.9), Level, 0.03);
    EXPECT_LT(AmplitudeAt(B, 4.9), Silent);
    EXPECT_EQ(channel.Count(), 0);
}

TEST_F(ChannelPlayoutTest, ALabelIsPassedOverAtOnce)
{
    MakeSongs();
    channel.AddItem(a, true);
    EXPECT_EQ(channel.AddItem(MakeLabelLine("News at ten"), true), 1);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(6.0);
    ExpectStartsAt(b, 4000);
    EXPECT_EQ(channel.CurrentIndex(), 2);
}

TEST_F(ChannelPlayoutTest, ALineInEventOpensTheLineInputForItsLengthThenTheListGoesOn)
{
    MakeSongs();
    channel.AddItem(a, true);
    channel.AddItem(MakeLineInLine("Studio", 2), true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(4.5);
    EXPECT_TRUE(rig.mixer.lineOn);
    EXPECT_TRUE(channel.LineInputOn());
    EXPECT_TRUE(channel.Paused());
    EXPECT_TRUE(channel.Display().LineInDown);
    EXPECT_EQ(channel.CurrentIndex(), 1);
    rig.Run(3.0);

    ExpectStartsAt(b, 6000);
    EXPECT_FALSE(rig.mixer.lineOn);
    EXPECT_FALSE(channel.Paused());
    EXPECT_FALSE(channel.Display().LineInDown);
    EXPECT_LT(AmplitudeAt(B, 5.9), Silent) << "silence from the player while the line input is on";
    EXPECT_NEAR(AmplitudeAt(B, 6.2), Level, 0.03);
}

TEST_F(ChannelPlayoutTest, ALineInOfZeroSecondsLastsUntilTheOperatorStops)
{
    MakeSongs(1.0);
    channel.AddItem(MakeLineInLine("Studio", 0), true);
    channel.AddItem(a, true);
    channel.PlayPause();
    rig.Run(30.0);
    EXPECT_TRUE(rig.mixer.lineOn);
    EXPECT_EQ(channel.CurrentIndex(), 0);
    // The stop ends the event: the line input closes, its timer is gone, the next entry plays.
    channel.StopAndPlayNext();
    rig.Run(0.1);
    EXPECT_FALSE(rig.mixer.lineOn);
    EXPECT_FALSE(channel.LineInputOn());
    EXPECT_EQ(channel.CurrentIndex(), 1);
    EXPECT_GE(rig.StartOf(a), 30000);
}

TEST_F(ChannelPlayoutTest, StoppingALineInEventWithATimerKeepsItFromMovingOnLater)
{
    MakeSongs();
    channel.AddItem(MakeLineInLine("Studio", 2), true);
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.StopAll();
    EXPECT_FALSE(rig.mixer.lineOn);
    rig.Run(3.0);
    EXPECT_EQ(rig.StartOf(a), -1) << "the line-in timer was stopped with the channel";
    EXPECT_EQ(channel.CurrentIndex(), -1);
}

// A stream entry that plays lasts its length; one whose station fails, at
// once or after trying, gives way to the next entry instead of dead air.
struct StreamStart {
    const char* what;
    bool failsAtOnce;
    std::optional<bool> answer; // what the station's start reports 0.5 s into the entry
    qint64 nextStartsAtMs;
};

class ChannelStreamEntryTest : public ChannelPlayoutTest, public ::testing::WithParamInterface<StreamStart> {};

TEST_P(ChannelStreamEntryTest, LastsItsLengthOrGivesWayWhenItsStationFails)
{
    const StreamStart& c = GetParam();
    MakeSongs(1.0);
    QStringList asked;
    std::function<void(bool)> report;
    rig.program.Get().PlayURL = [&](int slot, const QString& url, int dsp, int& length, QString& error,
                                    std::function<void(bool)> started) {
        asked << QStringLiteral("%1 %2 %3").arg(slot).arg(url).arg(dsp);
        length = 0;
        report = std::move(started);
        if (c.failsAtOnce)
            error = "Can not play the file";
        return !c.failsAtOnce;
    };
    int statusWindowShown = 0;
    rig.program.Get().ShowStreamStatus = [&] { ++statusWindowShown; };
    channel.AddItem(a, true);
    channel.AddItem(MakeMusicUrlLine("http://radio.example/live", 2), true);
    channel.AddItem(b, true);
    const QString station = rig.Tone("station.wav", 3.0, C);
    channel.PlayPause();
    rig.Run(1.5);
    if (c.answer && *c.answer) {
        // The station's stream plays on the slot, as the engine's start leaves it when the station answers.
        const StreamHandle stream = BassStreamCreateFile(station, BassStreamAutoFree);
        SetChannelStream(Slot, stream);
        BassChannelPlay(stream);
    }
    if (c.answer && report)
        report(*c.answer);
    rig.Run(3.5);

    EXPECT_EQ(asked, QStringList({"1 http://radio.example/live -1"}));
    EXPECT_EQ(statusWindowShown, 1);
    ExpectStartsAt(b, c.nextStartsAtMs);
    EXPECT_EQ(channel.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stations, ChannelStreamEntryTest,
                         ::testing::Values(StreamStart{"plays", false, true, 3000},
                                           StreamStart{"refused_at_once", true, std::nullopt, 1000},
                                           StreamStart{"no_answer", false, false, 1500}),
                         [](const ::testing::TestParamInfo<StreamStart>& info) { return info.param.what; });

TEST_F(ChannelPlayoutTest, TheLineInButtonHoldsTheMusicWhileTheLineIsOpen)
{
    MakeSongs();
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.SetLineInButton(true);
    EXPECT_TRUE(rig.mixer.lineOn);
    rig.Run(2.0);
    EXPECT_LT(AmplitudeAt(A, 2.0), Silent);
    channel.SetLineInButton(false);
    EXPECT_FALSE(rig.mixer.lineOn);
    rig.Run(3.5);
    ExpectStartsAt(b, 6000);
}

TEST_F(ChannelPlayoutTest, MutingSilencesTheStreamAndUnmutingRestoresTheKnob)
{
    MakeSongs();
    channel.AddItem(a, true);
    channel.SetVolume(60);
    channel.PlayPause();
    rig.Run(0.5);
    channel.SetMuted(false); // not muted: nothing changes
    EXPECT_EQ(channel.Display().Volume, 60);
    channel.SetMuted(true);
    channel.SetMuted(true); // twice: the volume to come back to stays 60
    EXPECT_EQ(channel.Display().Volume, 0);
    rig.Run(0.5);
    EXPECT_LT(AmplitudeAt(A, 0.9), Silent);
    channel.SetMuted(false);
    EXPECT_EQ(channel.Display().Volume, 60);
    rig.Run(0.5);
    EXPECT_NEAR(AmplitudeAt(A, 1.4), Level * 0.6, 0.03);
}

TEST_F(ChannelPlayoutTest, MissingAndUndecodableFilesAreLoggedAndPassedOver)
{
    MakeSongs();
    const QString missing = rig.Tone("missing.wav", 4.0, C);
    const QString corrupt = rig.Tone("corrupt.wav", 4.0, C);
    for (const QString& path : {a, missing, corrupt, b})
        ASSERT_GE(channel.AddItem(path, true), 0);
    ASSERT_TRUE(QFile::remove(missing));
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, '\x5a'));
    }
    channel.PlayPause();
    rig.Run(9.0);

    ExpectStartsAt(b, 4000);
    const auto missingLines = rig.LinesWith("Opening theme. No such file \"" + missing + "\". Go to next theme.");
    ASSERT_EQ(missingLines.size(), 1u);
    EXPECT_TRUE(missingLines[0].text.contains(rig.Values(LogEvents::FileFailed(Slot))));
    const auto badLines = rig.LinesWith("Opening theme. BAD theme? \"" + corrupt + "\"");
    ASSERT_EQ(badLines.size(), 1u);
    EXPECT_TRUE(badLines[0].text.contains(rig.Values(LogEvents::FileFailed(Slot))));
    EXPECT_EQ(rig.Starts().size(), 2u);
    EXPECT_EQ(channel.Count(), 0);
}

// A crossfading file whose next entry is passed over (gone from the disk, or not decodable) fades to its end under
// the entry after that one, which lands on the fading file's own handle and must not cut it off there.
TEST_F(ChannelPlayoutTest, AFileCrossfadingIntoAnEntryPassedOverFadesToItsEnd)
{
    Options.CrossfadeEnabled[Slot] = true; // interval 2 s, minimum 2 s, fade 1 s
    MakeSongs();
    const QString gone = rig.Tone("gone.wav", 4.0, Jingle);
    const QString corrupt = rig.Tone("corrupt.wav", 4.0, Jingle);
    for (const QString& path : {a, gone, b, corrupt, c})
        ASSERT_GE(channel.AddItem(path, true), 0);
    ASSERT_TRUE(QFile::remove(gone));
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, '\x5a'));
    }
    channel.PlayPause();
    rig.Run(11.0);

    ExpectStartsAt(b, 3000);
    ExpectStartsAt(c, 6000);
    EXPECT_NEAR(AmplitudeAt(A, 3.5), Level / 2, 0.04) << "a fades on under b";
    EXPECT_NEAR(AmplitudeAt(B, 6.5), Level / 2, 0.04) << "b fades on under c";
    EXPECT_NEAR(AmplitudeAt(B, 4.5), Level, 0.03);
    EXPECT_EQ(rig.Starts().size(), 3u);
}

TEST_F(ChannelPlayoutTest, RepeatDropsUnkeptEntriesAndStartsAgainFromTheTop)
{
    MakeSongs(2.0);
    channel.AddItem(a, true);
    channel.AddItem(b, false);
    channel.SetRepeat(true);
    channel.PlayPause();
    rig.Run(4.5);

    EXPECT_EQ(rig.LinesWith("Repeating themes").size(), 1u);
    EXPECT_EQ(channel.Count(), 1);
    EXPECT_EQ(channel.Entries()[0].FileName, a);
    EXPECT_EQ(channel.TotalTime(), 2000);
    const auto starts = rig.Starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_GE(starts[2].first, 4000);
    EXPECT_LE(starts[2].first, 4000 + Tolerance) << "two ends, each followed within a period";
    EXPECT_TRUE(starts[2].second.startsWith(a));
    // Repeat off again: the list ends after the pass under way.
    channel.SetRepeat(false);
    rig.Run(2.0);
    EXPECT_EQ(channel.Count(), 0);
}

TEST_F(ChannelPlayoutTest, ARepeatingListOfNothingPlayableStopsInsteadOfSpinning)
{
    channel.AddItem(MakeLabelLine("one"), true);
    channel.AddItem(MakeLabelLine("two"), true);
    channel.SetRepeat(true);
    channel.PlayPause();
    rig.Run(0.5);
    EXPECT_LE(rig.LinesWith("Repeating themes").size(), 1u);
    EXPECT_EQ(channel.Count(), 2) << "the list stays";
    EXPECT_EQ(channel.CurrentIndex(), -1);
    EXPECT_FALSE(channel.OnAir());
}

TEST_F(ChannelPlayoutTest, RandomShufflesTheWholeListAtTheStartOfEachPass)
{
    MakeSongs(1.0);
    const QString d = rig.Tone("d.wav", 1.0, Jingle);
    const QStringList files{a, b, c, d};
    for (const QString& path : files)
        channel.AddItem(path, true);
    channel.SetRandom(true);
    channel.SetRepeat(true);
    PostWindowMessage(&channel, WM_PLAYNEXT); // as the device set-up does on an idle channel
    rig.Settle();
    EXPECT_EQ(rig.LinesWith("Randomizing themes").size(), 1u);
    QStringList firstPass;
    for (const TTemaData& entry : channel.Entries())
        firstPass << entry.FileName;
    rig.Run(4.5);
    EXPECT_EQ(rig.LinesWith("Randomizing themes").size(), 2u);

    const auto starts = rig.Starts();
    ASSERT_GE(starts.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(starts[i].second.startsWith(firstPass[i])) << "played in the shuffled order";
    QStringList sorted = firstPass;
    sorted.sort();
    QStringList expected = files;
    expected.sort();
    EXPECT_EQ(sorted, expected);
}

TEST_F(ChannelPlayoutTest, AnEntryAskedForAtOnceIsTheOneThatPlaysWithRandomOn)
{
    MakeSongs(1.0);
    const QString d = rig.Tone("d.wav", 1.0, Jingle);
    for (const QString& path : {a, b, c, d})
        channel.AddItem(path, true);
    channel.SetRandom(true);
    channel.SetRepeat(true);
    channel.PlayItemNow(0); // the first entry, double-clicked (or sent at once by the scheduler)
    rig.Settle();
    ASSERT_EQ(rig.Starts().size(), 1u);
    EXPECT_TRUE(rig.Starts()[0].second.startsWith(a + " (")) << "the entry asked for, not a shuffled one";
    EXPECT_TRUE(rig.LinesWith("Randomizing themes").empty());

    channel.StartItem(0);
    ASSERT_EQ(rig.Starts().size(), 2u);
    EXPECT_TRUE(rig.Starts()[1].second.startsWith(a + " ("));
    rig.Run(4.5);
    EXPECT_EQ(rig.LinesWith("Randomizing themes").size(), 1u) << "the next pass from the top is shuffled";
}

TEST_F(ChannelPlayoutTest, StopEndsTheEntryAndPlaysTheNextOneOnTheLastItEmptiesTheList)
{
    MakeSongs();
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.StopAndPlayNext();
    rig.Settle();
    EXPECT_EQ(channel.CurrentIndex(), 1);
    rig.Run(1.0);
    ExpectStartsAt(b, 1000);
    EXPECT_LT(AmplitudeAt(A, 1.5), Silent);
    EXPECT_EQ(rig.LinesOf(LogEvents::ChannelStopped(Slot), "stopping").size(), 1u);

    channel.StopAndPlayNext();
    rig.Run(0.1);
    EXPECT_EQ(channel.Count(), 0);
    EXPECT_FALSE(channel.OnAir());
    EXPECT_LT(AmplitudeAt(B, 2.05), Silent);
}

TEST_F(ChannelPlayoutTest, StopOnTheLastEntryWithRepeatStartsTheCleanedList)
{
    MakeSongs();
    channel.AddItem(a, false);
    channel.AddItem(b, true);
    channel.SetRepeat(true);
    channel.PlayItemNow(1);
    rig.Run(1.0);
    channel.StopAndPlayNext();
    rig.Run(0.5);
    ASSERT_EQ(channel.Count(), 1);
    EXPECT_EQ(channel.CurrentIndex(), 0);
    const auto starts = rig.Starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_TRUE(starts[1].second.startsWith(b));
    EXPECT_EQ(starts[1].first, starts[0].first + 1000) << "at once, at the stop";
}

TEST_F(ChannelPlayoutTest, SeekingMovesThePlayingFile)
{
    MakeSongs();
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(0.5);
    channel.Seek(75);
    rig.Run(1.5);
    ExpectStartsAt(b, 1500);
}

TEST_F(ChannelPlayoutTest, PauseAndResumeDelayTheNextEntryByThePause)
{
    MakeSongs();
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.PlayPause();
    EXPECT_TRUE(channel.Paused());
    const qint64 remaining = channel.RemainingTime();
    const QString shown = channel.Display().RemainingText;
    rig.Run(2.0);
    EXPECT_EQ(channel.RemainingTime(), remaining) << "the remaining time does not fall while paused";
    EXPECT_EQ(channel.Display().RemainingText, shown);
    EXPECT_LT(AmplitudeAt(A, 2.0), Silent);
    channel.PlayPause();
    EXPECT_FALSE(channel.Paused());
    rig.Run(4.0);

    ExpectStartsAt(b, 6000);
    EXPECT_EQ(rig.LinesOf(LogEvents::ChannelPaused(Slot), "pausing").size(), 1u);
    EXPECT_EQ(rig.LinesOf(LogEvents::ChannelResumed(Slot), "resuming").size(), 1u);
}

TEST_F(ChannelPlayoutTest, AFadeOutInACrossfadedSongStartsTheNextOnceAndItIsNotCutLater)
{
    Options.CrossfadeEnabled[Slot] = true;
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.FadeOut();
    rig.Run(6.0);

    // The 1 s fade ends at 2 s and starts B; A's crossfade point at 3 s no longer moves the list on.
    ExpectStartsAt(b, 2000);
    ExpectStartsAt(c, 5000);
    EXPECT_NEAR(AmplitudeAt(A, 1.5), Level / 2, 0.04);
    EXPECT_NEAR(AmplitudeAt(B, 4.0), Level, 0.03);
    EXPECT_EQ(rig.Starts().size(), 3u);
}

TEST_F(ChannelPlayoutTest, PressingFadeOutAgainDuringTheFadeMovesTheListOnOnce)
{
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.FadeOut();
    rig.Run(0.3);
    channel.FadeOut();
    channel.FadeOut();
    rig.Run(1.5);
    // The one fade ends at 2 s and starts B, which plays on: C is not reached by a second fade's end.
    ExpectStartsAt(b, 2000);
    EXPECT_EQ(channel.CurrentIndex(), 1);
    EXPECT_EQ(rig.StartOf(c), -1);
    EXPECT_NEAR(AmplitudeAt(B, 2.5), Level, 0.03);
    // A fade-out of B later is a new fade.
    channel.FadeOut();
    rig.Run(1.5);
    EXPECT_EQ(channel.CurrentIndex(), 2);
}

// The fade-out button shows the channel's fade: down from the press to the fade's end, or to whatever ends the
// fade sooner; a channel with nothing on the air has nothing to fade.
TEST_F(ChannelPlayoutTest, TheFadeStateLastsFromThePressToTheEndOfTheFade)
{
    MakeSongs(6.0);
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    int shown = 0;
    QObject::connect(&channel, &ChannelPlayer::DisplayChanged, [&] { shown += channel.Display().FadeOutDown; });
    channel.PlayPause();
    rig.Run(1.0);
    EXPECT_FALSE(channel.Display().FadeOutDown);

    channel.FadeOut(); // 1 s
    EXPECT_TRUE(channel.Display().FadeOutDown);
    EXPECT_GT(shown, 0) << "the window hears of it";
    rig.Run(0.5);
    channel.FadeOut(); // pressed again while down: the same fade goes on
    EXPECT_TRUE(channel.Display().FadeOutDown);
    rig.Run(0.45);
    EXPECT_TRUE(channel.Display().FadeOutDown);
    rig.Run(0.1);
    ExpectStartsAt(b, 2000);
    EXPECT_FALSE(channel.Display().FadeOutDown) << "the fade's end";

    const struct {
        const char* what;
        std::function<void()> end;
    } endings[] = {
        {"stop", [&] { channel.StopAndPlayNext(); }},
        {"another entry played now", [&] { channel.PlayItemNow(0); }},
        {"stop full playing", [&] { channel.StopAll(); }},
    };
    for (const auto& ending : endings) {
        if (!channel.OnAir())
            channel.PlayPause();
        rig.Run(0.3);
        channel.FadeOut();
        rig.Run(0.3);
        ASSERT_TRUE(channel.Display().FadeOutDown) << ending.what;
        ending.end();
        rig.Settle();
        EXPECT_FALSE(channel.Display().FadeOutDown) << ending.what;
        rig.Run(1.0); // no fade's end moves the list on later
        EXPECT_FALSE(channel.Display().FadeOutDown) << ending.what;
    }

    // Stopped: nothing fades, and play afterwards is a plain play the knob still steers.
    ASSERT_FALSE(channel.OnAir());
    channel.FadeOut();
    EXPECT_FALSE(channel.Display().FadeOutDown);
    EXPECT_FALSE(channel.FadingOut());
    channel.PlayPause();
    rig.Run(0.3);
    channel.SetVolume(50);
    rig.Run(0.3);
    EXPECT_FLOAT_EQ(StreamVolume(GetChannelStream(Slot)), 0.5f);
}

TEST_F(ChannelPlayoutTest, TheKnobAndTheMicrophoneLeaveAFadeOutToItsEnd)
{
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.FadeOut(); // 1 s
    rig.Run(0.3);
    channel.SetVolume(50);
    rig.Run(1.2);
    ExpectStartsAt(b, 2000);
    EXPECT_NEAR(AmplitudeAt(A, 1.6), Level * 0.4, 0.03) << "the fade goes on as it began";
    EXPECT_NEAR(AmplitudeAt(B, 2.3), Level * 0.5, 0.03) << "the next entry takes the knob's volume";

    channel.FadeOut();
    rig.Run(0.3);
    channel.MicOn();
    rig.Run(1.2);
    ExpectStartsAt(c, 3500);
    EXPECT_LT(AmplitudeAt(B, 3.7), Silent) << "the faded entry does not come back under the next one";
    channel.MicOff(false);
}

// What the operator may press while a line-in event is on, and the knob it leaves for what comes after.
struct LineInPress {
    const char* what;
    std::function<void(ChannelRig&)> press;
    double knobAfter;
};
const LineInPress LineInPresses[] = {
    {"fade-out", [](ChannelRig& rig) { rig.channel->FadeOut(); }, 1.0},
    {"knob", [](ChannelRig& rig) { rig.channel->SetVolume(50); }, 0.5},
    {"microphone",
     [](ChannelRig& rig) {
         rig.channel->MicOn();
         rig.Run(1.0);
         rig.channel->MicOff(false);
     },
     1.0},
};

// A fade-out, the knob or the microphone used while a line-in event is on: the stream on the line-in's handle is
// one the list has left, and nothing of it may come back. Without crossfade the list below plays one file at a
// time, each whole and once: s1 faded at 2 s, s2 to its end, the line for its 5 s, then s3, s4 and s5.
TEST(ChannelLineInPresses, WhatIsPressedDuringALineInEventTouchesNoFileTheListHasLeft)
{
    struct Song {
        const char* name;
        double seconds;
        double frequency; // whole cycles in every 40 ms window: no tone leaks into another's measure
        double from, to;  // when it sounds at its level, by the list's own timing
    };
    // s1 fades from 2 s to 3 s.
    const Song songs[] = {{"s1", 30, 450, 0, 2},
                          {"s2", 4, 700, 3, 7},
                          {"s3", 6, 950, 12, 18},
                          {"s4", 6, 1200, 18, 24},
                          {"s5", 6, 1450, 24, 30}};
    constexpr double FadeAt = 2.0, FadeEnd = 3.0, LineInFrom = 7.0, LineInTo = 12.0, PressedAt = 7.5, End = 31.0;
    constexpr double Window = 0.04;
    const double boundaries[] = {FadeAt, FadeEnd, LineInFrom, LineInTo, 18, 24, 30};
    for (const LineInPress& c : LineInPresses) {
        SCOPED_TRACE(c.what);
        ChannelRig rig; // each case on its own time line from 0
        ChannelPlayer& channel = *rig.channel;
        QStringList paths;
        for (const Song& song : songs)
            paths << rig.Tone(QStringLiteral("%1.wav").arg(song.name), song.seconds, song.frequency);
        channel.AddItem(paths[0], true);
        channel.AddItem(paths[1], true);
        channel.AddItem(MakeLineInLine("Studio", 5), true);
        for (int i = 2; i < 5; ++i)
            channel.AddItem(paths[i], true);

        channel.PlayPause();
        rig.Run(FadeAt);
        channel.FadeOut();
        rig.Run(PressedAt - FadeAt);
        ASSERT_TRUE(rig.mixer.lineOn);
        c.press(rig);
        EXPECT_FALSE(channel.FadingOut()) << "nothing of the line-in's entry fades";
        rig.Run(LineInTo - 0.1 - double(rig.NowMs()) / 1000);
        EXPECT_TRUE(rig.mixer.lineOn) << "the line-in event lasts its length";
        rig.Run(0.2);
        EXPECT_FALSE(rig.mixer.lineOn);
        rig.Run(End - double(rig.NowMs()) / 1000);

        // Each file starts once, when the one before it has ended.
        const auto starts = rig.Starts();
        ASSERT_EQ(starts.size(), std::size(songs));
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_TRUE(starts[i].second.startsWith(paths[int(i)] + " (")) << songs[i].name;
            EXPECT_NEAR(double(starts[i].first), songs[i].from * 1000, double(Tolerance)) << songs[i].name;
        }
        EXPECT_EQ(channel.Count(), 0) << "the list was played to its end";

        // What sounds, 40 ms at a time: the one file the list is on, whole and at its level; nothing else.
        QStringList heard;
        for (int k = 0; k * Window + Window <= End; ++k) {
            const double t = k * Window;
            if (std::any_of(std::begin(boundaries), std::end(boundaries),
                            [&](double b) { return std::abs(b - t) < Window + 0.01; }))
                continue;
            for (const Song& song : songs) {
                if (&song == &songs[0] && t >= FadeAt && t < FadeEnd)
                    continue; // on its way down
                const bool on = t >= song.from && t < song.to;
                const double level = !on ? 0.0 : song.from >= LineInTo ? Level * c.knobAfter : Level;
                const double measured = AmplitudeAt(song.frequency, t);
                if (std::abs(measured - level) > (on ? 0.03 : Silent) && heard.size() < 8)
                    heard << QStringLiteral("%1 at %2 s: %3, expected %4")
                                 .arg(song.name)
                                 .arg(t, 0, 'f', 2)
                                 .arg(measured, 0, 'f', 3)
                                 .arg(level, 0, 'f', 3);
            }
        }
        EXPECT_TRUE(heard.isEmpty()) << heard.join('\n').toStdString();
    }
}

// The same on a crossfading channel, where the stream on the line-in's handle may still be sounding: x fades under
// y when the operator stops y, and the line-in event holds x's fade where it stands. Nothing pressed during the
// line-in touches x: its fade goes on no louder after the line-in, and the list moves on once, to z and then to w
// at z's crossfade point.
TEST(ChannelLineInPresses, WhatIsPressedDuringALineInEventLeavesAHeldCrossfadeAlone)
{
    constexpr double X = 450, Y = 700, Z = 950, W = 1200;
    constexpr double StopAt = 3.3, PressedAt = 4.0, LineInTo = 6.3, XEnds = 7.0, End = 14.0;
    for (const LineInPress& c : LineInPresses) {
        SCOPED_TRACE(c.what);
        ChannelRig rig;
        Options.CrossfadeEnabled[Slot] = true; // interval 2 s, minimum 2 s, fade 1 s
        ChannelPlayer& channel = *rig.channel;
        const QString x = rig.Tone("x.wav", 4, X), y = rig.Tone("y.wav", 4, Y), z = rig.Tone("z.wav", 4, Z),
                      w = rig.Tone("w.wav", 4, W);
        for (const QString& item : {x, y, MakeLineInLine("Studio", 3), z, w})
            channel.AddItem(item, true);
        channel.PlayPause();
        const StreamHandle xStream = GetChannelStream(Slot);
        rig.Run(StopAt); // y has started at x's crossfade point, 3 s
        channel.StopAndPlayNext();
        rig.Settle();
        ASSERT_TRUE(rig.mixer.lineOn);
        const float held = StreamVolume(xStream);
        ASSERT_GT(held, 0.5f) << "x was on its way down";
        rig.Run(PressedAt - StopAt);
        c.press(rig);
        EXPECT_FLOAT_EQ(StreamVolume(xStream), held);
        rig.Run(End - double(rig.NowMs()) / 1000);

        const auto starts = rig.Starts();
        ASSERT_EQ(starts.size(), 4u);
        const std::pair<QString, double> expected[] = {{x, 0}, {y, 3}, {z, LineInTo}, {w, LineInTo + 3}};
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_TRUE(starts[i].second.startsWith(expected[i].first + " (")) << i;
            EXPECT_NEAR(double(starts[i].first), expected[i].second * 1000, double(Tolerance)) << i;
        }
        double before = Level * held;
        for (double t = LineInTo + 0.02; t < XEnds; t += 0.04) {
            const double now = AmplitudeAt(X, t);
            EXPECT_LE(now, before + 0.01) << "x at " << t << " s";
            before = now;
        }
        for (double t = LineInTo + 0.1; t < LineInTo + 3; t += 0.1)
            EXPECT_NEAR(AmplitudeAt(Z, t), Level * c.knobAfter, 0.03) << "z at " << t << " s";
    }
}

TEST_F(ChannelPlayoutTest, PlayItemNowCutsTheCurrentEntryAndPlaysTheChosenOne)
{
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.PlayItemNow(2);
    rig.Run(0.5);
    ExpectStartsAt(c, 1000);
    EXPECT_EQ(channel.CurrentIndex(), 2);
    EXPECT_LT(AmplitudeAt(A, 1.2), Silent);
    EXPECT_NEAR(AmplitudeAt(C, 1.2), Level, 0.03);
    rig.Run(4.0);
    EXPECT_EQ(rig.StartOf(b), -1);
    EXPECT_EQ(channel.Count(), 0);
}

// A move of the list already on its way when an entry is chosen (an end or a line-in event's timer that fell due
// in the same turn of the event loop) is superseded by the choice: the chosen entry plays and stays on the air,
// and the stop button moves the list on once.
TEST_F(ChannelPlayoutTest, AMoveAlreadyOnItsWayIsSupersededByPlayNowAndByStop)
{
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    PostWindowMessage(&channel, WM_PLAYNEXT); // as a sync or a timer of the entry on the air does
    channel.PlayItemNow(2);
    rig.Run(0.5);
    EXPECT_EQ(channel.CurrentIndex(), 2);
    EXPECT_EQ(channel.Count(), 3) << "the list is not played past its end";
    EXPECT_NEAR(AmplitudeAt(C, 1.2), Level, 0.03);

    channel.PlayItemNow(0);
    rig.Run(0.5);
    PostWindowMessage(&channel, WM_PLAYNEXT);
    channel.StopAndPlayNext();
    rig.Run(0.5);
    EXPECT_EQ(channel.CurrentIndex(), 1) << "one move, not two";
    EXPECT_NEAR(AmplitudeAt(B, 2.2), Level, 0.03);
}

TEST_F(ChannelPlayoutTest, PlayItemNowStopsThePlayingEntryWhenTheChosenOneIsPassedOver)
{
    Options.CrossfadeEnabled[Slot] = true; // the playing entry has a crossfade sync that must not fire later
    MakeSongs();
    const QString d = rig.Tone("d.wav", 4.0, Jingle);
    for (const QString& item : {a, b, MakeLabelLine("Break"), d})
        channel.AddItem(item, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.PlayItemNow(2); // a label: passed over, d plays
    rig.Run(0.5);
    ExpectStartsAt(d, 1000);
    EXPECT_LT(AmplitudeAt(A, 1.2), Silent) << "the entry that played is stopped, whatever the parity of the new one";
    rig.Run(2.0);
    EXPECT_EQ(channel.CurrentIndex(), 3) << "nothing moves the list on behind d's back";
}

TEST_F(ChannelPlayoutTest, TheTimesFollowAddsDeletesTheClockAndAFadeOut)
{
    Options.CrossfadeEnabled[Slot] = true; // interval 2 s: 1 s overlap per transition
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    EXPECT_EQ(channel.TotalTime(), 12000);
    EXPECT_EQ(channel.RemainingTime(), 10000);
    EXPECT_EQ(channel.Display().TotalText, "00:12");
    EXPECT_EQ(channel.Display().RemainingText, "00:10");

    channel.DeleteEntries({2});
    EXPECT_EQ(channel.TotalTime(), 8000);
    EXPECT_EQ(channel.RemainingTime(), 10000 - 4000 + 2000);

    channel.PlayPause();
    rig.Run(1.0); // two position ticks
    EXPECT_EQ(channel.RemainingTime(), 8000 - 1000);
    EXPECT_EQ(channel.Display().CountdownText, "00:03");
    EXPECT_EQ(channel.Display().TrackBarPosition, 25);
    // The fade-out at 1 s of 4 s: the rest of the file no longer counts, the 1 s fade does.
    channel.FadeOut();
    EXPECT_EQ(channel.RemainingTime(), 7000 - 3000 + 1000);
}

TEST_F(ChannelPlayoutTest, DeletingEntriesBeforeThePlayingOneKeepsItPlayingToItsCrossfade)
{
    Options.CrossfadeEnabled[Slot] = true;
    MakeSongs();
    const QString d = rig.Tone("d.wav", 4.0, Jingle);
    for (const QString& path : {a, b, c, d})
        channel.AddItem(path, true);
    channel.PlayItemNow(1);
    rig.Run(1.0);
    ASSERT_EQ(channel.CurrentIndex(), 1);
    const StreamHandle playing = GetChannelStream(Slot);

    channel.DeleteEntries({0});
    EXPECT_EQ(channel.CurrentIndex(), 0);
    EXPECT_EQ(GetChannelStream(Slot), playing) << "the playing stream stays the slot's current one";
    channel.PlayPause(); // pause acts on the entry that plays
    rig.Run(0.5);
    EXPECT_LT(AmplitudeAt(B, 1.2), Silent);
    channel.PlayPause();
    rig.Run(4.0);
    // B resumed at 1.5 s with 3 s left: C starts 1 s before B's end and B fades instead of being cut.
    ExpectStartsAt(c, 3500);
    EXPECT_NEAR(AmplitudeAt(B, 4.0), Level / 2, 0.04);
}

TEST_F(ChannelPlayoutTest, DeletingThePlayingEntryStopsItAndDeletingTheRestLetsItEndTheList)
{
    Options.CrossfadeEnabled[Slot] = true;
    MakeSongs();
    for (const QString& path : {a, b, c})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    // Everything after the crossfading entry goes: it now ends with an end sync and the list with it.
    channel.DeleteEntries({1, 2});
    rig.Run(3.5);
    EXPECT_EQ(channel.Count(), 0) << "the list ended after its last entry";
    EXPECT_NEAR(AmplitudeAt(A, 3.9), Level, 0.03) << "the last entry plays to its end";

    for (const QString& path : {a, b})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.DeleteEntries({0});
    EXPECT_FALSE(channel.OnAir());
    EXPECT_EQ(channel.CurrentIndex(), 0);
    EXPECT_EQ(channel.Entries()[0].FileName, b);
    rig.Run(5.0);
    EXPECT_EQ(rig.StartOf(b), -1) << "a stopped channel does not move on";
}

TEST_F(ChannelPlayoutTest, DeletingThePausedEntryLeavesAStoppedChannelThatPlayStarts)
{
    MakeSongs();
    for (const QString& path : {a, b})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(1.0);
    channel.PlayPause();
    ASSERT_TRUE(channel.Paused());
    channel.DeleteEntries({0});
    EXPECT_FALSE(channel.Paused()) << "nothing is left to resume";
    EXPECT_FALSE(channel.OnAir());

    channel.PlayPause();
    rig.Run(0.5);
    EXPECT_TRUE(channel.OnAir());
    EXPECT_GE(rig.StartOf(b), 1000) << "play starts the entry now current";
    EXPECT_NEAR(AmplitudeAt(B, 1.3), Level, 0.03);
}

// With its playing entry deleted, the channel stands on the entry after it, which has not played: what is put
// where the next entry goes comes before it and plays first, and neither is passed over.
TEST_F(ChannelPlayoutTest, AnEntryPutNextOnAChannelStandingAfterADeletionPlaysBeforeTheEntryItStandsOn)
{
    MakeSongs();
    for (const QString& path : {a, b})
        channel.AddItem(path, true);
    channel.PlayPause();
    rig.Run(0.5);
    channel.DeleteEntries({0});
    ASSERT_EQ(channel.NextInLine(), 0) << "before b, which stands current";
    channel.InsertItem(channel.NextInLine(), c, true);
    EXPECT_EQ(channel.CurrentIndex(), 0) << "c is the next one";
    rig.Run(0.5);
    channel.PlayPause();
    rig.Run(5.0);
    ExpectStartsAt(c, 1000);
    ExpectStartsAt(b, 5000);
}

TEST_F(ChannelPlayoutTest, FixedVolumeSetsTheKnobAndScalesByThePeakFile)
{
    Options.FixVolume[Slot] = true;
    Options.FixDefVolume[Slot] = 70;
    MakeSongs(2.0);
    QFile peak(PeakFileName(a));
    ASSERT_TRUE(peak.open(QIODevice::WriteOnly));
    peak.write("16384");
    peak.close();
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.SetVolume(100);
    channel.PlayPause();
    rig.Run(3.0);
    EXPECT_EQ(channel.Display().Volume, 70);
    EXPECT_NEAR(AmplitudeAt(A, 1.0), Level * 32767.0 / 16384.0 * 0.7, 0.03);
    EXPECT_NEAR(AmplitudeAt(B, 2.5), Level * 0.7, 0.03) << "no peak file: no gain";

    // A muted channel gets its knob back at the fixed volume when its next file starts.
    channel.SetMuted(true);
    channel.AddItem(a, true);
    rig.Run(1.5);
    EXPECT_EQ(channel.CurrentIndex(), 2);
    EXPECT_EQ(channel.Display().Volume, 70);
}

TEST_F(ChannelPlayoutTest, PathRewritingAppliesToTheEntryThatPlaysAndStays)
{
    MakeSongs(1.0);
    channel.AddItem(a, true);
    const QString folder = rig.folder.Path();
    Options.RewritePaths = true;
    Options.RewriteInPath = folder.toUpper();
    Options.RewriteOutPath = folder + "moved/";
    QDir().mkpath(folder + "moved");
    ASSERT_TRUE(QFile::copy(a, folder + "moved/a.wav"));
    channel.PlayPause();
    rig.Run(0.2);
    EXPECT_EQ(channel.Entries()[0].FileName, folder + "moved/a.wav");
    EXPECT_EQ(channel.CurrentFile(), folder + "moved/a.wav");
    EXPECT_GE(rig.StartOf(folder + "moved/a.wav"), 0);
}

TEST_F(ChannelPlayoutTest, PitchStepsShowAndApplyToTheStreamAndToFilesStartedLater)
{
    MakeSongs(2.0);
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(0.1);
    channel.PitchUp();
    EXPECT_EQ(channel.Display().PitchText, "2x");
    channel.PitchReset();
    EXPECT_EQ(channel.Display().PitchText, "1x");
    channel.PitchUp();
    channel.PitchUp();
    EXPECT_EQ(channel.PitchStep(), 3);
    rig.Run(3.0);
    // At 3 steps the 2 s file plays at 44100 + 1323 Hz and ends a little early; B gets the same step.
    const qint64 startOfB = rig.StartOf(b);
    EXPECT_GE(startOfB, 1900);
    EXPECT_LT(startOfB, 1990);
    std::uint32_t ownRate = 0;
    ASSERT_TRUE(BassChannelGetInfo(GetChannelStream(Slot), ownRate));
    float rate = 0;
    zsound::ChannelGetAttribute(GetChannelStream(Slot), zsound::AttribFrequency, &rate);
    EXPECT_FLOAT_EQ(rate, 44100.0f + 441.0f * 3);
}

TEST_F(ChannelPlayoutTest, RecalcMessageRecomputesAndStops)
{
    MakeSongs();
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.PlayPause();
    rig.Run(1.0);
    PostWindowMessage(&channel, WM_RECALCTIMES);
    rig.Settle();
    EXPECT_FALSE(channel.OnAir());
    EXPECT_EQ(channel.RemainingTime(), 4000) << "counted from the end of the entry that played";
    rig.Run(0.2);
    EXPECT_LT(AmplitudeAt(A, 1.1), Silent);
}

} // namespace
