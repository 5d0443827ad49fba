// The combinations window driven by mouse, keys and its menu on the offscreen
// platform: the first show, copy, cut, paste, delete, rename in place, send
// to a channel, drops from the file search, the reload caption and the look
// of held and selected nodes.

#include "library/uCombinations.h"
#include "core/CombinationsFile.h"
#include "core/IniFile.h"
#include "core/LibraryDrag.h"
#include "core/Program.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "library/CombinationsDrawing.h"
#include "library/CombinationsTreeView.h"
#include "players/ChannelPlayer.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/ManualTime.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextContrast.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Colours no two style slots share, so a pixel tells which slot painted it.
const TColor SlotColors[] = {0, 0x00FFFFFF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF};

// Each test gets a temporary folder holding a copy of the language file, a box recorder, a manual
// clock used as the program timers, and a window made only when Show runs.
class CombinationsWindowTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ManualTime time;
    std::optional<ScopedProgram> program;
    std::unique_ptr<TFCombinations> window;

    void SetUp() override
    {
        // The language file is copied so a test can edit the translations the window reads, as the
        // first test does.
        folder.CopyProgramDataFile("english.lng");
        Options = TOptions();
        Options.Language = QStringLiteral("english");
        TitlePrefix = QStringLiteral("Zelmar Professional");
        CreateStyleFonts();
        // Each combinations slot takes the colour at its own index in SlotColors. The slot numbers
        // must therefore lie within that six-entry table.
        for (int slot = SlotCombinations; slot <= SlotCombinationsInfo; ++slot)
            StyleColors[size_t(slot)] = SlotColors[slot];
        // Global file name pointing into the temporary folder; TearDown clears it again.
        CombinationsFileName = folder.FilePath("combinations.dat");
        Program links;
        // With manual timers, the window's reload check only runs when the test advances time.
        links.Timers = &time;
        program.emplace(links);
    }

    // The window goes first, then the program, the reverse of the order they were made. Clearing
    // the file name keeps later tests from using this folder.
    void TearDown() override
    {
        window.reset();
        program.reset();
        CombinationsFileName.clear();
    }

    // A second call destroys the previous window and makes a new one, which reloads the file.
    // processEvents lets layout and the first paint finish before anything is clicked or grabbed.
    void Show()
    {
        window = std::make_unique<TFCombinations>();
        window->resize(500, 400);
        window->show();
        QCoreApplication::processEvents();
    }

    CombinationsTree& Tree() { return window->Editor().Tree(); }
    CombinationsTreeView* View() { return window->Tree(); }
    CombiNodeId Root() { return Tree().First(); }

    // The node data is {name, kind, kind, seconds}. The parent is expanded so the new row has a
    // visible rect to click and grab.
    CombiNodeId Add(CombiNodeId parent, const QString& name, qint32 kind, qint64 seconds = 60)
    {
        const CombiNodeId node = Tree().AddNode(parent, name, {name, kind, kind, seconds});
        View()->expand(Tree().IndexOf(parent));
        return node;
    }

    QPoint Center(CombiNodeId node)
    {
        // The row is scrolled into view first, since visualRect is only useful for a row that
        // shows in the viewport.
        View()->scrollTo(Tree().IndexOf(node));
        return View()->visualRect(Tree().IndexOf(node)).center();
    }
    void Click(CombiNodeId node, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, modifiers, Center(node));
    }
    void RightClick(CombiNodeId node)
    {
        // Sends only the press, then calls PreparePopup. The Shown and Item checks then read the
        // menu as set up for the pressed node, without the menu being opened.
        QTest::mousePress(View()->viewport(), Qt::RightButton, Qt::NoModifier, Center(node));
        window->PreparePopup();
    }
    QAction* Item(const char* name) { return window->PopupMenu()->findChild<QAction*>(QString::fromLatin1(name)); }
    bool Shown(const char* name)
    {
        // A submenu is a QMenu child whose visibility lives on its menuAction. Anything else is
        // looked up as a plain action.
        if (const auto* menu = window->PopupMenu()->findChild<QMenu*>(QString::fromLatin1(name)))
            return menu->menuAction()->isVisible();
        return Item(name)->isVisible();
    }

    QStringList Names(CombiNodeId parent)
    {
        QStringList names;
        for (CombiNodeId child : Tree().Children(parent))
            names << Tree().Data(child).Name;
        return names;
    }

    // Sends enter, move and drop, as a real drag would. A refused move returns false without any
    // drop, and the mime data is freed when the helper returns.
    bool Drop(const LibraryDrag& drag, CombiNodeId target)
    {
        const std::unique_ptr<QMimeData> mime(MakeLibraryDragMime(drag));
        const QPoint point = Center(target);
        QDragEnterEvent enter(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View()->viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View()->viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View()->viewport(), &drop);
        return drop.isAccepted();
    }

    // The colour at the left of a node's row, where only its background is painted.
    QColor RowColor(CombiNodeId node)
    {
        // The whole viewport is grabbed each time, so the colour reflects the latest paint.
        const QImage image = View()->viewport()->grab().toImage();
        const QRect row = View()->visualRect(Tree().IndexOf(node));
        return image.pixelColor(2, row.top() + 1);
    }
    QColor SlotColor(int slot) { return ColorToQColor(SlotColors[slot]); }
};

} // namespace

TEST_F(CombinationsWindowTest, FirstShowWithoutAFileShowsTheRootTranslated)
{
    // Only the translation of the caption is changed, before the window loads it. The title
    // follows it, while the root keeps the name "COMBINACIONES".
    folder.WriteFile("english.lng",
                     folder.ReadFile("english.lng").replace("combinations=Combinations", "combinations=Kombinationen"));
    Show();
    EXPECT_EQ(window->windowTitle(), "Zelmar Professional - Kombinationen");
    ASSERT_EQ(Tree().Count(), 1);
    EXPECT_EQ(Tree().Data(Root()).Name, "COMBINACIONES");
    EXPECT_TRUE(View()->selectionModel()->isSelected(Tree().IndexOf(Root())));
    EXPECT_EQ(Item("PMSetAsMainWindow")->text(), "set as main window");

    const IniFile english(folder.FilePath("english.lng"));
    // The ASSERT keeps the loop below from passing on an empty list. Every property must then
    // exist in the "translations" section of the file.
    ASSERT_FALSE(window->LangCombinations()->Properties().isEmpty());
    for (const QString& property : window->LangCombinations()->Properties())
        EXPECT_TRUE(english.ValueExists("translations", property)) << qPrintable(property);
}

TEST_F(CombinationsWindowTest, NewCombinationFromThePopupsLine)
{
    Show();
    RightClick(Root());
    EXPECT_TRUE(Shown("PMCombinations"));
    EXPECT_FALSE(Shown("PMThemes"));
    EXPECT_FALSE(Shown("PMCopy"));
    // The popup holds a line edit for a new combination's name. Typing a name and pressing Return
    // adds it under the node and moves the selection to it.
    auto* line = window->PopupMenu()->findChild<QLineEdit*>("EDNewCombination");
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "Jingles");
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_EQ(Names(Root()), QStringList{"Jingles"});
    const CombiNodeId jingles = Tree().Children(Root())[0];
    EXPECT_TRUE(View()->selectionModel()->isSelected(Tree().IndexOf(jingles)));
    EXPECT_FALSE(View()->selectionModel()->isSelected(Tree().IndexOf(Root())));

    RightClick(jingles);
    // The line is empty again on the next popup.
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(Shown("PMThemes"));
    EXPECT_TRUE(Shown("PMCopy"));
    // On a combination the popup offers Copy but not Cut; on a theme Cut shows, as the next test
    // finds.
    EXPECT_FALSE(Shown("PMCut"));
}

TEST_F(CombinationsWindowTest, CopyAndPasteACombinationWithTheMouseAndTheMenu)
{
    Show();
    const CombiNodeId rock = Add(Root(), "Rock", ckCombination);
    Add(rock, "/m/1.mp3", ckTheme);
    Click(rock);
    Item("PMCopy")->trigger();
    // A copied node keeps its "copied" colour until the paste.
    EXPECT_EQ(RowColor(rock), SlotColor(SlotCombinationsCopied));
    RightClick(Root());
    EXPECT_TRUE(Shown("PMPaste"));
    EXPECT_TRUE(Shown("PMUnselect"));
    Item("PMPaste")->trigger();
    // Pasting on the root adds the copy after the original, selects it alone and expands it. The
    // original's copied colour is released.
    ASSERT_EQ(Names(Root()), (QStringList{"Rock", "Copia de Rock"}));
    const CombiNodeId copy = Tree().Children(Root())[1];
    EXPECT_EQ(View()->selectionModel()->selectedRows(), QModelIndexList{Tree().IndexOf(copy)});
    EXPECT_TRUE(View()->isExpanded(Tree().IndexOf(copy)));
    EXPECT_EQ(RowColor(rock), SlotColor(SlotCombinations));
    EXPECT_EQ(RowColor(copy), SlotColor(SlotCombinationsSelected));
}

TEST_F(CombinationsWindowTest, CutThemesAreDrawnCutAndMoveOnPaste)
{
    Show();
    const CombiNodeId rock = Add(Root(), "Rock", ckCombination);
    const CombiNodeId one = Add(rock, "/m/1.mp3", ckTheme);
    Add(rock, "/m/2.mp3", ckTheme);
    const CombiNodeId three = Add(rock, "/m/3.mp3", ckTheme);
    const CombiNodeId jazz = Add(Root(), "Jazz", ckCombination);
    Click(one);
    Click(three, Qt::ControlModifier);
    Click(jazz, Qt::ControlModifier); // not a sibling: the themes are let go
    // A Ctrl-click outside the themes' parent replaces the selection with that node alone.
    EXPECT_EQ(window->Editor().Selection(), QList<CombiNodeId>{jazz});
    Click(one);
    Click(three, Qt::ControlModifier);
    EXPECT_EQ(window->Editor().Selection(), (QList<CombiNodeId>{one, three}));
    RightClick(three);
    EXPECT_TRUE(Shown("PMCut"));
    Item("PMCut")->trigger();
    // A node held by Cut shows so even while selected.
    EXPECT_EQ(RowColor(three), SlotColor(SlotCombinationsCut));
    Click(jazz);
    Item("PMPaste")->trigger();
    // The pasted themes move out of Rock. The expected order puts 3 before 1, though the selection
    // lists one first.
    EXPECT_EQ(Names(jazz), (QStringList{"/m/3.mp3", "/m/1.mp3"}));
    EXPECT_EQ(Names(rock), QStringList{"/m/2.mp3"});
    RightClick(jazz);
    // After the paste nothing is held any more, so Unselect is hidden and "3" is drawn plain
    // again.
    EXPECT_FALSE(Shown("PMUnselect"));
    EXPECT_EQ(RowColor(three), SlotColor(SlotCombinations));
}

// The pixels of a node's row that differ between two drawings of it.
QRect ChangedPixels(const QImage& before, const QImage& after, const QRect& row)
{
    QRect changed;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// A name whose first letter reaches back to the left of where it starts
// ("Jazz" read "lazz") is drawn clear of the node's image, small and large.
TEST_F(CombinationsWindowTest, ANodesNameIsDrawnClearOfItsImage)
{
    Show();
    const CombiNodeId jazz = Add(Root(), "Jazz", ckCombination);
    View()->selectionModel()->clearSelection();
    const TCombiData record = Tree().Data(jazz);
    // The same check runs at three font sizes, from smaller to larger than usual.
    for (int points : {8, 10, 24}) {
        SCOPED_TRACE(points);
        TStyleFont font = StyleFont(SlotCombinations);
        font.size = points;
        *StyleFonts[SlotCombinations] = font;
        View()->doItemsLayout();
        // Sets the node's text and image index, then grabs the viewport with them.
        const auto drawn = [this, jazz](const QString& text, qint32 image) {
            Tree().SetText(jazz, text);
            TCombiData data = Tree().Data(jazz);
            data.ImageIndex = image;
            Tree().SetData(jazz, data);
            return View()->viewport()->grab().toImage();
        };
        const QImage named = drawn("Jazz", record.ImageIndex);
        const QImage unnamed = drawn("", record.ImageIndex);
        // An image index of -1 draws no image.
        const QImage bare = drawn("", -1);
        const QRect row = View()->visualRect(Tree().IndexOf(jazz));
        // Named against unnamed differ only in the text, which gives the name's box. Unnamed
        // against bare differ only in the image, which gives the image's box.
        const QRect name = ChangedPixels(named, unnamed, row);
        const QRect image = ChangedPixels(unnamed, bare, row);
        ASSERT_FALSE(name.isEmpty());
        ASSERT_FALSE(image.isEmpty());
        // At least one clear column must lie between the image's right edge and the first pixel of
        // the name.
        EXPECT_GT(name.left(), image.right() + 1)
            << "the name begins at x " << name.left() << ", the image ends at x " << image.right();
    }
    // The node's text and data go back to how they were. The changed font is not restored.
    Tree().SetText(jazz, "Jazz");
    Tree().SetData(jazz, record);
}

TEST_F(CombinationsWindowTest, DeleteKeyAsksAndDeletes)
{
    Show();
    const CombiNodeId rock = Add(Root(), "Rock", ckCombination);
    Add(rock, "/m/1.mp3", ckTheme);
    Click(Root());
    QTest::keyClick(View(), Qt::Key_Delete);
    // The root cannot be deleted, and the only result is one box with this text.
    EXPECT_EQ(boxes.Texts(), QStringList{"you can not delete combinations root node"});
    // The next box, the delete confirmation, is answered yes. The tree then holds only the root,
    // and the recorder has two texts.
    boxes.QueueAnswer(MbYes);
    Click(rock);
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(Tree().Count(), 1);
    EXPECT_EQ(boxes.Texts().size(), 2);
}

TEST_F(CombinationsWindowTest, RenamingInPlace)
{
    Show();
    // A real file lets the theme start with a path that exists.
    const QString real = folder.FilePath("real.wav");
    ASSERT_TRUE(MakeTone(real, 1));
    const CombiNodeId rock = Add(Root(), "Rock", ckCombination);
    const CombiNodeId theme = Add(rock, real, ckTheme);
    // Opens the editor and takes the visible line edit in the viewport. Returns false when no
    // editor opens, as for the root.
    const auto rename = [this](CombiNodeId node, const QString& text) {
        View()->edit(Tree().IndexOf(node));
        QLineEdit* line = nullptr;
        for (QLineEdit* open : View()->viewport()->findChildren<QLineEdit*>())
            if (open->isVisible())
                line = open;
        if (!line)
            return false;
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
        return true;
    };
    EXPECT_FALSE(rename(Root(), "Other")); // the root takes no edit
    ASSERT_TRUE(rename(rock, "Pop"));
    EXPECT_EQ(Tree().Data(rock).Name, "Pop");
    // Renaming a theme to a missing path raises a box, answered yes here, and the theme keeps its
    // real path.
    boxes.QueueAnswer(MbYes);
    ASSERT_TRUE(rename(theme, "/nowhere.mp3"));
    EXPECT_EQ(Tree().Text(theme), real);
    EXPECT_EQ(boxes.Texts().size(), 1);
}

TEST_F(CombinationsWindowTest, EmitSendsTheSelectionToItsChannel)
{
    audiotest::OpenTestDevice();
    ChannelPlayer channel(2);
    Program links;
    links.Timers = &time;
    links.ChannelPlayers[2] = &channel;
    // The program is rebuilt with channel 2 linked, so the emit action finds a player there.
    program.reset();
    program.emplace(links);
    Show();
    const QString tone = folder.FilePath("tone.wav");
    ASSERT_TRUE(MakeTone(tone, 2, 44100, 2, 440, {"-b", "16"}));
    const CombiNodeId jazz = Add(Root(), "Jazz", ckCombination);
    Add(jazz, tone, ckTheme);
    Add(jazz, tone, ckTheme);
    Click(jazz);
    Item("PMCombinationsEmitChannel2")->trigger();
    QStringList titles;
    for (const TTemaData& entry : channel.Entries())
        titles << entry.Title;
    // The two themes are wrapped in begin and end labels named after the combination, giving four
    // entries. Each theme is titled by its file name.
    EXPECT_EQ(titles, (QStringList{"[LABEL BEGIN Jazz ]", "tone.wav", "tone.wav", "[LABEL END Jazz ]"}));
    EXPECT_EQ(channel.Entries()[1].Duration, 2);
}

TEST_F(CombinationsWindowTest, SearchResultsDropOnCombinationsOnly)
{
    Show();
    const CombiNodeId rock = Add(Root(), "Rock", ckCombination);
    const CombiNodeId theme = Add(rock, "/m/1.mp3", ckTheme);
    const QString a = folder.FilePath("a.wav"), b = folder.FilePath("b.wav");
    ASSERT_TRUE(MakeTone(a, 1) && MakeTone(b, 1));
    // A drop onto a theme, onto the root, or with the source set to the combinations tree is
    // refused. Search results dropped on a combination go in ahead of its existing themes, in drag
    // order.
    const LibraryDrag search{LibraryDragSource::SearchList, {a, b}};
    EXPECT_FALSE(Drop(search, theme));
    EXPECT_FALSE(Drop(search, Root()));
    EXPECT_FALSE(Drop({LibraryDragSource::CombinationsTree, {a}}, rock)); // another tree's nodes
    EXPECT_TRUE(Drop(search, rock));
    EXPECT_EQ(Names(rock), (QStringList{a, b, "/m/1.mp3"}));
    // A folder-page drag is accepted too, and it also lands at the front.
    EXPECT_TRUE(Drop({LibraryDragSource::FolderPage, {b}}, rock));
    EXPECT_EQ(Names(rock).first(), b);
}

TEST_F(CombinationsWindowTest, ASaveComesBackAsReloadedAndCollapsed)
{
    Show();
    const CombiNodeId rock = Add(Root(), "Rock", ckCombination);
    Add(rock, "/m/1.mp3", ckTheme);
    View()->expand(Tree().IndexOf(rock));
    Item("PMSaveToDisk")->trigger();
    // The saved file is byte for byte the stream of the tree's records.
    EXPECT_EQ(folder.ReadFile("combinations.dat"), WriteCombinationsStream(Tree().Records()));
    QFile file(CombinationsFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file's modification time moves 5 seconds into the future, so it differs from the time
    // the window saw at save.
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    // Advancing the manual clock by 2000 lets the window's timer run its check. The window
    // reloads, marks its title and collapses every combination, including Rock, which was open.
    time.Advance(2000);
    EXPECT_EQ(window->windowTitle(), "Zelmar Professional - Combinations - RECARGADO!");
    const CombiNodeId reloaded = Tree().Children(Root())[0];
    EXPECT_TRUE(View()->isExpanded(Tree().IndexOf(Root())));
    EXPECT_FALSE(View()->isExpanded(Tree().IndexOf(reloaded)));
}

// A file damaged part-way, cut at several points: after its one box the window
// shows the nodes read before the damage, as any loaded tree shows. Closed
// without a change, the window leaves the file as it is; a save by hand keeps
// the damaged bytes as ".bad" first.
TEST_F(CombinationsWindowTest, ADamagedFileShowsTheNodesReadBeforeTheDamage)
{
    // Only the level-0 record is flagged as the root. Themes last 60 seconds and every other node
    // 0.
    const auto node = [](int level, const QString& name, qint32 kind) {
        return CombiNodeRecord{level, name, kind, level == 0, TCombiData{name, kind, kind, kind == ckTheme ? 60 : 0}};
    };
    const std::vector<CombiNodeRecord> station = {node(0, "COMBINACIONES", ckRoot), node(1, "Rock", ckCombination),
                                                  node(2, "/m/1.mp3", ckTheme),     node(2, "/m/2.mp3", ckTheme),
                                                  node(1, "Jazz", ckCombination),   node(2, "/m/3.mp3", ckTheme)};
    const QByteArray good = WriteCombinationsStream(station);
    // Where the record of the nodes-th node ends.
    const auto end = [&](int nodes) {
        // good.left(end(5)) keeps the first five records whole and drops only the final byte. Jazz
        // is read with no theme, as the cases show.
        return WriteCombinationsStream({station.begin(), station.begin() + nodes}).size() - 1;
    };
    const struct {
        qsizetype cut;
        QStringList combinations;
        QList<int> themes;
    } cases[] = {
        {10, {}, {}},                                // inside the root's record: the root alone
        {end(3) + 5, {"Rock"}, {1}},                 // inside Rock's second theme
        {end(5), {"Rock", "Jazz"}, {2, 0}},          // just before Jazz's theme
        {good.size() - 1, {"Rock", "Jazz"}, {2, 1}}, // all but the end of the list
    };
    const QString bad = folder.FilePath("combinations.dat.bad");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut at " << c.cut << " of " << good.size());
        const QByteArray damaged = good.left(c.cut);
        folder.WriteFile("combinations.dat", damaged);
        // The recorder is cleared each round, so the single box counted below comes from this
        // load.
        boxes.Clear();
        Show();
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts()[0].startsWith("Error reading " + CombinationsFileName))
            << qPrintable(boxes.Texts()[0]);
        EXPECT_EQ(Tree().Data(Root()).Name, "COMBINACIONES");
        EXPECT_EQ(Names(Root()), c.combinations);
        QList<int> themes;
        for (CombiNodeId combination : Tree().Children(Root())) {
            themes << Tree().ChildCount(combination);
            EXPECT_FALSE(View()->isExpanded(Tree().IndexOf(combination)));
        }
        EXPECT_EQ(themes, c.themes);
        // The root is drawn expanded only when it has children left.
        EXPECT_EQ(View()->isExpanded(Tree().IndexOf(Root())), !c.combinations.isEmpty());
        EXPECT_EQ(View()->model()->rowCount(Tree().IndexOf(Root())), c.combinations.size());

        // Closing without a change leaves the damaged bytes as they are and writes no ".bad" copy.
        window.reset();
        EXPECT_EQ(folder.ReadFile("combinations.dat"), damaged);
        EXPECT_FALSE(QFile::exists(bad));

        // The window loads the damaged file again, with a new box. The save by hand then moves the
        // damaged bytes to ".bad" and writes the tree's records as the new file.
        Show();
        Item("PMSaveToDisk")->trigger();
        EXPECT_EQ(folder.ReadFile("combinations.dat.bad"), damaged);
        EXPECT_EQ(folder.ReadFile("combinations.dat"), WriteCombinationsStream(Tree().Records()));
        EXPECT_EQ(Names(Root()), c.combinations);
        window.reset();
        // The copy is removed so the next case starts with no ".bad" file.
        ASSERT_TRUE(QFile::remove(bad));
    }
}

// With the colours a new station starts with, the counts and lengths beside
// the nodes ("Tot: 2, Temas: 2 (02:00)") and the name of a node held by Cut
// read on what is drawn behind them, in the program's own look and in each
// skin it ships.
TEST_F(CombinationsWindowTest, TheDefaultColoursReadInEveryLook)
{
    // The test colours from SetUp are replaced with the ones a new station starts with.
    for (int slot = SlotCombinations; slot <= SlotCombinationsInfo; ++slot)
        StyleColors[size_t(slot)] = DefaultStyleColor(slot);
    Show();
    const CombiNodeId rock = Add(Root(), "Rock", ckCombination);
    const CombiNodeId one = Add(rock, "/m/1.mp3", ckTheme);
    const CombiNodeId two = Add(rock, "/m/2.mp3", ckTheme);
    Click(two);
    // Cutting "2" gives it the cut style whose name must stay readable.
    Item("PMCut")->trigger();
    // No row selected: each is drawn in its own style.
    View()->selectionModel()->clearSelection();
    // A node's text begins past its tree lines and its image.
    const auto textLeft = [this](CombiNodeId node) {
        // The text starts past one indentation per level plus one, then the button radius, then
        // the image. For "2" at level 2 that is 3 × Indentation + ButtonRadius + NodeImageSide.
        return (Tree().Level(node) + 1) * CombinationsTreeView::Indentation + CombinationsTreeView::ButtonRadius
               + NodeImageSide;
    };
    for (const QString& skin : {QString(), QStringLiteral("light.skn"), QStringLiteral("dark.skn")}) {
        SCOPED_TRACE(skin.isEmpty() ? "own look" : skin.toStdString());
        // An empty sheet gives the program's own look. Otherwise the shipped skin's sheet applies
        // to the whole application.
        qApp->setStyleSheet(skin.isEmpty() ? QString() : ShippedSkinSheet(skin));
        QCoreApplication::processEvents();
        const QImage image = View()->viewport()->grab().toImage();
        std::map<QString, QRect> texts;
        // The counts and lengths stand at the right of the row, clear of the names.
        for (CombiNodeId node : {Root(), rock, one, two}) {
            const QRect row = View()->visualRect(Tree().IndexOf(node));
            // The counts are read in the right two fifths of the row. For a row 500 wide, that
            // area starts at x 300 and is 200 wide.
            texts["counts of " + Tree().Text(node)] =
                QRect(row.left() + row.width() * 3 / 5, row.top(), row.width() * 2 / 5, row.height());
        }
        const QRect cutRow = View()->visualRect(Tree().IndexOf(two));
        texts["the cut " + Tree().Text(two)] =
            QRect(textLeft(two), cutRow.top(), cutRow.center().x() - textLeft(two), cutRow.height());
        for (const auto& [name, area] : texts) {
            // ReadText must find text in the area, and its contrast ratio against what lies behind
            // it must reach ReadableContrast.
            const std::optional<TextReading> reading = ReadText(image, area);
            ASSERT_TRUE(reading.has_value()) << qPrintable(name);
            EXPECT_GE(reading->ratio, ReadableContrast) << qPrintable(name + ": " + Describe(*reading));
        }
    }
    // The style sheet belongs to the application, so it is cleared before the next test runs.
    qApp->setStyleSheet(QString());
}
