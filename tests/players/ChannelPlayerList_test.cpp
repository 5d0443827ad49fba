// The channel list: what item strings, playlists and combinations become,
// deleting, moving and shuffling entries, and the repeat clean-up.

#include "core/media/OFileData.h"
#include "tests/players/ChannelTestRig.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace channeltest;

namespace {

// Each test gets a fresh ChannelRig, and channel is bound to the rig's player. rig must stay
// declared above channel: members are initialised in declaration order, so the reference needs rig
// already built.
class ChannelListTest : public ::testing::Test {
protected:
    ChannelRig rig;
    ChannelPlayer& channel = *rig.channel;

    // Writes a 440 Hz tone of the given length into the rig's folder and returns its path. Tests
    // use it wherever they need a readable audio file.
    QString File(const QString& name, double seconds = 1.0) { return rig.Tone(name, seconds, 440.0); }

    // Writes the lines as UTF-8, joined and ended by CRLF, and returns the path. A failed open is
    // reported through EXPECT_TRUE but the path is still returned, so the test goes on.
    QString Playlist(const QString& name, const QStringList& lines)
    {
        const QString path = rig.folder.FilePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join("\r\n").toUtf8() + "\r\n");
        return path;
    }

    // Appends count label entries made from the label lines "0", "1", …. Their titles then double
    // as row identities in the move, delete and shuffle checks.
    void AddLabels(int count)
    {
        for (int i = 0; i < count; ++i)
            channel.AddLabel(MakeLabelLine(QString::number(i)), true);
    }

    // Collects the titles in list order: the file name for a file entry, the whole label line for
    // a label. Most tests compare whole lists of these.
    QStringList Titles() const
    {
        QStringList titles;
        for (const TTemaData& entry : channel.Entries())
            titles << entry.Title;
        return titles;
    }
};

TEST_F(ChannelListTest, EachItemKindBecomesItsEntry)
{
    const QString file = File("song.wav", 3.0);
    // The first three items are refused and the list stays empty. The empty string and the unknown
    // combination return 0, while the .AVI path returns -1, so the return value alone does not
    // tell that nothing was added.
    EXPECT_EQ(channel.AddItem("", true), 0);
    EXPECT_EQ(channel.AddItem(rig.folder.FilePath("clip.AVI"), true), -1);
    EXPECT_EQ(channel.AddItem(MakeCombLine("Nothing", 1), true), 0) << "no combinations known";
    EXPECT_EQ(channel.Count(), 0);

    // Here each return equals the new entry's row, 0 to 3. Keep false is stored on the entry as
    // given.
    EXPECT_EQ(channel.AddItem(file, false), 0);
    EXPECT_EQ(channel.AddItem(MakeLineInLine("Studio", 90), true), 1);
    EXPECT_EQ(channel.AddItem(MakeLabelLine("News"), true), 2);
    EXPECT_EQ(channel.AddItem(MakeMusicUrlLine("http://radio.example/live", 600), true), 3);
    ASSERT_EQ(channel.Count(), 4);

    // A reference into the channel's own list, so it is only read before anything else changes the
    // list.
    const QList<TTemaData>& e = channel.Entries();
    EXPECT_EQ(e[0].Title, "song.wav");
    EXPECT_EQ(e[0].FileName, file);
    EXPECT_EQ(e[0].Duration, 3);
    EXPECT_EQ(e[0].Kind, quint32(lkAudioFile));
    EXPECT_FALSE(e[0].Keep);
    EXPECT_EQ(e[1].Title, MakeLineInLine("Studio", 90));
    EXPECT_TRUE(e[1].FileName.isEmpty());
    EXPECT_EQ(e[1].Duration, 90);
    EXPECT_EQ(e[1].Kind, quint32(lkLineIn));
    EXPECT_EQ(e[2].Title, MakeLabelLine("News"));
    EXPECT_EQ(e[2].Duration, 0);
    EXPECT_EQ(e[2].Kind, quint32(lkLabel));
    EXPECT_EQ(e[3].Title, "http://radio.example/live");
    EXPECT_EQ(e[3].FileName, "http://radio.example/live");
    EXPECT_EQ(e[3].Duration, 600);
    EXPECT_EQ(e[3].Kind, quint32(lkMusicURL));
    // Only file appends recompute the times; the other kinds leave them.
    EXPECT_EQ(channel.TotalTime(), 3000);
}

TEST_F(ChannelListTest, AFileThatCannotBeReadIsLoggedOnceByNameAndNotAdded)
{
    // An empty wav, a text file and an undecodable mp3, each expected to be refused for a
    // different reason.
    rig.folder.WriteFile("empty.wav", QByteArray());
    rig.folder.WriteFile("notes.txt", "a text, not a song\n");
    rig.folder.WriteFile("junk.mp3", QByteArray(3000, '\x5a'));
    // The playlist names one missing file and one real one. It should log the missing line and
    // still add here.wav.
    const QString list = Playlist("list.m3u", {"#EXTM3U", "missing.wav", File("here.wav")});
    // What goes in, and the reason its line gives; every line names the file, once, in quotes.
    const struct {
        QString item;
        QString file;
        QString reason;
    } cases[] = {
        {rig.folder.FilePath("gone.wav"), rig.folder.FilePath("gone.wav"), "File empty"},
        {rig.folder.FilePath("empty.wav"), rig.folder.FilePath("empty.wav"), "File empty"},
        {rig.folder.FilePath("notes.txt"), rig.folder.FilePath("notes.txt"), "Extension not supported"},
        {rig.folder.FilePath("junk.mp3"), rig.folder.FilePath("junk.mp3"), "Format error"},
        {list, rig.folder.FilePath("missing.wav"), "File not found"}, // a playlist's line naming no file
    };
    // Each item must add exactly one FileUnreadable line. The count is taken before the add, so
    // lines from earlier cases do not disturb it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const size_t before = rig.LinesOf(LogEvents::FileUnreadable(Slot)).size();
        channel.AddItem(c.item, true);
        const auto lines = rig.LinesOf(LogEvents::FileUnreadable(Slot));
        ASSERT_EQ(lines.size(), before + 1);
        const QString text = lines.back().text;
        // The line ends with the event's values, the reason, ": " and the file in double quotes.
        // For the playlist case, the file is the missing line, not the playlist.
        EXPECT_TRUE(
            text.endsWith(ChannelRig::Values(LogEvents::FileUnreadable(Slot)) + c.reason + ": \"" + c.file + "\""))
            << text.toStdString();
        EXPECT_EQ(text.count(c.file), 1) << text.toStdString();
    }
    // Of the five items, only the playlist's readable line became an entry.
    EXPECT_EQ(Titles(), QStringList{"here.wav"});
    EXPECT_EQ(channel.AddItem(rig.folder.FilePath("gone.wav"), true), -1);
    // Inserting an unreadable file is refused just as appending one is.
    channel.InsertItem(0, rig.folder.FilePath("empty.wav"), true);
    EXPECT_EQ(Titles(), QStringList{"here.wav"});
}

TEST_F(ChannelListTest, ABigPlaylistChangesTheListAndCountsTheTimesOnce)
{
    const QString a = File("a.wav", 2.0);
    const QString b = File("b.wav", 3.0);
    QStringList lines{"#EXTM3U"};
    // 2000 pairs give 4000 lines. Each pair is 2 s + 3 s, so the expected total is 2000 × 5000 =
    // 10,000,000 ms.
    constexpr int Pairs = 2000;
    for (int i = 0; i < Pairs; ++i)
        lines << a << b;
    const QString list = Playlist("big.m3u", lines);
    int listChanges = 0;
    int displayChanges = 0;
    // The lambdas count by reference. One expansion of the whole playlist must raise each signal
    // once, not once per line.
    QObject::connect(&channel, &ChannelPlayer::ListChanged, [&] { ++listChanges; });
    QObject::connect(&channel, &ChannelPlayer::DisplayChanged, [&] { ++displayChanges; });
    EXPECT_EQ(channel.AddItem(list, true), 2 * Pairs);
    EXPECT_EQ(channel.Count(), 2 * Pairs);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(displayChanges, 1);
    EXPECT_EQ(channel.TotalTime(), Pairs * 5000LL);
    EXPECT_EQ(channel.Entries()[1].FileName, b);
    EXPECT_EQ(channel.Entries()[2 * Pairs - 1].Duration, 3);

    // Inserted the same way, and the same again: the list still counts right.
    listChanges = 0;
    // Inserting the same playlist at row 1 doubles the list to 8000 entries and 20,000,000 ms,
    // again with a single ListChanged.
    channel.InsertItem(1, list, true);
    EXPECT_EQ(channel.Count(), 4 * Pairs);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(channel.TotalTime(), 2 * Pairs * 5000LL);
}

// Traced: outer reads one, then inner; inner gives two, skips outer (already being read) and gives
// three; outer then skips its own line. The result is one, two, three.
TEST_F(ChannelListTest, PlaylistsExpandInFileOrderAndOneThatListsItselfIsReadOnce)
{
    const QString one = File("one.wav");
    const QString two = File("two.wav");
    const QString three = File("three.wav");
    const QString outer = rig.folder.FilePath("outer.m3u");
    const QString inner = Playlist("inner.m3u", {"#EXTM3U", two, outer, three});
    Playlist("outer.m3u", {one, inner, outer});

    EXPECT_EQ(channel.AddItem(outer, true), 2) << "the line naming itself is left out";
    EXPECT_EQ(Titles(), QStringList({"one.wav", "two.wav", "three.wav"}));
    // A new expansion reads every playlist afresh: inner now leads to outer, which leaves inner out.
    EXPECT_EQ(channel.AddPlaylist(inner, false), 3);
    EXPECT_EQ(Titles().mid(3), QStringList({"two.wav", "one.wav", "three.wav"}));
    // A playlist path that does not exist adds nothing and returns 0.
    EXPECT_EQ(channel.AddItem(rig.folder.FilePath("none.m3u"), true), 0);
}

TEST_F(ChannelListTest, InsertedPlaylistsAndCombinationsStandFromTheIndexInTheirOrder)
{
    const QString l1 = File("l1.wav", 2.0);
    const QString l2 = File("l2.wav", 2.0);
    const QString l3 = File("l3.wav", 2.0);
    const QString list = Playlist("list.m3u", {l1, l2, l3});
    // Only "Morning" is known. Its x.avi is never written, so it is dropped, while list expands in
    // place. The combination becomes l3, l1, l1, l2, l3.
    rig.program.Get().CombinationFiles = [&](const QString& name, QStringList& files, QStringList& durations) {
        if (name != "Morning")
            return false;
        files = {l3, l1, rig.folder.FilePath("x.avi"), list};
        durations = {"2", "2", "0", "0"};
        return true;
    };
    // Labels fill rows 0 to 3. The playlist inserted at 2 puts l1 to l3 at rows 2 to 4, ahead of
    // labels 2 and 3.
    AddLabels(4);
    channel.InsertItem(2, list, true);
    EXPECT_EQ(Titles().mid(2, 3), QStringList({"l1.wav", "l2.wav", "l3.wav"}));
    EXPECT_EQ(channel.TotalTime(), 6000) << "each inserted file adds its length";

    // Inserted at row 1, the five resolved files fill rows 1 to 5. 4 labels + 3 + 5 gives 12
    // entries.
    channel.InsertItem(1, MakeCombLine("Morning", 4), true);
    EXPECT_EQ(Titles().mid(1, 5), QStringList({"l3.wav", "l1.wav", "l1.wav", "l2.wav", "l3.wav"}));
    EXPECT_EQ(channel.Count(), 12);
    // The callback returns false for "Evening", so nothing is added and 0 comes back.
    EXPECT_EQ(channel.AddItem(MakeCombLine("Evening", 1), true), 0);
    EXPECT_EQ(channel.Count(), 12);
    // An index past the end appends.
    channel.InsertItem(99, MakeLabelLine("end"), true);
    EXPECT_EQ(Titles().last(), MakeLabelLine("end"));
}

TEST_F(ChannelListTest, ATrenBlockStandsBetweenItsBeginAndEndLabels)
{
    // With no TrenBlock callback set yet, asking for a block adds nothing.
    channel.AddTrenBlock(1);
    EXPECT_EQ(channel.Count(), 0) << "no tren blocks known";

    const QString one = File("one.wav", 2.0);
    const QString two = File("two.wav", 3.0);
    std::vector<std::pair<int, int>> asked;
    // Records each (number, block) asked for. Only block 3 has files, so block 2 shows that an
    // empty block adds no BEGIN/END labels.
    rig.program.Get().TrenBlock = [&](int number, int block, QString& caption, QStringList& files) {
        asked.emplace_back(number, block);
        caption = "Morning";
        files = block == 3 ? QStringList{one, two} : QStringList{};
        return true;
    };
    channel.AddTrenBlock(2);
    EXPECT_EQ(channel.Count(), 0) << "a block without files adds nothing";
    channel.AddTrenBlock(3);
    // The number handed to the callback is the channel's Slot.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{Slot, 2}, {Slot, 3}}));
    EXPECT_EQ(Titles(),
              QStringList({MakeLabelLine("BEGIN Morning"), "one.wav", "two.wav", MakeLabelLine("END Morning")}));
    EXPECT_EQ(channel.Entries()[1].FileName, one);
    // 2 s + 3 s from the two files. The BEGIN and END labels add no time.
    EXPECT_EQ(channel.TotalTime(), 5000);
}

// Traced: current 3 with rows 0 and 1 deleted becomes 1. Deleting the playing row stops it, and
// the index lands on the row that followed, e.g. 2 with {0, 2} becomes 1. Out-of-range rows such
// as 7 and -1 are ignored.
TEST_F(ChannelListTest, DeletingLowersThePlayingIndexByTheEntriesBeforeIt)
{
    const struct {
        int current;
        QList<int> deleted;
        int expected;
        bool stops;
    } cases[] = {
        {1, {2, 3}, 1, false}, {-1, {0, 1}, -1, false}, {3, {0, 1}, 1, false},          {3, {0}, 2, false},
        {2, {0, 2}, 1, true},  {4, {4}, 3, true},       {0, {0, 1, 2, 3, 4}, -1, true}, {2, {7, -1}, 2, false},
    };
    for (const auto& c : cases) {
        channel.ClearList();
        AddLabels(5);
        // Channels is per-slot state shared with the player. The playing index is set directly
        // instead of by playing.
        Channels[Slot].ItemIndex = c.current;
        Channels[Slot].StreamA = 0; // nothing real: only where the handles go is checked
        Channels[Slot].StreamB = 0;
        // A stop is detected as growth in "stopping" log lines since this case began.
        const size_t stopsBefore = rig.LinesWith("stopping").size();
        channel.DeleteEntries(c.deleted);
        EXPECT_EQ(channel.CurrentIndex(), c.expected) << c.current;
        // Only rows inside 0..4 count toward the expected shrink.
        EXPECT_EQ(channel.Count(),
                  5 - int(std::count_if(c.deleted.begin(), c.deleted.end(), [](int i) { return i >= 0 && i < 5; })));
        EXPECT_EQ(rig.LinesWith("stopping").size() > stopsBefore, c.stops) << c.current;
    }
}

TEST_F(ChannelListTest, ThePlayingStreamStaysCurrentWhenTheIndexChangesParity)
{
    AddLabels(5);
    Channels[Slot].ItemIndex = 3; // odd: stream A
    Channels[Slot].StreamA = 1111;
    Channels[Slot].StreamB = 2222;
    // Row 3 becomes row 2, an odd-to-even change. The two handles swap, so the slot's current
    // stream is still 1111 while StreamA now holds 2222.
    channel.DeleteEntries({0});
    EXPECT_EQ(channel.CurrentIndex(), 2);
    EXPECT_EQ(GetChannelStream(Slot), 1111u);
    EXPECT_EQ(Channels[Slot].StreamA, 2222u);
    // 2 to 0 keeps the parity, so the handles stay where they are.
    channel.DeleteEntries({0, 1});
    EXPECT_EQ(channel.CurrentIndex(), 0);
    EXPECT_EQ(GetChannelStream(Slot), 1111u) << "an even change keeps the handles";
    // The made-up handles are set back to 0 in the shared slot state.
    Channels[Slot].StreamA = Channels[Slot].StreamB = 0;
}

TEST_F(ChannelListTest, MovingSelectedEntriesKeepsTheirOrder)
{
    AddLabels(6);
    const auto label = [](int i) { return MakeLabelLine(QString::number(i)); };
    // Selected rows are taken in list order (1 then 3, whatever order they are passed in) and
    // placed before old row 5. This gives 0, 2, 4, 1, 3, 5.
    channel.MoveEntries({3, 1}, 5);
    EXPECT_EQ(Titles(), QStringList({label(0), label(2), label(4), label(1), label(3), label(5)}));
    // Rows 2 and 3 now hold labels 4 and 1, which move to the top.
    channel.MoveEntries({2, 3}, 0);
    EXPECT_EQ(Titles(), QStringList({label(4), label(1), label(0), label(2), label(3), label(5)}));
    // Position 6 equals the count, so the entry goes to the end.
    channel.MoveEntries({0}, 6);
    EXPECT_EQ(Titles().last(), label(4));
}

TEST_F(ChannelListTest, MovingEntriesKeepsThePlayingIndexOnThePlayingEntry)
{
    const struct {
        int current;
        QList<int> moving;
        int position;
        int expected;
    } cases[] = {
        {3, {5}, 0, 4},    // one from below to the top: the playing one moves down a row
        {3, {0, 1}, 6, 1}, // two from above to the end: up two rows
        {3, {3}, 0, 0},    // the playing one itself
        {3, {1, 3}, 6, 5}, // with others, in their order
        {2, {4}, 3, 2},    // below it, staying below
        {-1, {0}, 3, -1},  // nothing plays
    };
    for (const auto& c : cases) {
        channel.ClearList();
        AddLabels(6);
        Channels[Slot].ItemIndex = c.current;
        Channels[Slot].StreamA = 1111; // nothing real: only where the handles go is checked
        Channels[Slot].StreamB = 2222;
        // The handle is read before the move, so a parity change that swaps the handles is still
        // checked against the stream that was playing.
        const StreamHandle playing = GetChannelStream(Slot);
        const QString title = c.current >= 0 ? Titles()[c.current] : QString();
        channel.MoveEntries(c.moving, c.position);
        EXPECT_EQ(channel.CurrentIndex(), c.expected) << c.current << " moving to " << c.position;
        if (c.current >= 0) {
            // value() gives an empty string for an out-of-range index, so a bad index fails the
            // comparison instead of crashing.
            EXPECT_EQ(Titles().value(channel.CurrentIndex()).toStdString(), title.toStdString());
            EXPECT_EQ(GetChannelStream(Slot), playing) << "the playing stream stays the slot's current one";
        }
    }
    Channels[Slot].StreamA = Channels[Slot].StreamB = 0;
}

TEST_F(ChannelListTest, InsertingBeforeThePlayingEntryKeepsThePlayingIndexOnIt)
{
    // Two lines, so the playlist case at row 1 pushes the playing row from 2 to 4.
    const QString list = Playlist("two.m3u", {File("p1.wav"), File("p2.wav")});
    const struct {
        int current;
        int at;
        QString item;
        int expected;
    } cases[] = {
        {2, 0, MakeLabelLine("new"), 3}, // before it
        {2, 2, MakeLabelLine("new"), 3}, // at its place: it goes before it
        {2, 3, MakeLabelLine("new"), 2}, // right after it, as a program sent after the playing entry
        {2, 1, list, 4},                 // a playlist's lines, all before it
        {-1, 0, MakeLabelLine("new"), -1},
    };
    for (const auto& c : cases) {
        channel.ClearList();
        AddLabels(5);
        Channels[Slot].ItemIndex = c.current;
        Channels[Slot].StreamA = 1111; // nothing real: only where the handles go is checked
        Channels[Slot].StreamB = 2222;
        const StreamHandle playing = GetChannelStream(Slot);
        const QString title = c.current >= 0 ? Titles()[c.current] : QString();
        channel.InsertItem(c.at, c.item, true);
        EXPECT_EQ(channel.CurrentIndex(), c.expected) << c.current << " inserting at " << c.at;
        if (c.current >= 0) {
            EXPECT_EQ(Titles().value(channel.CurrentIndex()).toStdString(), title.toStdString());
            EXPECT_EQ(GetChannelStream(Slot), playing);
        }
    }
    Channels[Slot].StreamA = Channels[Slot].StreamB = 0;
}

TEST_F(ChannelListTest, RandomizingTheSelectionPermutesOnlyThosePositions)
{
    AddLabels(7);
    const QStringList before = Titles();
    // Only rows 1, 3 and 5 may change. The even rows must keep their labels.
    channel.ShuffleEntries(false, {1, 3, 5});
    const QStringList after = Titles();
    for (int i : {0, 2, 4, 6})
        EXPECT_EQ(after[i], before[i]);
    QStringList moved{after[1], after[3], after[5]};
    QStringList original{before[1], before[3], before[5]};
    EXPECT_NE(moved, original) << "the seeded generator gives a different order";
    // Sorting both lists shows the selected rows were permuted, with nothing lost or duplicated.
    moved.sort();
    original.sort();
    EXPECT_EQ(moved, original);
    EXPECT_EQ(rig.LinesOf(LogEvents::ListRepeatedOrShuffled(Slot), "Randomizing themes").size(), 1u);
    // An empty selection logs no second "Randomizing themes" line.
    channel.ShuffleEntries(false, {});
    EXPECT_EQ(rig.LinesWith("Randomizing themes").size(), 1u) << "nothing selected: nothing logged";
}

TEST_F(ChannelListTest, TheRepeatCleanUpKeepsOnlyKeptEntriesAndTheirTotal)
{
    const QString kept = File("kept.wav", 3.0);
    const QString dropped = File("dropped.wav", 5.0);
    channel.AddItem(kept, true);
    channel.AddItem(dropped, false);
    // Added with keep false, this URL entry goes in the clean-up. The item-string URL entry below
    // stays.
    channel.AddURL("http://radio.example/a", 60, false);                   // from the URL menu
    channel.AddItem(MakeMusicUrlLine("http://radio.example/b", 30), true); // from an item string
    channel.RemoveUnkeptEntries();
    EXPECT_EQ(Titles(), QStringList({"kept.wav", "http://radio.example/b"}));
    // kept.wav's 3 s plus the kept URL's 30 s.
    EXPECT_EQ(channel.TotalTime(), 33000);
}

TEST_F(ChannelListTest, DroppedFileInformationMakesEntriesByExtensionAndCountsTheirTime)
{
    const QString song = File("drop.wav", 2.0);
    const QString list = Playlist("drop.m3u", {song});
    // The file data is built from the real files, and the entry's kind follows the extension.
    const auto songInfo = TOFileData::CreateFromPath(song, true);
    const auto listInfo = TOFileData::CreateFromPath(list, true);
    EXPECT_EQ(channel.AddFileEntry(*songInfo, toDroppedFromFolder), 0);
    EXPECT_EQ(channel.AddFileEntry(*listInfo, toDroppedFromSearch), 1);
    EXPECT_EQ(channel.Entries()[0].Kind, quint32(lkAudioFile));
    EXPECT_EQ(channel.Entries()[1].Kind, quint32(lkPlaylist));
    EXPECT_TRUE(channel.Entries()[1].Keep);
    // Only the dropped wav adds time. The playlist entry adds none and is stored with Keep set.
    EXPECT_EQ(channel.TotalTime(), 2000);
}

TEST_F(ChannelListTest, DroppedVideosAndPlaylistsDoNotPlayTheChannelStandsOnThem)
{
    rig.folder.WriteFile("clip.avi", QByteArray(64, '\0'));
    const QString list = Playlist("standing.m3u", {File("after.wav")});
    channel.AddFileEntry(*TOFileData::CreateFromPath(rig.folder.FilePath("clip.avi"), true), toDroppedFromFolder);
    channel.AddFileEntry(*TOFileData::CreateFromPath(list, true), toDroppedFromFolder);
    ASSERT_EQ(channel.Entries()[0].Kind, quint32(lkVideo));
    // The channel stands on the video entry without starting it. A stop moves it onto the playlist
    // entry, which stands too, and no file starts at any point.
    channel.PlayPause();
    rig.Run(2.0);
    EXPECT_EQ(channel.CurrentIndex(), 0);
    channel.StopAndPlayNext();
    rig.Run(2.0);
    EXPECT_EQ(channel.CurrentIndex(), 1) << "the dropped playlist entry stands too";
    EXPECT_TRUE(rig.Starts().empty());
}

TEST_F(ChannelListTest, ThePositionTimerNeverChangesThePlayingIndex)
{
    AddLabels(2);
    channel.StopAll();
    ASSERT_EQ(channel.CurrentIndex(), -1);
    // A tick while stopped must not move the index off -1.
    channel.PositionTimerTick();
    rig.Run(1.0);
    EXPECT_EQ(channel.CurrentIndex(), -1);
}

TEST_F(ChannelListTest, ClearingEmptiesListTimesAndState)
{
    channel.AddItem(File("x.wav", 2.0), true);
    channel.AddItem(MakeLineInLine("Studio", 5), true);
    // x.wav plays for 2 s, after which the 5 s line-in event has the line input open at 2.5 s.
    PostWindowMessage(&channel, WM_PLAYNEXT);
    rig.Run(2.5);
    ASSERT_TRUE(rig.mixer.lineOn);
    // The clear is expected to also close the line input and reset the times, the display and the
    // on-air and paused flags.
    channel.DeleteAllEntries();
    EXPECT_EQ(channel.Count(), 0);
    EXPECT_EQ(channel.CurrentIndex(), -1);
    EXPECT_EQ(channel.TotalTime(), 0);
    EXPECT_EQ(channel.RemainingTime(), 0);
    EXPECT_FALSE(channel.OnAir());
    EXPECT_FALSE(channel.Paused());
    EXPECT_FALSE(rig.mixer.lineOn) << "clearing also closes the line input";
    EXPECT_EQ(channel.Display().RemainingText, "00:00");
    EXPECT_TRUE(channel.Display().InfoText.isEmpty());
    // Running past where the line-in event would have ended shows no timer of it brings an entry
    // back.
    rig.Run(6.0);
    EXPECT_EQ(channel.Count(), 0);
}

TEST_F(ChannelListTest, AnEmptyListIgnoresTransportCommands)
{
    // Every transport command on an empty list must leave the channel off the air, with no stop
    // logged.
    channel.PlayPause();
    channel.StopAndPlayNext();
    channel.FadeOut();
    channel.PlayItemNow(0);
    rig.Run(0.1);
    EXPECT_EQ(channel.Count(), 0);
    EXPECT_FALSE(channel.OnAir());
    EXPECT_FALSE(channel.Display().PlayPauseDown);
    EXPECT_TRUE(rig.LinesWith("stopping").empty());
}

} // namespace
