// Jingles spread through a channel's list: where they go, and what the
// channel asks of the jingle source.

#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/media/OFileData.h"
#include "players/JinglePositions.h"
#include "tests/players/ChannelTestRig.h"

using namespace channeltest;

TEST(JinglePositions, EverySongs)
{
    struct Case {
        int count;
        int everySongs;
        QList<int> positions;
    };
    const Case cases[] = {
        {7, 3, {3, 6}}, // before the entries that were at 3 and 6
        {6, 3, {3, 6}}, // after the third and after the sixth (the end)
        {2, 3, {}},     // too short
        {3, 3, {3}},    // only at the end
        {5, 1, {1, 2, 3, 4, 5}},
        {0, 1, {}},  // an empty list
        {9, 0, {}},  // below 1: nothing
        {9, -1, {}}, // the auto-programming's "not this way"
        {100, 50, {50, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JinglePositionsEverySongs(c.count, c.everySongs), c.positions)
            << c.count << " every " << c.everySongs;
}

TEST(JinglePositions, EverySeconds)
{
    struct Case {
        const char* what;
        QList<qint64> durations;
        int everySeconds;
        QList<int> after;
    };
    const Case cases[] = {
        {"240 s songs every 600 s: the sums 720 and 1440 pass 600 and 1200",
         {240, 240, 240, 240, 240, 240},
         600,
         {2, 5}},
        {"a list shorter than the interval: after its last entry", {300, 300, 300, 300}, 3600, {3}},
        {"a sum equal to the threshold has not passed it", {100, 100, 100}, 200, {2}},
        {"one long entry passing several thresholds gets one jingle", {100, 1000, 100}, 100, {1, 2}},
        {"an empty list", {}, 600, {}},
        {"below 1: nothing", {240, 240}, 0, {}},
        {"a negative length: nothing", {240, 240}, -5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JingleEntriesEverySeconds(c.durations, c.everySeconds), c.after) << c.what;

    // Only the first thousand thresholds count.
    const QList<qint64> seconds(1500, 1);
    const QList<int> after = JingleEntriesEverySeconds(seconds, 1);
    ASSERT_EQ(after.size(), MaxJingleThresholds);
    EXPECT_EQ(after.front(), 1);
    EXPECT_EQ(after.back(), MaxJingleThresholds);
}

namespace {

// A jingle source that hands its files out in turn and remembers what the
// channel passed it.
class FakeJingleSource {
public:
    struct Call {
        int counter;
        bool random;
        bool fromSelected;
    };

    void Add(const QString& path) { files_.push_back(TOFileData::CreateFromPath(path, true)); }
    const TOFileData* Pick(int& counter, bool random, bool fromSelected)
    {
        calls_.push_back({counter, random, fromSelected});
        if (files_.empty())
            return nullptr;
        const TOFileData* file = files_[next_ % files_.size()].get();
        ++next_;
        --counter;
        return file;
    }
    const std::vector<Call>& Calls() const { return calls_; }

private:
    std::vector<std::unique_ptr<TOFileData>> files_;
    std::vector<Call> calls_;
    size_t next_ = 0;
};

class ChannelJinglesTest : public ::testing::Test {
protected:
    ChannelRig rig;
    ChannelPlayer& channel = *rig.channel;
    FakeJingleSource source;

    void SetUp() override
    {
        TheProgram().PickJingle = [this](int& counter, bool random, bool fromSelected) {
            return source.Pick(counter, random, fromSelected);
        };
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const TTemaData& entry : channel.Entries())
            titles << entry.Title;
        return titles;
    }

    // count songs of the given length, "s0.wav" ...
    void AddSongs(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            channel.AddItem(rig.Tone(QStringLiteral("s%1.wav").arg(i), seconds, 440), true);
    }
};

} // namespace

TEST_F(ChannelJinglesTest, EverySongsGoesInFromTheBackWithTheCounterAtThePositionCount)
{
    AddSongs(7, 1);
    source.Add(rig.Tone("j1.wav", 1, 1320));
    source.Add(rig.Tone("j2.wav", 1, 1320));
    channel.InsertIndicativosEverySongs(3, true, false);
    // The first pick goes to the last position.
    EXPECT_EQ(Titles(),
              QStringList({"s0.wav", "s1.wav", "s2.wav", "j2.wav", "s3.wav", "s4.wav", "s5.wav", "j1.wav", "s6.wav"}));
    ASSERT_EQ(source.Calls().size(), 2u);
    EXPECT_EQ(source.Calls()[0].counter, 2);
    EXPECT_TRUE(source.Calls()[0].random);
    EXPECT_FALSE(source.Calls()[0].fromSelected);
    // Each jingle counts in the times as an inserted file.
    EXPECT_EQ(channel.TotalTime(), 9000);
    // Inserted jingles keep the keep flag of their file.
    EXPECT_TRUE(channel.Entries()[3].Keep);
}

TEST_F(ChannelJinglesTest, EverySecondsFollowsTheRunningLengthAndAnUnreadableJingleMovesNothing)
{
    AddSongs(9, 2);
    source.Add(rig.folder.FilePath("missing.wav")); // cannot be read: logged, not inserted
    source.Add(rig.Tone("j.wav", 1, 1320));
    source.Add(rig.folder.FilePath("j.wav"));
    // The sums 6, 12 and 16 pass 5, 10 and 15 at the third, sixth and eighth song.
    channel.InsertIndicativosEverySeconds(5, false, true);
    EXPECT_EQ(Titles(), QStringList({"s0.wav", "s1.wav", "s2.wav", "s3.wav", "s4.wav", "s5.wav", "j.wav", "s6.wav",
                                     "s7.wav", "j.wav", "s8.wav"}));
    ASSERT_EQ(source.Calls().size(), 3u);
    EXPECT_EQ(source.Calls()[0].counter, 0);
    EXPECT_TRUE(source.Calls()[1].fromSelected);
    EXPECT_EQ(rig.LinesWith(" " + LogEvents::FileUnreadable(1).ValuesText() + " ").size(), 1u);
}

TEST_F(ChannelJinglesTest, NothingGoesInWithoutJinglesOrWithoutASource)
{
    AddSongs(4, 1);
    channel.InsertIndicativosEverySongs(2, false, false);
    channel.InsertIndicativosEverySeconds(1, false, false);
    EXPECT_EQ(channel.Count(), 4);
    // The thresholds still advance: one call per due entry.
    EXPECT_EQ(source.Calls().size(), 2u + 3u);

    TheProgram().PickJingle = nullptr;
    source.Add(rig.Tone("j.wav", 1, 1320));
    channel.InsertIndicativosEverySongs(2, false, false);
    EXPECT_EQ(channel.Count(), 4);
}

TEST_F(ChannelJinglesTest, TheListPlaysWithItsJinglesInPlace)
{
    const QString a = rig.Tone("a.wav", 1, 440);
    const QString b = rig.Tone("b.wav", 1, 660);
    source.Add(rig.Tone("j.wav", 1, 1320));
    channel.AddItem(a, true);
    channel.AddItem(b, true);
    channel.InsertIndicativosEverySongs(1, false, false);
    channel.PlayPause();
    rig.Run(6.5);
    const auto starts = rig.Starts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_TRUE(starts[0].second.startsWith(a));
    EXPECT_TRUE(starts[1].second.startsWith(rig.folder.FilePath("j.wav")));
    EXPECT_TRUE(starts[2].second.startsWith(b));
    EXPECT_TRUE(starts[3].second.startsWith(rig.folder.FilePath("j.wav")));
    EXPECT_NEAR(AmplitudeAt(1320, 1.5), 0.5, 0.05);
}
