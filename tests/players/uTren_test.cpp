// Tren blocks: their files, what they take by drops and refuse, their place
// in the settings, and the channel window's buttons that open them and drop
// them into the channel's list.

#include "players/uTren.h"
#include "core/IniFile.h"
#include "core/LibraryDrag.h"
#include "core/Program.h"
#include "core/media/PlaylistItems.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "players/ChannelDrops.h"
#include "players/ChannelListBox.h"
#include "players/ChannelSpeedButton.h"
#include "players/TrenListBox.h"
#include "players/uChannel1.h"
#include "players/uChannel2.h"
#include "tests/players/ChannelTestRig.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>

using namespace channeltest;

namespace {

// Each test gets its own temporary program folder, a recorder of message-box texts, a manual clock
// and a fake line mixer. SetUp builds the program object last, after the global options, fonts and
// settings file exist. TearDown destroys the program before it releases the settings file.
class TrenTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ManualTime time;
    FakeLineMixer mixer;
    // Held as an optional so SetUp can construct it after the globals are ready, and TearDown can
    // destroy it before SettingsIni is reset.
    std::optional<ScopedProgram> program;

    void SetUp() override
    {
        OpenTestDevice();
        // Options go back to their defaults for each test, so a value set in one test cannot reach
        // the next. The language is fixed to english because the tests compare box texts such as
        // "Error inserting file" word for word.
        Options = TOptions();
        Options.Language = QStringLiteral("english");
        TitlePrefix = QStringLiteral("Zelmar Professional");
        CreateStyleFonts();
        // The settings file sits in the temporary folder, so the window places written by the
        // placement test stay inside it.
        SettingsIni = std::make_unique<IniFile>(folder.FilePath("Zelmarprof.ini"));
        // No window reaches the machine: the timers, the mixer, the microphone
        // input and the output devices are the test's.
        Program links;
        links.Timers = &time;
        links.LineMixer = &mixer;
        links.RecordInput = [](int, bool) { return true; };
        links.OpenOutputDevice = [](int, void*) { return true; };
        links.TrenBlock = ChannelTrenBlock;
        program.emplace(links);
    }

    void TearDown() override
    {
        program.reset();
        SettingsIni.reset();
    }

    // Writes a tone file of the given length in seconds into the folder and returns its full path.
    // EXPECT_TRUE reports a failed write without stopping the test, so the path comes back either
    // way.
    QString Tone(const QString& name, double seconds = 1)
    {
        const QString path = folder.FilePath(name);
        EXPECT_TRUE(MakeTone(path, seconds, Rate, 2, 440, {"-b", "16"}));
        return path;
    }

    // Collects the entries' file names in block order, so one comparison checks both which files
    // are there and their order.
    static QStringList Files(const TrenBlock& block)
    {
        QStringList files;
        for (const TTemaData& entry : block.Entries())
            files << entry.FileName;
        return files;
    }

    // Drops data on a list; true when the list took it.
    static bool Drop(QAbstractItemView* list, QMimeData* mime)
    {
        // The unique_ptr frees the mime data when Drop returns; the two events only borrow it.
        const std::unique_ptr<QMimeData> owned(mime);
        const QPoint point(5, 5);
        QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        // A drag-enter goes to the viewport before the drop, the same order a real drag produces.
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        // Whether the list took the data is read from the drop event's accepted flag after
        // delivery.
        return drop.isAccepted();
    }
};

} // namespace

TEST_F(TrenTest, ABlockNobodyChangedKeepsItsFileAsItWas)
{
    const QString one = Tone("one.wav"), two = Tone("two.wav", 2);
    // Three CRLF lines, the middle one naming a file that does not exist. Opening shows one "Error
    // inserting file" box and keeps only the two readable tones.
    const QByteArray file = (one + "\r\n/gone/missing.mp3\r\n" + two + "\r\n").toUtf8();
    folder.WriteFile("A1.txt", file);
    TFTren tren;
    tren.OpenBlock("A1");
    EXPECT_EQ(tren.windowTitle(), "A1");
    EXPECT_EQ(boxes.Texts(), QStringList{"Error inserting file"});
    EXPECT_EQ(Files(tren.Block()), (QStringList{one, two}));
    // Duration 2 matches the two-second tone written for two.wav.
    EXPECT_EQ(tren.Block().Entries()[1].Duration, 2);
    EXPECT_TRUE(tren.Block().Entries()[1].Keep);
    // Nothing has changed, so saving must give back the exact bytes: CRLF endings and the missing
    // path included.
    ASSERT_TRUE(tren.SaveBlock());
    EXPECT_EQ(folder.ReadFile("A1.txt"), file);

    // Moving entry 1 to position 0 changes the block. The next save writes the entries themselves,
    // two then one, each with CRLF, so the missing path is gone from the file.
    tren.Block().MoveEntries({1}, 0);
    ASSERT_TRUE(tren.SaveBlock());
    EXPECT_EQ(folder.ReadFile("A1.txt"), (two + "\r\n" + one + "\r\n").toUtf8());
}

TEST_F(TrenTest, AnEmptiedBlockIsSavedEmptyAndComesBackEmpty)
{
    // Bare LF between the two lines and no final line end.
    folder.WriteFile("B1.txt", (Tone("one.wav") + "\n" + Tone("two.wav")).toUtf8());
    {
        TFTren tren;
        tren.OpenBlock("B1");
        ASSERT_EQ(tren.Block().Count(), 2);
        // Selecting every row and pressing Delete removes both entries from the block itself, not
        // only from the view.
        tren.List()->selectAll();
        QTest::keyClick(tren.List(), Qt::Key_Delete);
        EXPECT_EQ(tren.Block().Count(), 0);
    } // saved as it goes
    // After the window is destroyed the file still exists but is empty. Reopening it gives an
    // empty block and no error box.
    EXPECT_TRUE(QFileInfo::exists(folder.FilePath("B1.txt")));
    EXPECT_TRUE(folder.ReadFile("B1.txt").isEmpty());
    TFTren again;
    again.OpenBlock("B1");
    EXPECT_EQ(again.Block().Count(), 0);
}

TEST_F(TrenTest, DropsTakeLibraryFilesAndRefuseEntriesOfLists)
{
    const QString one = Tone("one.wav"), two = Tone("two.wav");
    TFTren tren;
    tren.OpenBlock("C1");
    // A drop from the search list and one from the folder page both add their files in order. A
    // file already in the block is added again, so two appears twice.
    EXPECT_TRUE(Drop(tren.List(), MakeLibraryDragMime({LibraryDragSource::SearchList, {one, two}})));
    EXPECT_TRUE(Drop(tren.List(), MakeLibraryDragMime({LibraryDragSource::FolderPage, {two}})));
    EXPECT_EQ(Files(tren.Block()), (QStringList{one, two, two}));
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // A combination's nodes: files go in, each unreadable one and each other item is refused.
    EXPECT_TRUE(Drop(tren.List(), MakeLibraryDragMime({LibraryDragSource::CombinationsTree,
                                                       {one, "/gone/x.mp3", MakeLabelLine("News"), "/gone/y.mp3"}})));
    EXPECT_EQ(tren.Block().Count(), 4);
    // Only one of the four combination nodes is readable. Each missing path raises "Error
    // inserting file" and the label line raises "Invalid item", yet the drop still counts as taken
    // and the block grows by one, to four.
    EXPECT_EQ(boxes.Texts(), (QStringList{"Error inserting file", "Invalid item", "Error inserting file"}));

    // A path a line of the block's file could not hold is refused too.
    boxes.Clear();
    // The path contains a newline, so it would split into two lines of the block's file. The drop
    // is taken, but the file is refused with the same error box.
    EXPECT_TRUE(Drop(tren.List(), MakeLibraryDragMime({LibraryDragSource::SearchList, {"/m/two\nlines.mp3"}})));
    EXPECT_EQ(boxes.Texts(), QStringList{"Error inserting file"});

    // Entries dragged from a channel list and a channel's speed button are not library drags. Both
    // drops are refused and the block keeps its four entries.
    EXPECT_FALSE(Drop(tren.List(), MakeChannelEntriesMime(1, {0})));
    EXPECT_FALSE(Drop(tren.List(), MakeSpeedButtonMime(2)));
    EXPECT_EQ(tren.Block().Count(), 4);
}

TEST_F(TrenTest, PlaceComesFromTheSettingsOnTheScreen)
{
    TFTren fresh;
    fresh.OpenBlock("D1");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // With no saved place, the window is 300 by 300, with each side shrunk to the primary screen's
    // available area if that is smaller.
    EXPECT_EQ(fresh.geometry().size(), QSize(qMin(300, area.width()), qMin(300, area.height())));

    SettingsIni->WriteInteger("E1", "left", 10);
    SettingsIni->WriteInteger("E1", "top", 20);
    SettingsIni->WriteInteger("E1", "width", 200);
    SettingsIni->WriteInteger("E1", "height", 150);
    // F1 has the largest int as its width and a left edge far off screen. The window is clamped to
    // the screen's width, with its top-left corner inside the available area.
    SettingsIni->WriteInteger("F1", "width", 2147483647);
    SettingsIni->WriteInteger("F1", "left", -900000);
    TFTren placed, huge;
    placed.OpenBlock("E1");
    huge.OpenBlock("F1");
    // E1's stored place fits the screen, so it is used unchanged.
    EXPECT_EQ(placed.geometry(), QRect(10, 20, 200, 150));
    EXPECT_EQ(huge.geometry().width(), area.width());
    EXPECT_TRUE(area.contains(huge.geometry().topLeft()));

    placed.setGeometry(40, 50, 220, 170);
    // SavePosition writes the window's current geometry back under the block's own name, in the
    // same four keys the window read.
    placed.SavePosition();
    for (const auto& [key, value] : {std::pair{"left", 40}, {"top", 50}, {"width", 220}, {"height", 170}})
        EXPECT_EQ(SettingsIni->ReadInteger("E1", key, 0), value) << key;
}

TEST_F(TrenTest, ChannelButtonsOpenTheirBlocksAndDropThemBetweenLabels)
{
    TFChannel1 first;
    TFChannel2 second;
    // Both windows are registered under their channel numbers before they are shown.
    TheProgram().ChannelWindows[1] = &first;
    TheProgram().ChannelWindows[2] = &second;
    EXPECT_EQ(first.Tren(1), nullptr); // the blocks come with the first show
    first.show();
    second.show();
    QCoreApplication::processEvents();
    ASSERT_NE(second.Tren(3), nullptr);
    // Window titles join the block's letter to the channel number: block 3 of the second channel
    // is C2, and block 8 of the first is H1.
    EXPECT_EQ(second.Tren(3)->windowTitle(), "C2");
    EXPECT_EQ(first.Tren(8)->windowTitle(), "H1");

    auto* buttonC = second.findChild<ChannelSpeedButton*>("BC");
    ASSERT_NE(buttonC, nullptr);
    EXPECT_EQ(buttonC->text(), "C2");
    EXPECT_FALSE(second.Tren(3)->isVisible());
    // A double click on the block's button shows its window, and a second double click hides it
    // again.
    QTest::mouseDClick(buttonC, Qt::LeftButton);
    EXPECT_TRUE(second.Tren(3)->isVisible());
    QTest::mouseDClick(buttonC, Qt::LeftButton);
    EXPECT_FALSE(second.Tren(3)->isVisible());

    const QString one = Tone("one.wav"), two = Tone("two.wav");
    // Two files go straight into block 2 of the first channel, the block titled B1.
    first.Tren(2)->Block().AddFile(one, true);
    first.Tren(2)->Block().AddFile(two, true);
    auto* list = first.findChild<ChannelListBox*>("LB");
    // Dropping speed button 2 on the first channel's list puts the block's files between a begin
    // label and an end label, both carrying the title B1: four entries in all.
    EXPECT_TRUE(Drop(list, MakeSpeedButtonMime(2)));
    QStringList titles;
    for (const TTemaData& entry : first.Channel().Entries())
        titles << entry.Title;
    EXPECT_EQ(titles, (QStringList{"[LABEL BEGIN B1 ]", "one.wav", "two.wav", "[LABEL END B1 ]"}));
    // An empty block adds nothing; another channel's block is refused.
    EXPECT_TRUE(Drop(list, MakeSpeedButtonMime(3)));
    EXPECT_FALSE(Drop(second.findChild<ChannelListBox*>("LB"), MakeSpeedButtonMime(2)));
    // The first channel still has exactly the four entries from the B1 drop, and the second
    // channel has none.
    EXPECT_EQ(first.Channel().Count(), 4);
    EXPECT_EQ(second.Channel().Count(), 0);
}
