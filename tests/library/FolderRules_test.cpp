// The folder tabs' rules that need no window: the jingle pick, the
// auto-programming counts, directory entries and tab names.

#include "library/FolderRules.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Checks the folder rules on their own, with no library or window. They cover the jingle position
// pick and its counter, how many files a weight takes, and how directory entries are parsed, made
// absolute, captioned and checked for storage. They also cover which tab names are cleaned or
// protected. Picks calls PickJinglePosition in sequence mode with a generator seeded 1, carrying
// the counter from one pick to the next.
std::vector<int> Picks(int counter, int count, int times)
{
    QRandomGenerator generator(1);
    std::vector<int> picks;
    for (int i = 0; i < times; ++i)
        picks.push_back(PickJinglePosition(counter, count, false, generator));
    return picks;
}

} // namespace

TEST(FolderRules, TheJinglePickWalksBackwardsAndWraps)
{
    struct Case {
        int counter;
        int count;
        std::vector<int> picks;
    };
    // Each pick steps back and wraps below 0 to the last; from -7 of 4, the first pick is already
    // 3.
    const Case cases[] = {
        {3, 3, {1, 0, 2, 1}},       // entries A, B, C from 3: B, A, C, B
        {5, 3, {1, 0, 2, 1, 0, 2}}, // a counter past the end starts one before the last
        {0, 2, {1, 0, 1}},          // 0 wraps to the last at once
        {-7, 4, {3, 2}},
        {0, 1, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Picks(c.counter, c.count, int(c.picks.size())), c.picks) << c.counter << " of " << c.count;

    // No candidate: nothing, and the counter stays.
    QRandomGenerator generator(1);
    int counter = 4;
    // -1 when there are no candidates.
    EXPECT_EQ(PickJinglePosition(counter, 0, false, generator), -1);
    EXPECT_EQ(counter, 4);
}

TEST(FolderRules, ARandomPickStaysInRangeAndStillMovesTheCounter)
{
    QRandomGenerator generator(99);
    int counter = 2;
    // The counter still steps from 2 to 1, although the position is random.
    PickJinglePosition(counter, 5, true, generator);
    EXPECT_EQ(counter, 1);
    std::vector<int> seen(5, 0);
    // 200 draws over 5 positions is about 40 each; more than 10 for each shows that every position
    // comes up.
    for (int i = 0; i < 200; ++i) {
        const int position = PickJinglePosition(counter, 5, true, generator);
        ASSERT_GE(position, 0);
        ASSERT_LT(position, 5);
        ++seen[size_t(position)];
    }
    for (int hits : seen)
        EXPECT_GT(hits, 10);
}

TEST(FolderRules, AutoProgrammingCounts)
{
    struct Case {
        int weight;
        int files;
        int taken;
    };
    // Halves round to even: 50% of 5 is 2.5 → 2, 35% of 10 is 3.5 → 4, 45% of 10 is 4.5 → 4, and
    // 1% of 50 is 0.5 → 0. Over 100% takes all; a weight of 0 or below, or no files, takes none.
    const Case cases[] = {
        {50, 3, 2},    {50, 5, 2},  {25, 2, 0}, {25, 6, 2},  {10, 6, 1}, {5, 30, 2},  {1, 50, 0},  {1, 150, 2},
        {100, 10, 10}, {250, 4, 4}, {0, 10, 0}, {-5, 10, 0}, {99, 0, 0}, {35, 10, 4}, {45, 10, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoProgramPickCount(c.weight, c.files), c.taken) << c.weight << "% of " << c.files;
}

TEST(FolderRules, DirectoryEntries)
{
    EXPECT_EQ(ParseDirectoryEntry("*/music/pop").Path, "/music/pop");
    EXPECT_TRUE(ParseDirectoryEntry("*/music/pop").WithSubfolders);
    EXPECT_FALSE(ParseDirectoryEntry("/music/pop").WithSubfolders);
    EXPECT_EQ(MakeDirectoryEntry("/a", true), "*/a");

    struct Absolute {
        const char* entry;
        const char* result;
    };
    // Relative paths are joined to the base without a doubled slash, with the star kept in front;
    // absolute paths are left alone.
    for (const Absolute& c : {Absolute{"*music/pop", "*/station/music/pop"}, Absolute{"music", "/station/music"},
                              Absolute{"/srv/music", "/srv/music"}, Absolute{"*/srv/music", "*/srv/music"}}) {
        EXPECT_EQ(AbsoluteDirectoryEntry(c.entry, "/station/"), c.result) << c.entry;
    }

    // The caption is the last path component, a trailing slash ignored; the root keeps "/".
    EXPECT_EQ(DirectoryEntryCaption("*/music/pop/"), "pop");
    EXPECT_EQ(DirectoryEntryCaption("/music/rock"), "rock");
    EXPECT_EQ(DirectoryEntryCaption("/"), "/");

    // What the settings file cannot keep as a key is no entry.
    for (const char* bad : {"/music/a=b", "/music/x\ny", " /music", "/music ", ""})
        EXPECT_FALSE(DirectoryEntryStorable(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"/music/[live] set", "*/música/a;b", "/music/ä"})
        EXPECT_TRUE(DirectoryEntryStorable(QString::fromUtf8(good))) << good;
}

TEST(FolderRules, NamesAndProtectedTabs)
{
    EXPECT_EQ(CleanFolderName("  Pop  "), "Pop");
    EXPECT_EQ(CleanFolderName("   "), "");
    EXPECT_EQ(CleanFolderName("a]=b"), "a]=b");
    // Names must match exactly and in case: "jingles" and "3 " are not protected.
    for (const char* name : {"JINGLES", "1", "2", "3", "4", "5", "6"})
        EXPECT_TRUE(IsProtectedFolderName(name)) << name;
    for (const char* name : {"jingles", "7", "STARTUP", "3 ", ""})
        EXPECT_FALSE(IsProtectedFolderName(name)) << name;
}
