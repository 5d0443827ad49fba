// The folder tabs without a window: what the settings keep, what the scans
// put into the tabs (and what they leave out), and what the tabs send to the
// channels, on the test-driven silent device.

#include "library/FolderLibrary.h"
#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/PeakFiles.h"
#include "tests/players/ChannelTestRig.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>

using namespace channeltest;

namespace {

// Checks FolderLibrary without any window, on a ChannelRig whose channel is installed as channel 1
// of the program. Each test writes short WAV copies under the rig's folder and describes its tabs
// as a settings file of [FolderN] names and [FolderDirsN] keys. It loads them and waits for the
// library's loader to go idle before reading the tabs. The program's PickJingle hook is routed to
// this library, so jingle requests and the emergency key draw from tab 0. Results are read from
// tab contents, saved settings, channel titles, log lines and the amplitude of the rig's output.
constexpr double SongTone = 440.0;
// Differs from the songs' 440 and 660 Hz, so AmplitudeAt can tell whether the jingle or a song is
// sounding.
constexpr double JingleTone = 1320.0;

// Each test gets a fresh rig, generator and library.
class FolderLibraryTest : public ::testing::Test {
protected:
    ChannelRig rig;
    // A fixed seed makes random picks and auto-programming repeat from run to run, and reseeding
    // reproduces a programme exactly.
    QRandomGenerator random{4711};
    // Declared after rig and random, so it is destroyed before them.
    FolderLibrary library;
    QString song; // one short tone, copied under many names

    // The rig's program, with the channel, the jingle source and a generator of the test's own.
    void SetUp() override
    {
        Program& p = TheProgram();
        // The library's random choices draw from this seeded stream, which the tests can reseed.
        p.Random = &random;
        p.ChannelPlayers[1] = rig.channel.get();
        // The lambda captures this, so channel 1's jingle requests are answered by this fixture's
        // library.
        p.PickJingle = [this](int& counter, bool random, bool fromSelected) {
            return library.PickJingle(counter, random, fromSelected);
        };
        song = rig.Tone("tone.wav", 1, SongTone);
        // Messages come back as their bare ids, which is why log lines are searched for ids such
        // as "soskeypressed".
        library.SetMessageTextSource([](const QString& id) { return id; });
    }

    QString Path(const QString& relative) const { return rig.folder.FilePath(relative); }

    // A tone of its own below the program folder (its folder made as needed).
    void Tone(const QString& relative, double seconds, double frequency) const
    {
        // Creates the parent folders of a name like "j/jingle.wav", and does nothing when they
        // already exist.
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        // A stereo 16-bit tone at the rig's Rate. An ASSERT failure here only returns from this
        // helper; the calling test then fails on the missing file.
        ASSERT_TRUE(MakeTone(Path(relative), seconds, Rate, 2, frequency, {"-b", "16"}));
    }

    // Copies of the tone under the given names (folders made as needed).
    void Files(const QStringList& relatives) const
    {
        for (const QString& relative : relatives) {
            QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
            // QFile::copy does not overwrite, so each name can be given only once per test; a
            // repeat fails here with the name shown.
            ASSERT_TRUE(QFile::copy(song, Path(relative))) << qPrintable(relative);
        }
    }
    // count copies "<folder>/<prefix>NN.wav".
    void Numbered(const QString& folder, const QString& prefix, int count) const
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("%1/%2%3.wav").arg(folder, prefix).arg(i, 2, 10, QLatin1Char('0'));
        Files(names);
    }

    // A settings file with these tabs (name, entries), written and read back.
    std::unique_ptr<IniFile> Settings(const QList<std::pair<QString, QStringList>>& tabs)
    {
        auto ini = std::make_unique<IniFile>(Path("Zelmarprof.ini"));
        // Tab n becomes a [Folder n] name plus one [FolderDirs n] key per entry, with an empty
        // value. For {"Pop", {"*music"}} at n = 2, that is name=Pop under Folder2 and the key
        // "*music" under FolderDirs2.
        for (qsizetype n = 0; n < tabs.size(); ++n) {
            ini->WriteString(QStringLiteral("Folder%1").arg(n), "name", tabs[n].first);
            for (const QString& entry : tabs[n].second)
                ini->WriteString(QStringLiteral("FolderDirs%1").arg(n), entry, QString());
        }
        // Only an EXPECT: the settings object is returned even if writing failed, so tests that
        // read from the object still run.
        EXPECT_TRUE(ini->UpdateFile());
        return ini;
    }

    void Load(const QList<std::pair<QString, QStringList>>& tabs)
    {
        // LoadFolders returns before its scans end. The wait runs events until the loader is idle,
        // and fails the test if it never is.
        library.LoadFolders(*Settings(tabs));
        ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    }

    QStringList Names(int tab) const
    {
        QStringList names;
        const TTabFolder* t = library.Tab(tab);
        // A missing tab gives an empty list, because t is checked in the loop condition.
        for (int i = 0; t && i < t->FileCount(); ++i)
            names << t->FileAt(i)->Name;
        return names;
    }

    QStringList ChannelTitles() const
    {
        QStringList titles;
        // Titles in the channel's list order.
        for (const TTemaData& entry : rig.channel->Entries())
            titles << entry.Title;
        return titles;
    }
};

} // namespace

// ---- The settings -------------------------------------------------------------------------

TEST_F(FolderLibraryTest, TabsLoadUpToTheFirstWithoutANameAndRelativeDirectoriesBecomeAbsolute)
{
    Files({"music/b.wav", "music/a.wav", "music/notes.txt", "music/sub/c.wav", "jingles/j.wav"});
    // Tab "1" has no entries but still counts. The relative entries "*music" and "music" are
    // resolved against the program folder.
    auto ini = Settings({{"JINGLES", {Path("jingles")}}, {"1", {}}, {"Pop", {"*music"}}, {"Rock", {"music"}}});
    // Added after the file was saved, and with no Folder4 name. Loading stops at the first missing
    // name, so this tab never appears and the count stays 4.
    ini->WriteString("Folder5", "name", "Lost");
    library.LoadFolders(*ini);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));

    ASSERT_EQ(library.TabCount(), 4);
    EXPECT_EQ(library.Tab(2)->Caption(), "Pop");
    EXPECT_EQ(library.Tab(2)->ImageIndex(), 2);
    // A folder's own files first, by name, then its subfolders'; other files are left out.
    EXPECT_EQ(Names(2), QStringList({"a.wav", "b.wav", "c.wav"}));
    // Without the star, sub/c.wav is left out.
    EXPECT_EQ(Names(3), QStringList({"a.wav", "b.wav"}));
    // The star for subfolders stays in front of the absolute path.
    EXPECT_EQ(library.Tab(2)->Directories(), QStringList({"*" + Path("music")}));

    // Saving writes the absolute form and drops the relative key it came from.
    library.SaveFolders(*ini);
    EXPECT_TRUE(ini->ValueExists("FolderDirs2", "*" + Path("music")));
    EXPECT_FALSE(ini->ValueExists("FolderDirs2", "*music"));
    EXPECT_TRUE(ini->ValueExists("FolderDirs3", Path("music")));
}

TEST_F(FolderLibraryTest, ASaveKeepsConsecutiveTabsAndNothingOfDeletedOnes)
{
    Files({"a/x.wav"});
    auto ini = Settings({{"JINGLES", {Path("a")}}, {"Pop", {Path("a")}}, {"Rock", {Path("a")}}, {"3", {}}});
    library.LoadFolders(*ini);
    EXPECT_FALSE(library.DeleteFolder(3)); // "3" is protected
    // Renaming takes the protection away, so the same tab can then be deleted.
    EXPECT_TRUE(library.RenameFolder(3, "Jazz"));
    EXPECT_TRUE(library.DeleteFolder(3));
    // Deleting Pop moves Rock to index 1.
    EXPECT_TRUE(library.DeleteFolder(1));
    // JINGLES is protected too, as IsProtectedFolderName shows in FolderRules.
    EXPECT_FALSE(library.DeleteFolder(0));
    library.SaveFolders(*ini);
    ASSERT_TRUE(ini->UpdateFile());

    const IniFile saved(Path("Zelmarprof.ini"));
    // Sections of tabs that no longer exist are removed, and Rock's entry moves with it to
    // FolderDirs1.
    EXPECT_EQ(saved.ReadString("Folder0", "name", ""), "JINGLES");
    EXPECT_EQ(saved.ReadString("Folder1", "name", ""), "Rock");
    EXPECT_FALSE(saved.SectionExists("Folder2"));
    EXPECT_FALSE(saved.SectionExists("Folder3"));
    EXPECT_FALSE(saved.SectionExists("FolderDirs2"));
    EXPECT_TRUE(saved.ValueExists("FolderDirs1", Path("a")));

    // Rebuilt from the file, the same tabs come back, without duplicates.
    FolderLibrary again;
    again.LoadFolders(saved);
    ASSERT_EQ(again.TabCount(), 2);
    EXPECT_EQ(again.Tab(1)->Caption(), "Rock");
    // The checks come before the wait: the tab list exists as soon as LoadFolders returns, while
    // the scans still run.
    EXPECT_TRUE(RunEventsUntil([&] { return !again.Loader().Busy(); }));
}

TEST_F(FolderLibraryTest, TabsThatWereNeverLoadedAreNotSavedOverTheFile)
{
    // A library that never loaded saves nothing over the file's tabs, so Pop is still tab 1.
    auto ini = Settings({{"JINGLES", {}}, {"Pop", {}}});
    library.SaveFolders(*ini);
    EXPECT_EQ(ini->ReadString("Folder1", "name", ""), "Pop");
}

TEST_F(FolderLibraryTest, NamesKeepTheirCharactersAndABlankNameIsNoName)
{
    Load({{"JINGLES", {}}});
    // "]", "=" and "[" survive a save and reload unchanged.
    ASSERT_NE(library.NewFolder("a]=b [x]"), nullptr);
    EXPECT_EQ(library.NewFolder("   "), nullptr);
    EXPECT_EQ(library.NewFolder(""), nullptr);
    // Tab 1 keeps its name, as the reload shows.
    EXPECT_FALSE(library.RenameFolder(1, "  "));
    // The surrounding blanks are trimmed, so the tab is saved and reloaded as "Rock".
    ASSERT_NE(library.NewFolder(" Rock "), nullptr);
    auto ini = Settings({});
    library.SaveFolders(*ini);
    ASSERT_TRUE(ini->UpdateFile());

    FolderLibrary again;
    again.LoadFolders(IniFile(Path("Zelmarprof.ini")));
    ASSERT_EQ(again.TabCount(), 3);
    EXPECT_EQ(again.Tab(1)->Caption(), "a]=b [x]");
    EXPECT_EQ(again.Tab(2)->Caption(), "Rock");
}

TEST_F(FolderLibraryTest, InsertedDirectoriesAddTheirFilesAndOneEntryEach)
{
    Files({"m/a.wav", "m/sub/b.wav", "m=x/c.wav"});
    Load({{"JINGLES", {}}, {"Pop", {}}});
    ASSERT_TRUE(library.InsertDirectory(1, Path("m"), false));
    // No entry for "M" is kept and no files come from it, as the checks below show: entries here
    // compare without regard to case.
    ASSERT_TRUE(library.InsertDirectory(1, Path("M"), false)); // another folder, the same entry
    // The same folder with subfolders is a different entry.
    ASSERT_TRUE(library.InsertDirectory(1, Path("m"), true));
    // "=" cannot be kept in a settings key, so this entry is refused.
    EXPECT_FALSE(library.InsertDirectory(1, Path("m=x"), false));
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    // a.wav appears twice, once from the plain entry and once from the starred one: a file reached
    // through two entries is listed twice.
    EXPECT_EQ(Names(1), QStringList({"a.wav", "a.wav", "b.wav"}));
    EXPECT_EQ(library.Tab(1)->Directories(), QStringList({Path("m"), "*" + Path("m")}));

    // Removing an entry rescans the tab from the entries left.
    library.RemoveDirectory(1, Path("m"));
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    // Only "*m" is left: a.wav once, plus b.wav from the subfolder.
    EXPECT_EQ(Names(1), QStringList({"a.wav", "b.wav"}));
}

TEST_F(FolderLibraryTest, ReloadingAllTabsFindsNewFilesAndKeepsWhatTheOperatorAddedSinceTheLastSave)
{
    Files({"m/a.wav"});
    auto settings = Settings({{"JINGLES", {}}, {"Pop", {}}});
    // This settings object is passed to ReloadAllFolders later; the inserted entry and the tab
    // "Night" are never saved to it.
    library.LoadFolders(*settings);
    ASSERT_TRUE(library.InsertDirectory(1, Path("m"), false));
    ASSERT_NE(library.NewFolder("Night"), nullptr);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    // Added after the first scan, so only the reload can find it.
    Files({"m/b.wav"});

    library.ReloadAllFolders(*settings);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    ASSERT_EQ(library.TabCount(), 3);
    EXPECT_EQ(library.Tab(2)->Caption(), "Night");
    EXPECT_EQ(library.Tab(1)->Directories(), QStringList{Path("m")});
    // b.wav is found, and the unsaved entry and tab survive the reload.
    EXPECT_EQ(Names(1), QStringList({"a.wav", "b.wav"}));
}

TEST_F(FolderLibraryTest, BadFoldersGiveNoFilesAndKeepTheirEntries)
{
    Files({"good/a.wav", "junk/readme.txt", "junk/cover.jpg", "loop/ok.wav"});
    // 4000 bytes of 'x' under an audio extension: a file that cannot be decoded.
    rig.folder.WriteFile("junk/broken.mp3", QByteArray(4000, 'x'));
    rig.folder.WriteFile("junk/empty.wav", QByteArray());
    // A FIFO named like audio. Opening it for reading would wait for a writer, so Load's wait ends
    // only if the scan does not block on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("junk/pipe.mp3")).constData(), 0600), 0);
    // loop/again points back at loop, so a recursive scan that followed it would never end.
    ASSERT_TRUE(QFile::link(Path("loop"), Path("loop/again")));
    // self is a link to itself and resolves to nothing.
    ASSERT_TRUE(QFile::link(Path("self"), Path("self")));
    const QStringList entries = {Path("missing"), "*" + Path("junk"), "*" + Path("loop"),
                                 Path("self"),    "*" + Path("self"), Path("good")};
    Load({{"JINGLES", entries}});
    // Only the two real audio files remain, in entry order: ok.wav from "*loop" once despite the
    // link, then a.wav from good.
    EXPECT_EQ(Names(0), QStringList({"ok.wav", "a.wav"}));
    // Every entry, good or bad, is kept as given and in order.
    EXPECT_EQ(library.Tab(0)->Directories(), entries);
}

TEST_F(FolderLibraryTest, ATabDeletedOrReloadedWhileItsScanRunsTakesNothingOfThatScan)
{
    // 60 files keep Big's scan running while the next lines act.
    Numbered("big", "s", 60);
    Files({"small/a.wav"});
    library.LoadFolders(*Settings({{"JINGLES", {Path("small")}}, {"Big", {Path("big")}}, {"Other", {Path("big")}}}));
    // Still filling: gone before any of its files came.
    EXPECT_TRUE(library.Loader().Busy());
    // The tabs are now JINGLES and Other, and Other's own scan of big is still running.
    EXPECT_TRUE(library.DeleteFolder(1));
    // Both calls reload the tab now at index 1, Other, while it is still loading.
    library.ReloadFolder(1);
    library.ReloadFolder(1);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    ASSERT_EQ(library.TabCount(), 2);
    // None of Big's files reached the jingles tab.
    EXPECT_EQ(Names(0), QStringList({"a.wav"}));
    // Reloaded twice while loading: its files once.
    EXPECT_EQ(library.Tab(1)->FileCount(), 60);
}

TEST_F(FolderLibraryTest, PeakFilesAreWrittenWhileLoadingWhenTheFixedVolumeIsOn)
{
    for (const char* mp3 : {"fixed/a.mp3", "plain/b.mp3"}) {
        QDir().mkpath(QFileInfo(Path(mp3)).absolutePath());
        ASSERT_TRUE(MakeTone(Path(mp3), 1, Rate, 2, SongTone));
    }
    // Options is global: the flag is on only for the first load, and off again before the second
    // folder is added.
    Options.MainFixVolume = true;
    Load({{"JINGLES", {Path("fixed")}}});
    Options.MainFixVolume = false;
    library.InsertDirectory(0, Path("plain"), false);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    EXPECT_EQ(Names(0), QStringList({"a.mp3", "b.mp3"}));
    // a.mp3, loaded with the flag on, got a peak file; b.mp3, added with it off, got none.
    EXPECT_GT(ReadPeakFile(Path("fixed/a.mp3")), 10000);
    EXPECT_FALSE(QFileInfo::exists(PeakFileName(Path("plain/b.mp3"))));
}

// ---- Jingles ------------------------------------------------------------------------------

TEST_F(FolderLibraryTest, JinglesArePickedInTurnFromAllOrTheSelectedEntries)
{
    Files({"j/a.wav", "j/b.wav", "j/c.wav"});
    Load({{"JINGLES", {Path("j")}}});
    // Picks walk backwards from the counter and wrap. From 3 over a, b, c they give b (1), a (0),
    // then c (2) and b (1).
    int counter = 3;
    QStringList picks;
    for (int i = 0; i < 4; ++i)
        picks << library.PickJingle(counter, false, false)->Name;
    EXPECT_EQ(picks, QStringList({"b.wav", "a.wav", "c.wav", "b.wav"}));

    // Nothing selected: nothing, the counter as it was.
    counter = 0;
    EXPECT_EQ(library.PickJingle(counter, false, true), nullptr);
    EXPECT_EQ(counter, 0);

    Numbered("seven", "e", 7);
    library.InsertDirectory(0, Path("seven"), false);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    TTabFolder& tab = *library.Tab(0);
    // The tab now holds a, b, c, then e00 to e06, so rows 5 and 8 are e02.wav and e05.wav.
    for (int row : {3 + 2, 3 + 5})
        tab.Selection().select(tab.index(row), QItemSelectionModel::Select);
    EXPECT_EQ(tab.GetSelectedIndices(), QList<int>({5, 8}));
    // With two selected candidates and counter 0, the first pick wraps to the last, e05. The next
    // gives e02, and the counter is back at 0.
    EXPECT_EQ(library.PickJingle(counter, false, true)->Name, "e05.wav");
    EXPECT_EQ(library.PickJingle(counter, false, true)->Name, "e02.wav");
    EXPECT_EQ(counter, 0);
}

TEST_F(FolderLibraryTest, AutoProgrammingTakesEachTabByItsWeightInOneRandomOrder)
{
    Numbered("t1", "a", 10);
    Numbered("t2", "b", 6);
    Numbered("t3", "c", 6);
    Numbered("t4", "d", 30);
    Numbered("t6", "f", 50);
    Files({"j/j1.wav"});
    Load({{"JINGLES", {Path("j")}},
          {"1", {Path("t1")}},
          {"2", {Path("t2")}},
          {"3", {Path("t3")}},
          {"4", {Path("t4")}},
          {"5", {}},
          {"6", {Path("t6")}}});
    // Weights for tabs 1 to 6, in that order.
    const int weights[] = {100, 50, 25, 5, 100, 1};
    for (int k = 1; k <= 6; ++k)
        Options.AutoProgWeight[k] = weights[k - 1];
    // The weights the settings window shows count, not the ones last saved.
    TheProgram().AutoProgWeight = [](int tab) { return tab == 6 ? 0 : Options.AutoProgWeight[tab]; };

    // With 4 as the second argument, a jingle follows every fourth song, as the checks below show.
    library.AutoProgram(1, 4, -1, false, false);
    std::map<QChar, int> perTab;
    for (const QString& title : ChannelTitles())
        ++perTab[title.front()];
    // 10 x 100 %, 6 x 50 % = 3, 6 x 25 % = 1.5 -> 2, 30 x 5 % = 1.5 -> 2, none, 50 x 0 %.
    EXPECT_EQ(perTab, (std::map<QChar, int>{{'a', 10}, {'b', 3}, {'c', 2}, {'d', 2}, {'j', 4}}));
    EXPECT_EQ(Options.AutoProgWeight[6], 0);
    const QStringList first = ChannelTitles();
    // 17 songs plus 4 jingles makes 21, with the jingles at positions 4, 9, 14 and 19.
    EXPECT_EQ(first.size(), 21);
    for (int i = 4; i < first.size(); i += 5)
        EXPECT_EQ(first[i], "j1.wav") << i;
    // Every file of tab 1 is there, mixed with the others.
    EXPECT_NE(first.mid(0, 4), QStringList({"a00.wav", "a01.wav", "a02.wav", "a03.wav"}));

    // The same seed gives the same programme; a channel outside 1..3 gets nothing.
    rig.channel->ClearList();
    // Reseeding to the fixture's seed restarts the same stream, so the two runs must match.
    random.seed(4711);
    library.AutoProgram(1, 4, -1, false, false);
    const QStringList firstAgain = ChannelTitles();
    rig.channel->ClearList();
    random.seed(4711);
    library.AutoProgram(1, 4, -1, false, false);
    EXPECT_EQ(ChannelTitles(), firstAgain);
    // Channel 4 gets nothing, so the list is unchanged.
    library.AutoProgram(4, -1, -1, false, false);
    EXPECT_EQ(ChannelTitles(), firstAgain);
}

TEST_F(FolderLibraryTest, TheEmergencyJingleGoesInAfterThePlayingEntryAndTheListGoesOn)
{
    const QString a = rig.Tone("a.wav", 2, 440);
    const QString b = rig.Tone("b.wav", 2, 660);
    Tone("j/jingle.wav", 1, JingleTone);
    Load({{"JINGLES", {Path("j")}}});
    // Two 2-second songs queued and playing; after 0.5 s, a is half a second in.
    rig.channel->AddItem(a, true);
    rig.channel->AddItem(b, true);
    rig.channel->PlayPause();
    rig.Run(0.5);

    library.EmergencyKeyPressed();
    rig.Run(0.3);
    // The jingle is placed right after a and started at once.
    EXPECT_EQ(ChannelTitles(), QStringList({"a.wav", "jingle.wav", "b.wav"}));
    EXPECT_EQ(rig.channel->CurrentIndex(), 1);
    EXPECT_GT(AmplitudeAt(JingleTone, 0.7), 0.3);
    // a's tone is gone, so the jingle cut it off rather than playing over it.
    EXPECT_LT(AmplitudeAt(440, 0.7), 0.02);
    // The jingle lasts 1 s, so by 2.0 s b is playing.
    rig.Run(1.5);
    // After the jingle the list goes on with the entry after it.
    EXPECT_GT(AmplitudeAt(660, 2.0), 0.3);
    EXPECT_EQ(rig.channel->CurrentIndex(), 2);
    EXPECT_FALSE(rig.channel->Entries()[1].Keep);
    // The key is logged once, with the HotKeyPressed event values.
    ASSERT_EQ(rig.LinesWith("soskeypressed").size(), 1u);
    EXPECT_TRUE(rig.LinesWith("soskeypressed")[0].text.contains(LogEvents::HotKeyPressed().ValuesText()));
}

TEST_F(FolderLibraryTest, TheEmergencyKeyOnAnIdleChannelPlaysTheJingleFirst)
{
    Tone("j/jingle.wav", 1, JingleTone);
    Load({{"JINGLES", {Path("j")}}});
    const QString a = rig.Tone("a.wav", 2, 440);
    rig.channel->AddItem(a, true);
    // a is queued but stopped. The jingle goes in front of it and plays, then the list goes on
    // with a.
    library.PlayFirstJingleNow(1);
    rig.Run(0.3);
    EXPECT_EQ(ChannelTitles(), QStringList({"jingle.wav", "a.wav"}));
    EXPECT_GT(AmplitudeAt(JingleTone, 0.2), 0.3);
    rig.Run(1.5);
    // After the 1-second jingle, a sounds by 1.5 s.
    EXPECT_GT(AmplitudeAt(440, 1.5), 0.3);
}

TEST_F(FolderLibraryTest, TheEmergencyKeyWithAnEmptyJingleTabOnlyLogs)
{
    Load({{"JINGLES", {}}});
    // With no jingle nothing is queued. Two lines are logged, both carrying the message id: the
    // key press, then HotKeyFoundNoJingle.
    library.EmergencyKeyPressed();
    rig.Run(0.2);
    EXPECT_EQ(rig.channel->Count(), 0);
    const auto lines = rig.LinesWith("soskeypressed");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].text.contains(" " + LogEvents::HotKeyPressed().ValuesText() + " soskeypressed"));
    EXPECT_TRUE(lines[1].text.contains(" " + LogEvents::HotKeyFoundNoJingle().ValuesText() + " soskeypressed"));
}

// ---- Sending ------------------------------------------------------------------------------

TEST_F(FolderLibraryTest, TheStartupTabPlaysOnChannelOneAheadOfQueuedFilesAndOnlyByItsExactName)
{
    Files({"s/a.wav", "s/b.wav", "q/x.wav", "q/y.wav"});
    // Files opened from the desktop that started the program are in the list before the folders are loaded.
    rig.channel->AddItem(Path("q/x.wav"), true);
    rig.channel->AddItem(Path("q/y.wav"), true);
    // "startup" differs from "STARTUP" only in case.
    Load({{"JINGLES", {}}, {"startup", {Path("s")}}});
    // A name that differs in case does not count: nothing is added.
    library.PlayStartupTab();
    EXPECT_EQ(rig.channel->Count(), 2);
    // The exact name, as a new tab at index 2.
    library.NewFolder("STARTUP");
    library.InsertDirectory(2, Path("s"), false);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    library.PlayStartupTab();
    rig.Run(0.2);
    // The tab's files go before the two already queued, and play starts from the first.
    EXPECT_EQ(ChannelTitles(), QStringList({"a.wav", "b.wav", "x.wav", "y.wav"}));
    EXPECT_EQ(rig.channel->CurrentIndex(), 0);
    EXPECT_TRUE(rig.channel->OnAir());
}

TEST_F(FolderLibraryTest, SelectedFilesGoToTheChannelUntilItRefusesOne)
{
    Files({"m/a.wav", "m/b.wav", "m/c.wav", "m/d.wav"});
    Load({{"JINGLES", {}}, {"Pop", {Path("m")}}});
    TTabFolder& tab = *library.Tab(1);
    tab.SelectAll();
    // Row 0, a.wav, is deselected, so b, c and d stay selected.
    tab.Selection().select(tab.index(0), QItemSelectionModel::Deselect);
    // With c.wav gone from disk, the channel refuses it.
    ASSERT_TRUE(QFile::remove(Path("m/c.wav")));
    library.SendSelectedFiles(1, 1);
    // b.wav went in; sending stopped at c, so d.wav was never sent.
    EXPECT_EQ(ChannelTitles(), QStringList({"b.wav"}));
    // Channels 0 and 4 add nothing.
    library.SendSelectedFiles(1, 0);
    library.SendSelectedFiles(1, 4);
    EXPECT_EQ(rig.channel->Count(), 1);
}

TEST_F(FolderLibraryTest, AFolderGoesToTheChannelWithoutItsSubfoldersAndNoTabChanges)
{
    Files({"d/a.wav", "d/b.wav", "d/sub/c.wav"});
    Load({{"JINGLES", {}}});
    // Sending runs through the loader, hence the wait; without subfolders, sub/c.wav is left out.
    library.SendDirectory(Path("d"), 1);
    ASSERT_TRUE(RunEventsUntil([this] { return !library.Loader().Busy(); }));
    EXPECT_EQ(ChannelTitles(), QStringList({"a.wav", "b.wav"}));
    // The jingles tab got neither files nor an entry.
    EXPECT_EQ(library.Tab(0)->FileCount(), 0);
    EXPECT_TRUE(library.Tab(0)->Directories().isEmpty());
}
