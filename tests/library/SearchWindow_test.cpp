// The file search window on the offscreen platform: a search of a generated
// tree, its status texts, stopping, the drag of the results, and a found file
// sent to channel 1 that plays on the test-driven silent device.

#include "core/LibraryDrag.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/audio/ChannelPlayback.h"
#include "core/uOptions.h"
#include "library/FileSearch.h"
#include "library/uFSearchFiles.h"
#include "players/ChannelPlayer.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/ControlLook.h"
#include "tests/support/ManualTime.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test gets a new temporary program folder, a recorder that collects the texts of message
// boxes, and a new search window. The program sits in an optional so it is built in SetUp, after
// the globals it may read are reset.
class SearchWindowTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    std::optional<ScopedProgram> program;
    std::unique_ptr<TFSearchFiles> window;

    void SetUp() override
    {
        // Options and TitlePrefix are globals shared by every test. Resetting them first keeps one
        // test's LastSearchDir or masks out of the next. The title and defaults checked later come
        // from these values.
        Options = TOptions();
        TitlePrefix = "Zelmar Professional";
        program.emplace(Program());
        window = std::make_unique<TFSearchFiles>();
    }

    template <typename W>
    W* Control(const char* name) const
    {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The search texts are read as the status bar's current message, the one set with a timeout,
    // not from a permanent widget.
    QString Status() const { return Control<QStatusBar>("SB")->currentMessage(); }
    QListView* List() const { return Control<QListView>("LBSearchFiles"); }

    // A tree of tones and other files below "music/".
    QString MakeTree()
    {
        const QString root = folder.FilePath("music");
        // mkpath creates both nested folders in one call, before any tone is written into them.
        QDir().mkpath(root + "/rock/live");
        EXPECT_TRUE(MakeTone(root + "/jingle.wav", 2, 44100, 2, 440, {"-b", "16"}));
        EXPECT_TRUE(MakeTone(root + "/rock/song.wav", 2, 44100, 2, 660, {"-b", "16"}));
        EXPECT_TRUE(MakeTone(root + "/rock/live/encore.wav", 2, 44100, 2, 880, {"-b", "16"}));
        folder.WriteFile("music/rock/cover.jpg", "not audio");
        return root;
    }

    // If the wait times out, the ASSERT fails the test but only returns from this helper, so the
    // caller's next lines still run.
    void SearchAndWait(const QString& root, const QString& masks)
    {
        Control<QLineEdit>("EInitialPath")->setText(root);
        Control<QLineEdit>("EFileMask")->setText(masks);
        Control<QPushButton>("BSearch")->click();
        ASSERT_TRUE(RunEventsUntil([this] { return !window->Search().Busy(); }));
    }
};

TEST_F(SearchWindowTest, TheFirstShowStartsInTheLastFolderOrTheProgramFolder)
{
    window->show();
    EXPECT_EQ(Control<QLineEdit>("EInitialPath")->text(), AppFolder());
    EXPECT_EQ(window->windowTitle(), "Zelmar Professional - searching files");
    EXPECT_EQ(Control<QLineEdit>("EFileMask")->text(), "*.mp3;*.wav;*.ogg;*.wma");
    EXPECT_TRUE(Control<QCheckBox>("CBSearchSubfolders")->isChecked());
    EXPECT_TRUE(Control<QPushButton>("BSearch")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("BStop")->isEnabled());

    // A window made after LastSearchDir is set starts in that folder instead of the program
    // folder.
    Options.LastSearchDir = "/srv/music/";
    TFSearchFiles another;
    another.show();
    EXPECT_EQ(another.GetInitialPath(), "/srv/music/");

    // The folder picker replaces the start folder; cancelling it changes nothing.
    QString answer = "/srv/jingles";
    // This stub stands in for the folder dialog. It checks the dialog is asked with the current
    // start folder and returns whatever answer holds at the moment of the call, since it captures
    // answer by reference.
    program->Get().SelectFolder = [&answer](QWidget*, const QString& title, const QString& start) {
        EXPECT_EQ(title, "choose one directory");
        EXPECT_EQ(start, "/srv/music/");
        return answer;
    };
    another.BInitialPathClick();
    EXPECT_EQ(another.GetInitialPath(), "/srv/jingles");
    // An empty answer counts as a cancel. The stub is replaced because the start folder is now
    // "/srv/jingles", so the first stub's "/srv/music/" check would fail.
    answer.clear();
    program->Get().SelectFolder = [&answer](QWidget*, const QString&, const QString&) { return answer; };
    another.BInitialPathClick();
    EXPECT_EQ(another.GetInitialPath(), "/srv/jingles");
}

TEST_F(SearchWindowTest, TheSubfoldersBoxReadsOnTheBlackWindowTickedOrNot)
{
    window->show();
    ExpectReadableCheckBox(Control<QCheckBox>("CBSearchSubfolders"), Qt::black);
}

TEST_F(SearchWindowTest, ASearchListsTheFilesFoundAndSaysHowMany)
{
    const QString root = MakeTree();
    window->show();
    Control<QLineEdit>("EInitialPath")->setText(root);
    // The mask has padded entries and an empty one between the semicolons, and it still yields the
    // four .wav and .jpg matches.
    Control<QLineEdit>("EFileMask")->setText(" *.wav ; ;*.jpg");
    Control<QPushButton>("BSearch")->click();
    // The buttons change straight after the click, before any events run. The search itself
    // finishes later in the event loop.
    EXPECT_FALSE(Control<QPushButton>("BSearch")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("BStop")->isEnabled());
    ASSERT_TRUE(RunEventsUntil([this] { return !window->Search().Busy(); }));

    // The expected order lists every .wav match, shallowest first, before the single .jpg match.
    EXPECT_EQ(window->Search().Results().Paths(),
              (QStringList{root + "/jingle.wav", root + "/rock/song.wav", root + "/rock/live/encore.wav",
                           root + "/rock/cover.jpg"}));
    EXPECT_EQ(List()->model()->rowCount(), 4);
    EXPECT_EQ(Status(), "End of search - Files found: 4");
    EXPECT_TRUE(Control<QPushButton>("BSearch")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("BStop")->isEnabled());

    // Dragged out, the selected results are a library drag from the search list, in list order.
    List()->selectionModel()->select(List()->model()->index(2, 0), QItemSelectionModel::Select);
    List()->selectionModel()->select(List()->model()->index(0, 0), QItemSelectionModel::Select);
    const std::unique_ptr<QMimeData> mime(List()->model()->mimeData(List()->selectionModel()->selectedIndexes()));
    const std::optional<LibraryDrag> drag = ReadLibraryDrag(*mime);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->Source, LibraryDragSource::SearchList);
    EXPECT_EQ(drag->Items, (QStringList{root + "/jingle.wav", root + "/rock/live/encore.wav"}));

    // The next search starts from an empty list.
    Control<QCheckBox>("CBSearchSubfolders")->setChecked(false);
    SearchAndWait(root + "/rock", "*.wav");
    EXPECT_EQ(window->Search().Results().Paths(), QStringList{root + "/rock/song.wav"});
    EXPECT_EQ(Status(), "End of search - Files found: 1");
}

TEST_F(SearchWindowTest, ClosingTheWindowDuringASearchStopsIt)
{
    const QString root = MakeTree();
    window->show();
    Control<QLineEdit>("EInitialPath")->setText(root);
    Control<QPushButton>("BSearch")->click();
    // Busy is already true straight after the click, with no events run yet, so close() arrives
    // mid-search.
    ASSERT_TRUE(window->Search().Busy());
    window->close();
    EXPECT_FALSE(window->isVisible());
    // The predicate is never true, so events run for the whole timeout of 200. Any search work
    // still queued gets its chance to arrive before the checks.
    RunEventsUntil([] { return false; }, 200);
    window->show();
    EXPECT_TRUE(Control<QPushButton>("BSearch")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("BStop")->isEnabled());
    EXPECT_EQ(Status(), "stop");
    EXPECT_TRUE(window->Search().Results().Paths().isEmpty()); // nothing came after the stop
}

TEST_F(SearchWindowTest, AFoundFileSentToChannelOnePlaysThere)
{
    audiotest::OpenTestDevice();
    audiotest::Mixed().clear();
    // Both stream handles of channel 1 are zeroed so the channel starts with nothing loaded.
    Channels[1].StreamA = Channels[1].StreamB = 0;
    Options.Volume[1] = 100;
    Options.CrossfadeMin[1] = 60;
    ManualTime timers;
    // Program timers are the manual clock, so timed work only runs when the test moves it.
    program->Get().Timers = &timers;
    ChannelPlayer channel(1);
    // Registering the player is what lets "send to channel 1" reach it. Slot 2 is never filled,
    // which the last check relies on.
    program->Get().ChannelPlayers[1] = &channel;

    const QString root = MakeTree();
    window->show();
    SearchAndWait(root, "*.wav");
    List()->selectionModel()->select(List()->model()->index(0, 0), QItemSelectionModel::Select);
    Control<QAction>("PMSendToChannel1")->trigger();
    ASSERT_EQ(channel.Count(), 1);
    EXPECT_EQ(channel.Entries()[0].FileName, root + "/jingle.wav");
    // The entry's Duration counts seconds (2) while TotalTime counts milliseconds (2000) for the
    // same two-second tone.
    EXPECT_EQ(channel.Entries()[0].Duration, 2);
    EXPECT_EQ(channel.TotalTime(), 2000);

    channel.PlayPause();
    // The silent device runs for half a second. The amplitude check then looks for jingle's 440 Hz
    // pitch in the mix at 0.4.
    audiotest::RunFor(0.5);
    EXPECT_TRUE(channel.OnAir());
    EXPECT_GT(audiotest::AmplitudeAt(440, 0.4), 0.1);
    ChannelStopBoth(1);
    // The streams are stopped and events posted to the channel are dropped before the stack-held
    // player goes out of scope.
    QCoreApplication::removePostedEvents(&channel);

    // A channel that does not exist takes nothing.
    Control<QAction>("PMSendToChannel2")->trigger();
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

} // namespace
