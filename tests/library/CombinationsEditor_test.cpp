// The combinations editor without its window: the services the channels
// call, the clipboard, deleting, sending to a channel on the test-driven
// device, drops, renaming, and the file with its reload check, including
// files that cannot be read.

#include "library/CombinationsEditor.h"
#include "core/CombinationsFile.h"
#include "core/Program.h"
#include "core/media/PlaylistItems.h"
#include "core/uOptions.h"
#include "library/CombinationsQueries.h"
#include "tests/players/ChannelTestRig.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace channeltest;

namespace {

// Each test gets a program whose timers are the manual clock and whose random source is seeded, a
// combinations file path inside a temporary folder, and a fresh editor; message boxes are recorded
// and answered from a queue rather than shown.
class CombinationsEditorTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    // The editor's timers run on this clock, so the periodic reload check runs only when a test
    // calls Advance.
    ManualTime time;
    // The fixed seed of 11 makes RandomOrder shuffle the same way on every run, which is what lets
    // a test expect the order to change.
    QRandomGenerator random{11};
    // Held in an optional so it can be built in SetUp, once the links it takes are filled in.
    std::optional<ScopedProgram> program;
    std::unique_ptr<CombinationsEditor> editor;
    // Stays zero until Open, or a test, reads the tree's first node.
    CombiNodeId root = 0;

    void SetUp() override
    {
        Program links;
        links.Timers = &time;
        links.Random = &random;
        // Timers and Random must be set on the links before the scope is made from them.
        program.emplace(links);
        // Set before the editor is constructed, so every file access the editor makes lands in the
        // temporary folder.
        CombinationsFileName = folder.FilePath("combinations.dat");
        editor = std::make_unique<CombinationsEditor>();
    }

    void TearDown() override
    {
        // The editor goes first, while the file name still points into the temporary folder.
        editor.reset();
        CombinationsFileName.clear();
    }

    CombinationsTree& Tree() { return editor->Tree(); }

    // The first look at the file, then the root the window's first show adds.
    void Open()
    {
        // Loading comes before EnsureRootNode, so a root is added only when the file gave none.
        editor->LoadCombinationsFile();
        editor->EnsureRootNode();
        root = Tree().First();
    }

    CombiNodeId Combination(const QString& name, const QStringList& themes = {}, qint64 seconds = 60)
    {
        // A combination's data repeats ckCombination in both kind slots and has no length. Themes
        // get the same pattern with ckTheme, and each theme lasts 60 seconds unless told
        // otherwise, so one theme made with the default adds 60 to a sum.
        const CombiNodeId node = Tree().AddNode(root, name, {name, ckCombination, ckCombination, 0});
        for (const QString& theme : themes)
            Tree().AddNode(node, theme, {theme, ckTheme, ckTheme, seconds});
        return node;
    }

    QStringList Names(CombiNodeId parent)
    {
        QStringList names;
        for (CombiNodeId child : Tree().Children(parent))
            names << Tree().Data(child).Name;
        return names;
    }

    // The last node in the list becomes the current one, or 0 when nothing is selected.
    void Select(const QList<CombiNodeId>& nodes) { editor->SetSelection(nodes, nodes.isEmpty() ? 0 : nodes.last()); }

    // The parent folders are made first, so names such as "music/sub/c.wav" work. The tone is
    // two-channel and 16-bit at Rate, and its frequency lets a playback check tell one file from
    // another.
    QString Tone(const QString& name, double seconds, double frequency = 440)
    {
        const QString path = folder.FilePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(MakeTone(path, seconds, Rate, 2, frequency, {"-b", "16"}));
        return path;
    }

    // A non-zero offset moves the modification time forward from now. The reload check then sees
    // the file as newer than anything it already read.
    void WriteFile(const std::vector<CombiNodeRecord>& records, qint64 ageOffsetMs = 0)
    {
        folder.WriteFile("combinations.dat", WriteCombinationsStream(records));
        if (ageOffsetMs) {
            QFile file(CombinationsFileName);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(QDateTime::currentDateTime().addMSecs(ageOffsetMs), QFileDevice::FileModificationTime);
        }
    }

    // Three records: the root, one combination and one theme of 42 seconds. Only the root has its
    // flag set, and the reload test expects only the root to come back expanded.
    static std::vector<CombiNodeRecord> FileTree(const QString& combination, const QString& theme)
    {
        return {{0, "COMBINACIONES", 0, true, {"COMBINACIONES", ckRoot, 0, 0}},
                {1, combination, 1, false, {combination, ckCombination, 1, 0}},
                {2, theme, 2, false, {theme, ckTheme, 2, 42}}};
    }
};

} // namespace

// ---- Services -----------------------------------------------------------------------------

TEST_F(CombinationsEditorTest, CombinationFilesComeFromTheFirstCombinationOfThatExactName)
{
    Open();
    Combination("Empty");
    // Two combinations share the name "Rock" and a third differs only in case. Only the first
    // exact match should feed the lists.
    Combination("Rock", {"/m/1.mp3", "/m/2.mp3"}, 200);
    Combination("Rock", {"/m/other.mp3"});
    Combination("ROCK", {"/m/upper.mp3"});
    QStringList files, durations;
    EXPECT_TRUE(editor->GetCombinationFiles("Rock", files, durations));
    EXPECT_EQ(files, (QStringList{"/m/1.mp3", "/m/2.mp3"}));
    // Each duration comes back as text, one per file: here both themes were made with 200 seconds.
    EXPECT_EQ(durations, (QStringList{"200", "200"}));
    // A combination without themes ends where the next combination begins.
    EXPECT_TRUE(editor->GetCombinationFiles("Empty", files, durations));
    EXPECT_TRUE(files.isEmpty());
    // A trailing space and a different case make this a miss, and the lists from the last call
    // come back emptied.
    EXPECT_FALSE(editor->GetCombinationFiles("rock ", files, durations));
    EXPECT_TRUE(files.isEmpty() && durations.isEmpty());

    // The existence check ignores case, unlike GetCombinationFiles.
    EXPECT_TRUE(editor->CombinationExists("rock"));
    EXPECT_TRUE(editor->CombinationExists("eMPTY"));
    Combination(QString::fromUtf8("\xc3\x81lbum"));
    EXPECT_FALSE(editor->CombinationExists(QString::fromUtf8("\xc3\xa1lbum"))); // only ASCII letters fold

    QStringList names, indices;
    // The indices count nodes in tree order with the root at 0: Empty is 1, the first Rock is 2
    // and its two themes are 3 and 4, the second Rock is 5 with its theme at 6, and ROCK is 7.
    editor->ListCombinations(names, indices);
    EXPECT_EQ(names.mid(0, 3), (QStringList{"Empty", "Rock", "Rock"}));
    EXPECT_EQ(indices.mid(0, 4), (QStringList{"1", "2", "5", "7"}));
}

TEST_F(CombinationsEditorTest, AChannelListBecomesACombination)
{
    // No file yet and no first show: the combination still gets its root.
    TTemaData file;
    file.FileName = "/m/a.mp3";
    file.Duration = 90;
    // A label entry has no file name, so it becomes a theme with an empty name, the second name
    // checked below.
    TTemaData label;
    label.Title = MakeLabelLine("News");
    label.Kind = lkLabel;
    EXPECT_TRUE(editor->AddCombination("Saved", {file, label}));
    root = Tree().First();
    EXPECT_EQ(Tree().Data(root).Name, "COMBINACIONES");
    const CombiNodeId saved = Tree().Children(root).value(0);
    EXPECT_EQ(Tree().Data(saved), (TCombiData{"Saved", ckCombination, ckCombination, 0}));
    EXPECT_EQ(Names(saved), (QStringList{"/m/a.mp3", ""}));
    // The file's 90 seconds carry over to its theme.
    EXPECT_EQ(Tree().Data(Tree().Children(saved)[0]).Duration, 90);
    EXPECT_EQ(editor->Selection(), QList<CombiNodeId>{saved});
}

// A name with a line break could never be found through a combination item.
TEST_F(CombinationsEditorTest, NamesWithLineBreaksAreRefusedAndBracketsKept)
{
    Open();
    // An empty name is refused with no message at all.
    EXPECT_FALSE(editor->AddCombinationNode(""));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_FALSE(editor->AddCombinationNode("Two\nlines"));
    EXPECT_EQ(boxes.Texts(), QStringList{"A combination name cannot hold a line break"});
    CombiNodeId odd = 0;
    ASSERT_TRUE(editor->AddCombinationNode("Rock ] [LABEL x", &odd));
    // Renaming to a name with CR LF is refused as well: the old name stays and no second
    // combination appears.
    editor->Renamed(odd, "Rock\r\nPop");
    EXPECT_EQ(Tree().Data(odd).Name, "Rock ] [LABEL x");
    EXPECT_EQ(Tree().ChildCount(root), 1);
    QStringList files, durations;
    // Brackets and label-like text in a name do not stop lookup by exact name.
    EXPECT_TRUE(editor->GetCombinationFiles("Rock ] [LABEL x", files, durations));
}

// ---- Clipboard ----------------------------------------------------------------------------

TEST_F(CombinationsEditorTest, CopiedCombinationPastedOnTheRootIsACopyNamedCopiaDe)
{
    Open();
    const CombiNodeId rock = Combination("Rock", {"/m/1.mp3", "/m/2.mp3"});
    Select({rock});
    editor->Copy();
    EXPECT_TRUE(editor->Clipboard().Contains(rock));
    Select({root});
    // The spy checks that the paste asks the window to show the new selection.
    QSignalSpy selected(editor.get(), &CombinationsEditor::SelectionRequested);
    editor->Paste();
    // Pasting a combination onto the root adds a copy after the original, with "Copia de " put
    // before its name.
    ASSERT_EQ(Names(root), (QStringList{"Rock", "Copia de Rock"}));
    const CombiNodeId copy = Tree().Children(root)[1];
    EXPECT_EQ(Names(copy), (QStringList{"/m/1.mp3", "/m/2.mp3"}));
    EXPECT_EQ(editor->Selection(), QList<CombiNodeId>{copy});
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_TRUE(Tree().Expanded(copy));
    // After a paste the clipboard is empty, so the same paste cannot run twice.
    EXPECT_TRUE(editor->Clipboard().IsEmpty());
}

TEST_F(CombinationsEditorTest, CutThemesMoveOnPasteAndThemesOnAThemeChangeNothing)
{
    Open();
    const CombiNodeId rock = Combination("Rock", {"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"});
    const CombiNodeId jazz = Combination("Jazz", {"/m/j.mp3"});
    const QList<CombiNodeId> themes = Tree().Children(rock);
    Select({themes[0], themes[2]});
    editor->Cut();
    // While the clipboard holds nodes, the popup offers Unselect.
    EXPECT_EQ(editor->PopupVisibility({}).Unselect, true);

    Select({Tree().Children(jazz)[0]}); // themes onto a theme: nothing, and the clipboard stays
    editor->Paste();
    EXPECT_EQ(Names(rock).size(), 3);
    EXPECT_FALSE(editor->Clipboard().IsEmpty());

    Select({jazz});
    // Pasting cut themes onto a combination moves them out of Rock and empties the clipboard.
    editor->Paste();
    // Each moved theme becomes the first child: they end up in reverse.
    EXPECT_EQ(Names(jazz), (QStringList{"/m/3.mp3", "/m/1.mp3", "/m/j.mp3"}));
    EXPECT_EQ(Names(rock), QStringList{"/m/2.mp3"});
    EXPECT_TRUE(editor->Clipboard().IsEmpty());
    EXPECT_FALSE(editor->PopupVisibility({}).Unselect);
}

// Held nodes are found by identity: one deleted or reloaded meanwhile is passed
// over, and a combination pasted into itself is refused instead of copying for ever.
TEST_F(CombinationsEditorTest, PasteSkipsGoneNodesAndNeverCopiesIntoItself)
{
    Open();
    const CombiNodeId rock = Combination("Rock", {"/m/1.mp3", "/m/2.mp3"});
    const CombiNodeId jazz = Combination("Jazz");
    const QList<CombiNodeId> themes = Tree().Children(rock);
    Select(themes);
    editor->Copy();
    // The first copied theme is deleted before the paste, so only the second one arrives in Jazz.
    Tree().Delete(themes[0]);
    Select({jazz});
    editor->Paste();
    EXPECT_EQ(Names(jazz), QStringList{"/m/2.mp3"});

    Select({rock});
    editor->Copy();
    editor->Paste(); // onto itself
    // Neither the root nor Rock gains a node from pasting Rock onto itself.
    EXPECT_EQ(Names(root), (QStringList{"Rock", "Jazz"}));
    EXPECT_EQ(Names(rock), QStringList{"/m/2.mp3"});

    // Rock is copied again so that the clipboard holds ids that the following Replace makes stale.
    editor->Copy();
    Select({root});
    Tree().Replace(Tree().Records()); // a reload frees every node
    editor->SetSelection({Tree().First()}, Tree().First());
    const int count = Tree().Count();
    editor->Paste();
    // The node count is unchanged, so no stale id was pasted as a node.
    EXPECT_EQ(Tree().Count(), count);
}

// ---- Deleting -----------------------------------------------------------------------------

TEST_F(CombinationsEditorTest, DeleteAsksWithTheNamesAndNeverTakesTheRoot)
{
    Open();
    const CombiNodeId rock = Combination("Rock", {"/m/1.mp3"});
    const CombiNodeId jazz = Combination("Jazz", {"/m/j.mp3"});
    Select({root, rock});
    editor->DeleteSelectedNodes();
    // When the root is among the selected nodes, only the refusal message is shown, and nothing is
    // deleted.
    EXPECT_EQ(boxes.Texts(), QStringList{"you can not delete combinations root node"});

    boxes.Clear();
    // The queued No answers the confirmation question, so both combinations stay.
    boxes.QueueAnswer(MbNo);
    Select({rock, jazz});
    editor->DeleteSelectedNodes();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8("Vas a eliminar \r\n\"Jazz\"\r\n\"Rock\"\r\n\r\n \xc2\xbf"
                                                  "Est\xc3\xa1s seguro?"));
    EXPECT_EQ(Tree().ChildCount(root), 2);

    // A theme that goes with its combination is not deleted twice.
    boxes.QueueAnswer(MbYes);
    // The theme is selected together with its own combination. After Yes, only Jazz remains and
    // nothing fails on the theme that already went with Rock.
    Select({Tree().Children(rock)[0], rock});
    editor->DeleteSelectedNodes();
    EXPECT_EQ(Names(root), QStringList{"Jazz"});
}

// ---- Sending to a channel -----------------------------------------------------------------

TEST_F(CombinationsEditorTest, EmittedCombinationReachesTheChannelBetweenItsLabelsAndPlays)
{
    ChannelRig rig;
    // A second program scope, lasting only this test, puts the rig's channel at slot 1.
    Program links;
    links.Timers = &time;
    links.ChannelPlayers[1] = rig.channel.get();
    ScopedProgram withChannel(links);
    Open();
    const QString low = Tone("low.wav", 1, 440);
    const QString high = Tone("high.wav", 1, 660);
    const CombiNodeId jazz = Combination("Jazz", {low, high});
    const CombiNodeId single = Combination("Single", {high});
    const CombiNodeId lone = Tree().Children(single)[0];

    Select({jazz, lone}); // sent from the last selected to the first
    editor->EmitSelection(1);
    editor->EmitSelection(3); // no such channel: nothing
    QStringList titles;
    for (const TTemaData& entry : rig.channel->Entries())
        titles << entry.Title;
    // The lone theme comes first because sending runs from the last selected node backwards.
    // Jazz's two files then arrive between its BEGIN and END labels.
    EXPECT_EQ(titles, (QStringList{"high.wav", "[LABEL BEGIN Jazz ]", "low.wav", "high.wav", "[LABEL END Jazz ]"}));
    // Every entry sent from the editor has Keep set.
    EXPECT_TRUE(std::all_of(rig.channel->Entries().begin(), rig.channel->Entries().end(),
                            [](const TTemaData& e) { return e.Keep; }));

    // Entry 2 is low.wav: index 0 is high.wav and index 1 is the BEGIN label. After half a second
    // the 440 Hz tone should be loud, and the 660 Hz tone below a fifth of it.
    rig.channel->PlayItem(2);
    rig.Run(0.5);
    EXPECT_GT(AmplitudeAt(440, 0.4), 0.1);
    EXPECT_LT(AmplitudeAt(660, 0.4), AmplitudeAt(440, 0.4) / 5);
}

// A combination whose theme names the combination itself (a theme renamed
// to its item) goes in once: the channel expands a combination's files only
// as files, so nothing loops and the labels still frame it.
TEST_F(CombinationsEditorTest, ACombinationNamingItselfGoesInOnce)
{
    ChannelRig rig;
    Program links;
    links.Timers = &time;
    links.ChannelPlayers[1] = rig.channel.get();
    // The channel looks up a combination's files through the editor, so it can expand the
    // combination line held in Loop.
    links.CombinationFiles = [this](const QString& name, QStringList& files, QStringList& durations) {
        return editor->GetCombinationFiles(name, files, durations);
    };
    ScopedProgram withChannel(links);
    Open();
    const QString tone = Tone("tone.wav", 1);
    const CombiNodeId loop = Combination("Loop", {MakeCombLine("Loop", 0), tone});
    Select({loop});
    editor->EmitSelection(1);
    QStringList titles;
    for (const TTemaData& entry : rig.channel->Entries())
        titles << entry.Title;
    // The first tone.wav comes from expanding the combination line to Loop's files. That expansion
    // does not go into the combination line again. The second tone.wav is Loop's own theme.
    EXPECT_EQ(titles, (QStringList{"[LABEL BEGIN Loop ]", "tone.wav", "tone.wav", "[LABEL END Loop ]"}));
}

TEST_F(CombinationsEditorTest, RandomOrderPermutesTheChildrenOnly)
{
    Open();
    QStringList themes;
    for (int i = 0; i < 8; ++i)
        themes << QStringLiteral("/m/%1.mp3").arg(i);
    const CombiNodeId rock = Combination("Rock", themes);
    Select({rock});
    editor->RandomOrder();
    QStringList shuffled = Names(rock);
    EXPECT_NE(shuffled, themes);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, themes);
    // The root's children are not shuffled.
    EXPECT_EQ(Names(root), QStringList{"Rock"});
}

// ---- Drops and drags ----------------------------------------------------------------------

TEST_F(CombinationsEditorTest, FilesDroppedOnACombinationKeepTheirOrderAndLengths)
{
    Open();
    const CombiNodeId rock = Combination("Rock", {"/m/old.mp3"});
    const QString a = Tone("a.wav", 2), b = Tone("b.wav", 1);
    editor->DropFiles({a, b}, Tree().Children(rock)[0]); // only a combination takes files
    // The root refuses files too.
    editor->DropFiles({a, b}, root);
    EXPECT_EQ(Names(rock), QStringList{"/m/old.mp3"});
    editor->DropFiles({a, b}, rock);
    // Dropped files go before the existing theme, in the order they were given.
    EXPECT_EQ(Names(rock), (QStringList{a, b, "/m/old.mp3"}));
    EXPECT_EQ(Tree().Data(Tree().Children(rock)[0]).Duration, 2);
    // 2 and 1 seconds come from the tones' real lengths, and 60 comes from the old theme's default
    // length.
    EXPECT_EQ(ChildrenSeconds(Tree(), rock), 2 + 1 + 60);
}

TEST_F(CombinationsEditorTest, TreeDropsFollowTheirRules)
{
    Open();
    const CombiNodeId rock = Combination("Rock", {"/m/r1.mp3", "/m/r2.mp3"});
    const CombiNodeId jazz = Combination("Jazz", {"/m/j1.mp3"});
    const CombiNodeId r1 = Tree().Children(rock)[0];
    const CombiNodeId j1 = Tree().Children(jazz)[0];
    const struct {
        const char* what;
        CombiNodeId dragged;
        CombiNodeId target;
        bool accepted;
    } cases[] = {
        {"a combination onto its own theme", rock, r1, false},
        {"a combination onto another's theme", rock, j1, false},
        {"a theme onto its own combination", r1, rock, false},
        {"a theme onto itself", r1, r1, false},
        {"the root", root, jazz, false},
        {"onto the root", jazz, root, false},
        {"a theme onto another combination's theme", r1, j1, true},
        {"a theme onto another combination", r1, jazz, true},
        {"a combination onto a combination", jazz, rock, true},
    };
    // Each case selects the dragged node first, because the drop check works on the selection.
    for (const auto& c : cases) {
        Select({c.dragged});
        EXPECT_EQ(editor->AcceptsTreeDropOn(c.target), c.accepted) << c.what;
    }

    Select({r1});
    editor->DropSelection(j1);
    // A theme dropped onto a theme lands just before it in the target's combination.
    EXPECT_EQ(Names(jazz), (QStringList{"/m/r1.mp3", "/m/j1.mp3"}));
    Select({Tree().Children(rock)[0]});
    editor->DropSelection(jazz);
    // A theme dropped onto a combination becomes its first child.
    EXPECT_EQ(Names(jazz), (QStringList{"/m/r2.mp3", "/m/r1.mp3", "/m/j1.mp3"}));
    Select({jazz});
    editor->DropSelection(rock);
    // A combination dropped onto another lands before it under the root.
    EXPECT_EQ(Names(root), (QStringList{"Jazz", "Rock"}));
}

TEST_F(CombinationsEditorTest, ADragCarriesWhatAChannelAppends)
{
    Open();
    const CombiNodeId rock = Combination("Rock", {"/m/r1.mp3", "/m/r2.mp3"});
    // A combination nested inside Rock should not show up among the dragged files.
    Tree().AddNode(rock, "nested", {"nested", ckCombination, 1, 0});
    const CombiNodeId jazz = Combination("Jazz", {"/m/j1.mp3"});
    Select({jazz});
    EXPECT_TRUE(editor->CanDragSelection());
    Select({Tree().Children(jazz)[0], rock});
    // The dragged items follow the selection order. Jazz's theme comes first, then Rock's themes,
    // and the nested combination is left out.
    EXPECT_EQ(editor->DraggedItems(), (QStringList{"/m/j1.mp3", "/m/r1.mp3", "/m/r2.mp3"}));
    Select({root});
    EXPECT_FALSE(editor->CanDragSelection());
}

// ---- Adding themes ------------------------------------------------------------------------

TEST_F(CombinationsEditorTest, AddedFilesAndFoldersBecomeThemes)
{
    Open();
    const QString a = Tone("music/a.wav", 1), b = Tone("music/b.wav", 2), c = Tone("music/sub/c.wav", 1);
    // A text file in the scanned folder is never added as a theme.
    folder.WriteFile("music/notes.txt", "not audio");
    const CombiNodeId rock = Combination("Rock");
    Program links;
    links.Timers = &time;
    links.OpenFiles = [&](QWidget*, const QString&) { return QStringList{a, b}; };
    links.SelectFolder = [&](QWidget*, const QString& title, const QString&) {
        EXPECT_EQ(title, "Selecciona un Directorio");
        return folder.FilePath("music");
    };
    ScopedProgram dialogs(links);
    Select({rock});
    editor->AddThemes(); // from the last chosen to the first
    EXPECT_EQ(Names(rock), (QStringList{b, a}));

    // Waits up to 500 rounds of 10 ms, about five seconds, for the background scan. Then it
    // processes the events that deliver the found files.
    const auto scanned = [this] {
        for (int i = 0; i < 500 && editor->ScanRunning(); ++i)
            QTest::qWait(10);
        QCoreApplication::processEvents();
    };
    // Without subfolders only a and b are added, after the two themes already there.
    editor->AddDirectory(false);
    scanned();
    EXPECT_EQ(Names(rock), (QStringList{b, a, a, b}));
    editor->AddDirectory(true);
    scanned();
    // With subfolders, c from music/sub is added after a and b.
    EXPECT_EQ(Names(rock).mid(4), (QStringList{a, b, c}));
    EXPECT_EQ(Tree().Data(Tree().Children(rock).last()).Duration, 1);

    // The combination went while its folder was scanned: nothing is added anywhere.
    const int count = Tree().Count();
    editor->AddDirectory(true);
    Tree().Delete(rock);
    scanned();
    // Deleting Rock removed 8 nodes: Rock itself and its 7 themes (b, a, a, b, a, b, c). The count
    // shows that the late scan results were added nowhere.
    EXPECT_EQ(Tree().Count(), count - 8);
}

// ---- Renaming -----------------------------------------------------------------------------

TEST_F(CombinationsEditorTest, RenamingAThemeToAMissingFileAsksWhetherToKeepTheOldPath)
{
    Open();
    const QString real = Tone("real.wav", 1);
    const CombiNodeId rock = Combination("Rock", {real});
    const CombiNodeId theme = Tree().Children(rock)[0];
    // The root cannot be renamed, but a theme can.
    EXPECT_FALSE(editor->CanRename(root));
    EXPECT_TRUE(editor->CanRename(theme));

    boxes.QueueAnswer(MbYes);
    // The new path does not exist, so a question is asked. Yes keeps the old path in both the
    // shown text and the data.
    editor->Renamed(theme, "/nowhere/x.mp3");
    EXPECT_EQ(Tree().Text(theme), real);
    EXPECT_EQ(Tree().Data(theme).Name, real);

    boxes.QueueAnswer(MbNo);
    // No takes the missing path as it is.
    editor->Renamed(theme, "/nowhere/x.mp3");
    EXPECT_EQ(Tree().Data(theme).Name, "/nowhere/x.mp3");
    EXPECT_EQ(boxes.Texts().size(), 2);

    // Renaming a combination asks nothing: the box count stays at 2.
    editor->Renamed(rock, "Pop");
    EXPECT_EQ(Tree().Data(rock).Name, "Pop");
    EXPECT_EQ(boxes.Texts().size(), 2);
}

// ---- The file -----------------------------------------------------------------------------

TEST_F(CombinationsEditorTest, WithoutAFileTheTreeIsTheRootAndTheFirstSaveMakesIt)
{
    Open();
    // With no file, the tree is only the root node.
    EXPECT_EQ(Tree().Count(), 1);
    EXPECT_EQ(Tree().Data(root), (TCombiData{"COMBINACIONES", ckRoot, 0, 0}));
    Combination("Rock", {"/m/1.mp3"});
    ASSERT_TRUE(editor->SaveToDisk());
    // The file on disk holds exactly the stream written from the tree's records.
    EXPECT_EQ(folder.ReadFile("combinations.dat"), WriteCombinationsStream(Tree().Records()));
}

TEST_F(CombinationsEditorTest, TheReloadCheckTakesANewerFileAndASaveComesBackCollapsed)
{
    QSignalSpy reloaded(editor.get(), &CombinationsEditor::ReloadedFromDisk);
    time.Advance(2000); // no file yet: nothing
    WriteFile(FileTree("Outside", "/m/o.mp3"));
    time.Advance(2000); // the first check loads the file before any window shows it
    EXPECT_EQ(reloaded.size(), 1);
    root = Tree().First();
    EXPECT_EQ(Names(root), QStringList{"Outside"});
    // The root comes back expanded and the combination collapsed, matching the flags in FileTree.
    EXPECT_TRUE(Tree().Expanded(root));
    EXPECT_FALSE(Tree().Expanded(Tree().Children(root)[0]));

    time.Advance(2000);
    // An unchanged file is not loaded again.
    EXPECT_EQ(reloaded.size(), 1);
    // Written with a time 5 s ahead, so the next check counts the file as newer.
    WriteFile(FileTree("Newer", "/m/n.mp3"), 5000);
    time.Advance(2000);
    EXPECT_EQ(reloaded.size(), 2);
    EXPECT_EQ(Names(Tree().First()), QStringList{"Newer"});

    // A save from the editor is read back at the next check, collapsed.
    const CombiNodeId newer = Tree().Children(Tree().First())[0];
    Tree().SetExpanded(newer, true);
    ASSERT_TRUE(editor->SaveToDisk());
    QFile file(CombinationsFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The saved file is pushed 10 s ahead, so the check counts it as newer than what the editor
    // last saw.
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    file.close();
    time.Advance(2000);
    EXPECT_EQ(reloaded.size(), 3);
    EXPECT_FALSE(Tree().Expanded(Tree().Children(Tree().First())[0]));
}

// A damaged file costs neither the tree on screen nor its own bytes, and is
// reported once, not at every check.
TEST_F(CombinationsEditorTest, ADamagedFileKeepsTreeAndFileAndIsReportedOnce)
{
    Open();
    Combination("Rock", {"/m/1.mp3"});
    // The first 40 bytes of a valid stream make a file that fails to read.
    const QByteArray damaged = WriteCombinationsStream(FileTree("Other", "/m/x.mp3")).left(40);
    folder.WriteFile("combinations.dat", damaged);
    // 6000 ms lets the check run more than once, yet only one message is expected.
    time.Advance(6000);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "Error reading " + CombinationsFileName + ": Stream read error");
    // The tree on screen is still the one built before the damage.
    EXPECT_EQ(Names(Tree().First()), QStringList{"Rock"});

    // Unchanged, the tree is not saved over the damaged file...
    editor->LoadCombinationsFile();
    // A load asked for explicitly reports the damage again, which gives the second box.
    EXPECT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(editor->SaveIfNamed());
    // The damaged bytes are still on disk.
    EXPECT_EQ(folder.ReadFile("combinations.dat"), damaged);
    // ...changed, the damaged bytes are kept aside first.
    Combination("Jazz");
    EXPECT_TRUE(editor->SaveIfNamed());
    // Before the new tree is written, the damaged file's bytes are copied to
    // "combinations.dat.bad".
    EXPECT_EQ(folder.ReadFile("combinations.dat.bad"), damaged);
    EXPECT_EQ(folder.ReadFile("combinations.dat"), WriteCombinationsStream(Tree().Records()));
    // Saving over a damaged file adds no message.
    EXPECT_EQ(boxes.Texts().size(), 2);

    // Saved by hand, a damaged file is kept aside too, beside the one kept before.
    folder.WriteFile("combinations.dat", damaged);
    editor->LoadCombinationsFile();
    EXPECT_TRUE(editor->SaveToDisk());
    // With ".bad" already taken, the next copy goes to ".bad1" and the first copy is left as it
    // was.
    EXPECT_EQ(folder.ReadFile("combinations.dat.bad1"), damaged);
    EXPECT_EQ(folder.ReadFile("combinations.dat.bad"), damaged);
    EXPECT_EQ(folder.ReadFile("combinations.dat"), WriteCombinationsStream(Tree().Records()));
}

// The program can end before the reload check ever ran: the tree it saves
// then must be the file's, never an empty one over a full file.
TEST_F(CombinationsEditorTest, ASaveBeforeAnyLoadReadsTheFileFirst)
{
    WriteFile(FileTree("Kept", "/m/k.mp3"));
    const QByteArray before = folder.ReadFile("combinations.dat");
    // Neither save changed a byte, so each one must have loaded the file first.
    EXPECT_TRUE(editor->SaveIfChanged());
    EXPECT_EQ(folder.ReadFile("combinations.dat"), before);
    EXPECT_TRUE(editor->SaveIfNamed());
    EXPECT_EQ(folder.ReadFile("combinations.dat"), before);
    // The combination from the file is now in the tree.
    EXPECT_TRUE(editor->CombinationExists("kept"));
}
