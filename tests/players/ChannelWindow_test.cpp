// The channel windows driven by their controls on the offscreen platform,
// over the test-driven silent sound device: what the list, the counters and
// the device show after clicks, drops, knob turns and menu commands.

#include "core/HandedOverFiles.h"
#include "core/IniFile.h"
#include "core/LibraryDrag.h"
#include "core/Program.h"
#include "core/audio/AlsaSourceLineMixer.h"
#include "core/audio/MixerInputs.h"
#include "core/audio/Visualisation.h"
#include "core/audio/WinampDSP.h"
#include "core/media/OFileData.h"
#include "core/uLanguage.h"
#include "core/uStyleFonts.h"
#include "core/widgets/MenuEditItem.h"
#include "players/ChannelDrops.h"
#include "players/ChannelHandOver.h"
#include "players/ChannelListBox.h"
#include "players/ChannelListDelegate.h"
#include "players/ChannelSoundBox.h"
#include "players/Knob.h"
#include "players/StreamStatus.h"
#include "players/TimeEdit.h"
#include "players/uChannel1.h"
#include "players/uChannel2.h"
#include "players/uChannel3.h"
#include "players/uLineInEvent.h"
#include "players/uNetURLData.h"
#include "players/uScrollLabel.h"
#include "players/uVisualSonique.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/players/ChannelTestRig.h"
#include "tests/support/FakeAlsaMixerCard.h"
#include "tests/support/TestPlugins.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace channeltest;

namespace {

// Builds drop data holding one local-file URL per path, in the order given. The object is created
// on the heap because Drop takes it over and deletes it once both events have been sent.
QMimeData* UriList(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// Drops data on a list at a row (the row count: below the last row); true when the list took it.
bool Drop(ChannelListBox* list, QMimeData* mime, int row)
{
    // The default point is 5 pixels in and 2 pixels above the bottom of the viewport, below every
    // row. Any row equal to or above the row count therefore drops after the last entry, as the
    // reordering test does with row 4 of a four-entry list.
    QPoint point(5, list->viewport()->height() - 2);
    // For a row that exists, the point is the centre of that row's rectangle. For example, row 0
    // in the reordering test puts the moved entry first.
    if (row < list->model()->rowCount())
        point = list->visualRect(list->model()->index(row, 0)).center();
    // As a drag does it: the list that takes the entering drag is the one the drop reaches.
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Item views take drag and drop events on their viewport, not on the view itself, so both
    // events go there.
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    // Read before the data is deleted: whether the list's drop handler accepted the event is the
    // function's answer.
    const bool accepted = drop.isAccepted();
    // The events do not own the data, so Drop frees it here on both paths, whether the list took
    // it or not.
    delete mime;
    return accepted;
}

// Each test gets a temporary program folder, recorded message boxes, hand-driven timers, a fake
// line mixer, a seeded random source and a registered channel-1 window. Tests move time only
// through Run, so fades and countdowns advance by exact amounts.
class ChannelWindowTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ManualTimerSource timers;
    FakeLineMixer mixer;
    // Seeded with a fixed value, so any random choice the program makes repeats from run to run.
    QRandomGenerator random{7};
    // Every call to the program's RecordInput hook, as (device, on) pairs in call order. Tests
    // clear it before the calls they check.
    std::vector<std::pair<int, bool>> recordInputs;
    // What the OpenOutputDevice hook answers. A test sets it to false to make the output device
    // fail to open.
    bool deviceOpens = true;
    // How many times the program asked to open the output device. The first-show test expects
    // exactly one open across two shows.
    int deviceInits = 0;
    // Optional so SetUp can build it only after Options, fonts and the language file are ready,
    // and TearDown can end it after the window is gone.
    std::optional<ScopedProgram> program;
    std::unique_ptr<TFChannel1> window;
    // Declared after timers because it is initialised from them, and members are initialised in
    // declaration order.
    PeriodClock clock{timers};

    void SetUp() override
    {
        OpenTestDevice();
        // The loop resets both stream handles and the item index of every slot, 1 to ChannelCount
        // inclusive. No handle left in the global Channels table by an earlier test survives into
        // this one.
        Mixed().clear();
        for (int slot = 1; slot <= ChannelCount; ++slot) {
            Channels[slot].StreamA = 0;
            Channels[slot].StreamB = 0;
            Channels[slot].ItemIndex = 0;
        }
        // The fake mixer reports the current slot's device name as its product name.
        mixer.product = Channels[Slot].DeviceName;
        // Options is global, so it is reset and then given fixed values. The fade tests rely on
        // the 1 s FadeInterval. The microphone test relies on the 1 s MicFadeInterval and the 10
        // percent floor, which give the 0.10 volume it checks.
        Options = TOptions();
        for (int c = 1; c <= ChannelCount; ++c) {
            Options.Volume[c] = 100;
            Options.FadeInterval[c] = 1;
            Options.CrossfadeInterval[c] = 2;
            Options.CrossfadeMin[c] = 60;
            Options.MicFadeInterval[c] = 1;
            Options.MicFadeVolMinPercent[c] = 10;
        }
        Options.Language = QStringLiteral("english");
        Options.DrawRowLines = true;
        Options.DrawMarginLine = true;
        // The first-show test expects the window title to begin with this prefix, followed by the
        // translated word for channel and the number.
        TitlePrefix = QStringLiteral("Zelmar Professional");
        // The window loads its captions from this copy. A test may overwrite it before the first
        // show to check translation.
        folder.CopyProgramDataFile("english.lng");
        CreateStyleFonts();
        // No desktop dialog ever opens in a test: each test gives the links it uses.
        program.emplace(Machine());
        window = std::make_unique<TFChannel1>();
        Register(window.get());
    }

    void TearDown() override
    {
        // Order matters here. Streams stop first, and events still posted to the channel are
        // dropped so none reaches a destroyed object. The window goes next, then all remaining
        // posted events, and the program last, because the window refers to it.
        ChannelStopBoth(Slot);
        QCoreApplication::removePostedEvents(&window->Channel());
        window.reset();
        QCoreApplication::removePostedEvents(nullptr);
        program.reset();
    }

    // The machine as the windows see it: the test's timers, mixer, recording
    // input and output devices.
    Program Machine()
    {
        // TestProgram wires the test's timers, mixer and random source; the two hooks below are
        // replaced so tests can see and steer them.
        Program p = TestProgram(timers, mixer, random);
        // Records each call and always reports success, so recording never fails in a test.
        p.RecordInput = [this](int device, bool on) {
            recordInputs.emplace_back(device, on);
            return true;
        };
        // Both arguments are ignored. Each call is counted, and the answer is whatever deviceOpens
        // holds at that moment.
        p.OpenOutputDevice = [this](int, void*) {
            ++deviceInits;
            return deviceOpens;
        };
        return p;
    }

    // A channel window joins the program, as the start-up registers it.
    void Register(ChannelWindow* channel)
    {
        // Both tables are indexed by the window's own channel number, so channel 1 lands in slot
        // 1.
        program->Get().ChannelWindows[channel->ChannelNumber()] = channel;
        program->Get().ChannelPlayers[channel->ChannelNumber()] = &channel->Channel();
    }

    void Run(double seconds) { clock.Run(seconds); }
    // The clock counts milliseconds; tests compare in seconds, so 1500 ms reads as 1.5.
    double Now() const { return double(clock.NowMs()) / 1000.0; }

    void ShowWindow()
    {
        window->show();
        // Delivers the events the show posted, so the first-show setup has run before the test
        // looks at the window.
        QCoreApplication::sendPostedEvents();
    }

    QString Tone(const QString& name, double seconds, double frequency)
    {
        const QString path = folder.FilePath(name);
        // Writes a two-channel tone at the test rate with 16-bit samples. A failure is reported,
        // but the path is still returned so the test goes on.
        EXPECT_TRUE(MakeTone(path, seconds, Rate, 2, frequency, {"-b", "16"}));
        return path;
    }

    template <typename W>
    W* Control(const char* name) const
    {
        // Looks the control up by object name anywhere under the window; the failure message
        // carries the name asked for.
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    ChannelListBox* List() const { return Control<ChannelListBox>("LB"); }
    QString Text(const char* label) const { return Control<QLabel>(label)->text(); }
    void Click(const char* button) const { Control<QAbstractButton>(button)->click(); }
    void Trigger(const char* item) const { Control<QAction>(item)->trigger(); }

    QStringList Titles() const
    {
        QStringList titles;
        // Titles in list order, taken from the channel's entries rather than from the list widget.
        for (const TTemaData& entry : window->Channel().Entries())
            titles << entry.Title;
        return titles;
    }

    // Both checks sample the output 50 ms before now. Hears needs an amplitude above 0.1. Silent
    // needs both the 440 Hz and the 660 Hz tones below 0.01, and looks at no other frequency.
    bool Hears(double frequency) const { return AmplitudeAt(frequency, Now() - 0.05) > 0.1; }
    bool Silent() const { return AmplitudeAt(440, Now() - 0.05) < 0.01 && AmplitudeAt(660, Now() - 0.05) < 0.01; }
};

// ---- First show ---------------------------------------------------------------------------

TEST_F(ChannelWindowTest, FirstShowTranslatesTitlesOpensTheDeviceAndTakesTheVolume)
{
    // Written before the first show so the window loads it. It holds a caption for a label, one
    // for a menu item, and the word the title uses for channel.
    folder.WriteFile("english.lng",
                     "[translations]\nFChannel1.LTotal.Caption=Sum:\n"
                     "FChannel1.PMStopAll.Caption=Stop everything\n[Messages]\nchannel=Kanal\n");
    // Channel 1's stored volume of 40 must reach the knob on the first show.
    Options.Volume[1] = 40;
    ShowWindow();
    EXPECT_EQ(window->windowTitle(), "Zelmar Professional - Kanal 1");
    EXPECT_EQ(Text("LTotal"), "Sum:");
    EXPECT_EQ(Control<QAction>("PMStopAll")->text(), "Stop everything");
    EXPECT_EQ(Control<TKnob>("VolumeCtrl")->Position(), 40);
    EXPECT_EQ(deviceInits, 1);
    EXPECT_FALSE(window->Channel().OnAir());
    EXPECT_EQ(window->Channel().CurrentIndex(), -1);
    EXPECT_EQ(Text("LEDTiempoTotal"), "00:00");
    // Only the first show sets up; closing hides the window.
    window->close();
    EXPECT_FALSE(window->isVisible());
    ShowWindow();
    EXPECT_EQ(deviceInits, 1);
}

TEST_F(ChannelWindowTest, WindowsTakeTheMachineFromTheProgram)
{
    // Cleared so only the second window's calls are counted. The window from SetUp is never shown
    // here, so the one device open also comes from this show.
    recordInputs.clear();
    TFChannel2 second;
    second.show();
    EXPECT_EQ(deviceInits, 1);
    ASSERT_EQ(recordInputs.size(), 1u);
    EXPECT_EQ(recordInputs[0], std::make_pair(2, false)); // the microphone closed at the first show
}

TEST_F(ChannelWindowTest, TheLanguageFileCarriesEveryTranslatableCaption)
{
    // Reads the same english.lng copy the windows load. Each window's list of translatable
    // properties must be non-empty, and every property must exist under translations.
    const IniFile english(folder.FilePath("english.lng"));
    TFChannel3 third;
    for (const ChannelWindow* w : {static_cast<ChannelWindow*>(window.get()), static_cast<ChannelWindow*>(&third)}) {
        ASSERT_FALSE(w->LangChannel()->Properties().isEmpty());
        for (const QString& property : w->LangChannel()->Properties())
            EXPECT_TRUE(english.ValueExists("translations", property)) << qPrintable(property);
    }
}

TEST_F(ChannelWindowTest, ADeviceThatCannotOpenMovesNothingOn)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 2, 440), true);
    // With the device failing, the entry already in the list cannot start. Once the hook answers
    // true, calling InitOutputDevice again is enough to start it within 0.2 s.
    deviceOpens = false;
    window->InitOutputDevice();
    Run(0.2);
    EXPECT_FALSE(window->Channel().OnAir());
    deviceOpens = true;
    window->InitOutputDevice();
    Run(0.2);
    EXPECT_TRUE(Hears(440));
}

// ---- Drops and the transport buttons ------------------------------------------------------

TEST_F(ChannelWindowTest, DroppedFilesPlayPauseStopAndFadeByTheButtons)
{
    ShowWindow();
    // Two 3 s tones, so the list's total starts at 00:06.
    const QString a = Tone("a.wav", 3, 440);
    const QString b = Tone("b.wav", 3, 660);
    folder.WriteFile("notes.txt", "not music");
    folder.WriteFile("folder.mp3/inner.mp3", "");
    // A text file and a folder are passed over without a word.
    EXPECT_TRUE(Drop(List(), UriList({folder.FilePath("notes.txt"), a, folder.FilePath("folder.mp3"), b}), 0));
    EXPECT_EQ(Titles(), QStringList({"a.wav", "b.wav"}));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(Text("LEDTheTiempoTotal"), "00:06");

    Click("BPlayPause");
    // After 1 s of a 3 s entry, the countdown shows 00:02 and the list total 00:05. The total
    // therefore counts what is left of the whole list, 6 - 1.
    Run(1.0);
    EXPECT_TRUE(Hears(440));
    EXPECT_EQ(Control<TNKScrollLabel>("LInfo")->Text(), "a.wav");
    EXPECT_TRUE(Control<TNKScrollLabel>("LInfo")->Active());
    EXPECT_EQ(Text("LEDTiempoCuentaAtras"), "00:02");
    EXPECT_EQ(Text("LEDTiempoTotal"), "00:05");
    EXPECT_TRUE(Control<QToolButton>("BPlayPause")->isChecked());
    EXPECT_FALSE(Control<QToolButton>("BStop")->isChecked());

    Click("BPlayPause"); // pause
    // Half a second of pause moves nothing: the total still reads 00:05.
    Run(0.5);
    EXPECT_TRUE(Silent());
    EXPECT_EQ(Text("LEDTiempoTotal"), "00:05");
    Click("BPlayPause"); // resume at the same place
    // After resuming, 1.5 s have played, and the countdown still shows 00:02 as it did at 1 s.
    Run(0.5);
    EXPECT_TRUE(Hears(440));
    EXPECT_EQ(Text("LEDTiempoCuentaAtras"), "00:02");

    // Stop on the first entry moves to the next one, index 1, which is heard at 660 Hz.
    Click("BStop"); // the next entry plays
    Run(0.5);
    EXPECT_TRUE(Hears(660));
    EXPECT_EQ(window->Channel().CurrentIndex(), 1);
    EXPECT_TRUE(Control<QToolButton>("BStop")->isChecked());

    // The 1 s fade is still audible after 0.5 s and silent after 1.2 s. Both played entries have
    // then left the list, so the total is 00:00.
    Click("BFadeOut"); // the last entry fades out; the list without repeat is done
    Run(0.5);
    EXPECT_GT(AmplitudeAt(660, Now() - 0.05), 0.01);
    Run(0.7);
    EXPECT_TRUE(Silent());
    EXPECT_EQ(window->Channel().Count(), 0);
    EXPECT_EQ(Text("LEDTiempoTotal"), "00:00");
    EXPECT_FALSE(Control<QToolButton>("BPlayPause")->isChecked());
}

TEST_F(ChannelWindowTest, PlayOnAnEmptyListLeavesTheChannelIdle)
{
    ShowWindow();
    // Play, fade and stop are pressed with nothing in the list. None of them leaves a button down
    // or puts the channel on air.
    Click("BPlayPause");
    Click("BFadeOut");
    EXPECT_FALSE(Control<QToolButton>("BFadeOut")->isChecked()) << "nothing to fade";
    Click("BStop");
    Run(0.2);
    EXPECT_FALSE(window->Channel().OnAir());
    EXPECT_FALSE(Control<QToolButton>("BPlayPause")->isChecked());
}

TEST_F(ChannelWindowTest, TheFadeButtonStaysDownWhileTheChannelFadesOut)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 4, 440), true);
    window->AddItem(Tone("b.wav", 4, 660), true);
    auto* fade = Control<QToolButton>("BFadeOut");
    Click("BPlayPause");
    Run(0.5);
    EXPECT_FALSE(fade->isChecked());

    // The fade lasts FadeInterval[1], which is 1 s. The second press comes 0.5 s in, and the
    // checks follow at 0.8 s and 1.2 s. If the press restarted the fade, the button would still be
    // down at 1.2 s (0.7 s into a new fade), so the check tells the two apart.
    Click("BFadeOut"); // a 1 s fade
    EXPECT_TRUE(fade->isChecked());
    Run(0.5);
    Click("BFadeOut"); // pressed while down: it stays down and starts no second fade
    EXPECT_TRUE(fade->isChecked());
    Run(0.3);
    EXPECT_TRUE(fade->isChecked());
    Run(0.4);
    EXPECT_FALSE(fade->isChecked()) << "up when the fade ends";
    EXPECT_EQ(window->Channel().CurrentIndex(), 1);
    EXPECT_TRUE(Hears(660));

    // A fade cut short by Stop releases the button as well.
    Click("BFadeOut");
    Run(0.3);
    Click("BStop");
    EXPECT_FALSE(fade->isChecked()) << "up when the channel stops";
}

TEST_F(ChannelWindowTest, StopAllKeepsTheListAndADoubleClickPlaysThatEntry)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 3, 440), true);
    window->AddItem(Tone("b.wav", 3, 660), true);
    Click("BPlayPause");
    Run(0.3);
    // Stop all silences the channel and clears the current entry (-1) but keeps both entries.
    Trigger("PMStopAll");
    Run(0.3);
    EXPECT_TRUE(Silent());
    EXPECT_EQ(window->Channel().Count(), 2);
    EXPECT_EQ(window->Channel().CurrentIndex(), -1);

    // The double click is emitted straight on row 1's index, so it plays that entry regardless of
    // what played before.
    List()->setCurrentIndex(List()->model()->index(1, 0));
    emit List()->doubleClicked(List()->currentIndex());
    Run(0.3);
    EXPECT_TRUE(Hears(660));
    EXPECT_EQ(window->Channel().CurrentIndex(), 1);
    EXPECT_FALSE(List()->currentIndex().isValid()); // the selection is cleared
}

TEST_F(ChannelWindowTest, DeletingThePlayingEntryStopsItAndKeepsTheRest)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 3, 440), true);
    window->AddItem(Tone("b.wav", 3, 660), true);
    window->AddItem(Tone("c.wav", 3, 880), true);
    window->PlayItemNow(1);
    Run(0.3);
    ASSERT_TRUE(Hears(660));

    // Deleting an entry before the playing one keeps it playing.
    List()->selectionModel()->select(List()->model()->index(0, 0), QItemSelectionModel::Select);
    Trigger("PMDelThemes");
    Run(0.3);
    EXPECT_TRUE(Hears(660));
    EXPECT_EQ(window->Channel().CurrentIndex(), 0);
    EXPECT_EQ(Titles(), QStringList({"b.wav", "c.wav"}));

    // Row 0 is now the playing entry. Deleting it stops the sound, and the total drops to c's 3 s.
    List()->selectionModel()->select(List()->model()->index(0, 0), QItemSelectionModel::Select);
    Trigger("PMDelThemes");
    Run(0.3);
    EXPECT_TRUE(Silent());
    EXPECT_EQ(Titles(), QStringList({"c.wav"}));
    EXPECT_EQ(Text("LEDTheTiempoTotal"), "00:03");
}

TEST_F(ChannelWindowTest, TheVolumeKnobHasTheChannelWindowsOwnSettings)
{
    ShowWindow();
    auto* knob = Control<TKnob>("VolumeCtrl");
    // The knob is 15 by 15 pixels and runs 0 to 100. One page step covers the whole range, and it
    // takes no tab focus.
    EXPECT_EQ(knob->size(), QSize(15, 15));
    EXPECT_EQ(knob->Max(), 100);
    EXPECT_EQ(knob->Caption(), "%");
    EXPECT_EQ(knob->PageSize(), 100);
    EXPECT_FALSE(knob->TabStop());
}

TEST_F(ChannelWindowTest, TheSelectionFollowsEntriesMovedByADrag)
{
    ShowWindow();
    // Four labels. Rows 0 and 1 are selected and dropped at row 4, below the last one, so they
    // move to the end. The selection follows them to rows 2 and 3, which the delete below proves
    // by leaving three and four.
    for (const char* label : {"one", "two", "three", "four"})
        window->Channel().AddLabel(MakeLabelLine(label), true);
    List()->SelectRows({0, 1});
    emit List()->EntriesDropped(List()->SelectedRows(), 4);
    EXPECT_EQ(List()->SelectedRows(), (QList<int>{2, 3}));
    Trigger("PMDelThemes");
    EXPECT_EQ(Titles(), QStringList({MakeLabelLine("three"), MakeLabelLine("four")}));
}

TEST_F(ChannelWindowTest, TheInsertMenuAppendsChosenFilesPlaylistsAndLabels)
{
    ShowWindow();
    const QString a = Tone("a.wav", 1, 440);
    const QString b = Tone("b.wav", 1, 660);
    folder.WriteFile("list.m3u", (a + "\r\n" + b + "\r\n").toUtf8());
    // The file dialog always answers a then b. The single-file dialog answers the playlist only
    // when its filter offers m3u files. The text prompt answers News whatever it asks.
    TheProgram().OpenFiles = [&](QWidget*, const QString&) { return QStringList{a, b}; };
    TheProgram().OpenFile = [&](QWidget*, const QString& filter, const QString&) {
        return filter.contains("*.m3u") ? folder.FilePath("list.m3u") : QString();
    };
    TheProgram().InputText = [](QWidget*, const QString&, const QString&) -> std::optional<QString> {
        return QString("News");
    };
    Trigger("PMInsertFile"); // the dialog's files from the last to the first
    Trigger("PMInsertPlayList");
    Click("BLabel"); // a click on an add button does nothing; a drag or double click adds
    Trigger("PMInsertLabel");
    // Files come in reversed (b, a), the playlist in its own order (a, b), then the label.
    EXPECT_EQ(Titles(), QStringList({"b.wav", "a.wav", "a.wav", "b.wav", MakeLabelLine("News")}));
    // Items whose windows are not there stay disabled and do nothing.
    QMenu* menu = Control<QMenu>("PMCanal");
    // The menu's request is emitted so the window can set up its items, and the menu is hidden
    // again at once before the states are read.
    emit List()->customContextMenuRequested(QPoint(1, 1));
    menu->hide();
    EXPECT_FALSE(Control<QAction>("PMInsertURL")->isEnabled());
    EXPECT_FALSE(Control<QAction>("PMThemePFL")->isEnabled());
    EXPECT_TRUE(Control<QAction>("PMInsertFile")->isEnabled());
}

TEST_F(ChannelWindowTest, DeleteFullListAsksFirst)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 2, 440), true);
    // Answers are taken in order: the first No keeps the entry, the following Yes empties the
    // list.
    boxes.QueueAnswer(MbNo);
    Trigger("PMDelAllThemes");
    EXPECT_EQ(window->Channel().Count(), 1);
    boxes.QueueAnswer(MbYes);
    Trigger("PMDelAllThemes");
    EXPECT_EQ(window->Channel().Count(), 0);
    ASSERT_EQ(boxes.Requests().size(), 2u);
    // Both requests carry Yes and No buttons; the first one's question text is checked.
    EXPECT_EQ(boxes.Requests()[0].buttons, MbYes | MbNo);
    EXPECT_EQ(boxes.Requests()[0].text, "Delete the whole list?");
}

TEST_F(ChannelWindowTest, EntriesDraggedWithinTheListMoveInTheirOrder)
{
    ShowWindow();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        window->AddItem(Tone(name, 1, 440), true);
    // Rows 0 and 2 (a and c) are dropped below the last row. They move to the end in their own
    // order, giving b, d, a, c.
    EXPECT_TRUE(Drop(List(), MakeChannelEntriesMime(1, {0, 2}), 4));
    EXPECT_EQ(Titles(), QStringList({"b.wav", "d.wav", "a.wav", "c.wav"}));
    // Row 3 (c) is dropped on row 0, so it goes first.
    EXPECT_TRUE(Drop(List(), MakeChannelEntriesMime(1, {3}), 0));
    EXPECT_EQ(Titles(), QStringList({"c.wav", "b.wav", "d.wav", "a.wav"}));
}

TEST_F(ChannelWindowTest, ListsRefuseAnotherChannelsEntriesAndButtons)
{
    ShowWindow();
    TFChannel2 second;
    second.show();
    second.AddItem(Tone("a.wav", 1, 440), true);
    auto* secondList = second.findChild<ChannelListBox*>("LB");
    // Channel 2's list refuses rows coming from channel 1, and refuses channel 1's button with tag
    // 2. Its own count stays at 1.
    EXPECT_FALSE(Drop(secondList, MakeChannelEntriesMime(1, {0}), 0));
    EXPECT_FALSE(Drop(secondList, MakeSpeedButtonMime(2), 0)); // block button B1 of channel 1
    EXPECT_EQ(second.Channel().Count(), 1);

    // Its own label button asks for the label and appends it.
    TheProgram().InputText = [](QWidget*, const QString& caption, const QString&) -> std::optional<QString> {
        // Only the prompt captioned New label gets an answer; any other prompt is cancelled.
        return caption == "New label" ? std::optional<QString>("News") : std::nullopt;
    };
    // A tag of 100 + AddLabelTag names the label button; dropped at row 1 of a one-entry list, the
    // label becomes entry 1.
    EXPECT_TRUE(Drop(secondList, MakeSpeedButtonMime(100 + AddLabelTag), 1));
    ASSERT_EQ(second.Channel().Count(), 2);
    EXPECT_EQ(second.Channel().Entries()[1].Kind, quint32(lkLabel));
    // Channel 2's window lives on the stack; TearDown only stops Slot, so its streams and posted
    // events are cleared here.
    ChannelStopBoth(2);
    QCoreApplication::removePostedEvents(&second.Channel());
}

TEST_F(ChannelWindowTest, TheMediaLibrarysListsDropFilesAndItems)
{
    ShowWindow();
    const QString a = Tone("a.wav", 2, 440);
    const QString b = Tone("b.wav", 3, 660);
    // All three drops aim at row 0, yet the titles show each batch appended in its own order. The
    // total is 2 + 3 + 3 + 2 = 10 s, shown as 00:10, with the label adding no time.
    EXPECT_TRUE(Drop(List(), MakeLibraryDragMime({LibraryDragSource::FolderPage, {a, b}}), 0));
    EXPECT_TRUE(Drop(List(), MakeLibraryDragMime({LibraryDragSource::SearchList, {b}}), 0));
    EXPECT_TRUE(
        Drop(List(), MakeLibraryDragMime({LibraryDragSource::CombinationsTree, {MakeLabelLine("News"), a}}), 0));
    EXPECT_EQ(Titles(), QStringList({"a.wav", "b.wav", "b.wav", MakeLabelLine("News"), "a.wav"}));
    EXPECT_EQ(window->Channel().Entries()[1].Duration, 3);
    EXPECT_EQ(Text("LEDTheTiempoTotal"), "00:10");
}

TEST_F(ChannelWindowTest, TheJingleMenuTakesNumbersInItsRangesOnly)
{
    ShowWindow();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        window->AddItem(Tone(name, 2, 440), true);
    std::vector<std::tuple<int, bool, bool>> picks;
    const std::unique_ptr<TOFileData> jingle = TOFileData::CreateFromPath(Tone("j.wav", 1, 1320), true);
    // Each call records the counter, the random flag and the from-selected flag, and always
    // returns the same 1 s jingle.
    TheProgram().PickJingle = [&](int& counter, bool random, bool fromSelected) -> const TOFileData* {
        picks.emplace_back(counter, random, fromSelected);
        return jingle.get();
    };
    auto* songs = Control<MenuEditItem>("PMInsertIndicativosEverySongs");
    auto* seconds = Control<MenuEditItem>("PMInsertIndicativosEverySeconds");
    auto* menu = Control<QMenu>("PMIndicativos");

    // Opening the menu empties both numbers.
    songs->SetText("7");
    emit menu->aboutToShow();
    EXPECT_EQ(songs->Text(), "");
    struct Refused {
        MenuEditItem* item;
        const char* text;
    };
    // Songs refuse 0, 51, text and empty; seconds refuse 0, -3 and 36001. Each refusal shows its
    // own box, seven in all, and inserts nothing.
    for (const Refused& r : {Refused{songs, "0"}, Refused{songs, "51"}, Refused{songs, "abc"}, Refused{songs, ""},
                             Refused{seconds, "36001"}, Refused{seconds, "0"}, Refused{seconds, "-3"}}) {
        r.item->SetText(QString::fromLatin1(r.text));
        EXPECT_FALSE(r.item->AcceptText()) << r.text;
    }
    EXPECT_EQ(boxes.Texts().size(), 7);
    EXPECT_EQ(boxes.Texts().first(), "incorrect integer value");
    EXPECT_EQ(window->Channel().Count(), 4);
    EXPECT_TRUE(picks.empty());

    // Random on, every 2 songs over four entries: a jingle goes after b and after d. The first
    // pick sees counter 2, random true, from selected false.
    Trigger("PMIndicativoRandom");
    songs->SetText("2");
    EXPECT_TRUE(songs->AcceptText());
    EXPECT_EQ(Titles(), QStringList({"a.wav", "b.wav", "j.wav", "c.wav", "d.wav", "j.wav"}));
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0], std::make_tuple(2, true, false));
    // The list now holds six entries: 4 x 2 s + 2 x 1 s = 10 s. No point reaches 36000 s, so only
    // one jingle is appended, and the last pick sees counter 0 with both flags true.
    Trigger("PMIndicativoFromSelectedThemes");
    seconds->SetText("36000");
    EXPECT_TRUE(seconds->AcceptText());
    // Nothing passes 36000 s: one jingle after the last entry.
    EXPECT_EQ(window->Channel().Count(), 7);
    EXPECT_EQ(picks.back(), std::make_tuple(0, true, true));
}

// The box that refuses a number closes the menu on its way (a modal window ends
// every popup): the menu opens again where it stood, the typed text ready to mend.
TEST_F(ChannelWindowTest, ARefusedJingleNumberLeavesTheMenuOpenWithTheTextTyped)
{
    ShowWindow();
    auto* menu = Control<QMenu>("PMIndicativos");
    auto* songs = Control<MenuEditItem>("PMInsertIndicativosEverySongs");
    menu->popup(QPoint(40, 60));
    // Waits for the popup to be on screen, so its position can be compared after the box.
    ASSERT_TRUE(RunEventsUntil([menu] { return menu->isVisible(); }));
    const QPoint place = menu->pos();
    QTest::keyClicks(songs->ShownEdit(), "abc");
    // The real box this time, closed as soon as it shows (once its window is on the screen).
    const MessageBoxHandler recorder = SetMessageBoxHandler(nullptr);
    QString told;
    QTimer closer;
    // Fires inside the box's own modal loop. Once the box is the active modal widget, its text is
    // kept and it is accepted.
    QObject::connect(&closer, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    closer.start(0);
    // Blocks until the box has been closed by the timer, which is stopped right after.
    QTest::keyClick(songs->ShownEdit(), Qt::Key_Return);
    closer.stop();
    SetMessageBoxHandler(recorder);
    EXPECT_EQ(told, "incorrect integer value");
    // The menu must be back at its old place, with the edit still holding abc and owning the
    // focus.
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), place);
    ASSERT_NE(songs->ShownEdit(), nullptr);
    EXPECT_EQ(songs->ShownEdit()->text(), "abc");
    EXPECT_TRUE(songs->ShownEdit()->hasFocus());
    QTest::keyClicks(songs->ShownEdit(), "2");
    QTest::keyClick(songs->ShownEdit(), Qt::Key_Return);
    // After typing 2 and Return, the text is taken and the menu closes.
    EXPECT_FALSE(menu->isVisible()) << "a number in range is taken and the menu closes";
    menu->close();
}

// ---- Knob, mute, microphone, line input ---------------------------------------------------

TEST_F(ChannelWindowTest, TheKnobSetsTheVolumeOfWhatPlaysAndStopsAtItsEnds)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 3, 440), true);
    Click("BPlayPause");
    Run(0.2);
    auto* knob = Control<TKnob>("VolumeCtrl");
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // Home sends the knob to 0 and the stream volume to 0.
    QCoreApplication::sendEvent(knob, &home);
    Run(0.1);
    EXPECT_EQ(knob->Position(), 0);
    EXPECT_FLOAT_EQ(StreamVolume(GetChannelStream(Slot)), 0.0f);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Down at 0 stays at 0: the knob stops at its lower end.
    QCoreApplication::sendEvent(knob, &down);
    EXPECT_EQ(knob->Position(), 0);
    // Thirty page steps of 100 from 0 would pass 100 many times over. The knob stops at 100, and
    // LVol2 shows the value with its unit.
    for (int i = 0; i < 30; ++i) {
        QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &pageUp);
    }
    EXPECT_EQ(knob->Position(), 100);
    EXPECT_EQ(Text("LVol2"), "100 %");
    knob->SetPosition(50);
    EXPECT_FLOAT_EQ(StreamVolume(GetChannelStream(Slot)), 0.5f);

    // SetMuted(false) on an unmuted channel is a no-op. SetMuted(true) twice keeps 50 as the value
    // to return to, so unmuting restores 50 and a volume of 0.5.
    window->SetMuted(false); // not muted: nothing changes
    EXPECT_EQ(knob->Position(), 50);
    window->SetMuted(true);
    window->SetMuted(true);
    EXPECT_EQ(knob->Position(), 0);
    EXPECT_FLOAT_EQ(StreamVolume(GetChannelStream(Slot)), 0.0f);
    window->SetMuted(false);
    EXPECT_EQ(knob->Position(), 50);
    EXPECT_FLOAT_EQ(StreamVolume(GetChannelStream(Slot)), 0.5f);
}

TEST_F(ChannelWindowTest, TheMicrophoneDucksTheMusicAndClosesTwoSecondsAfterRelease)
{
    ShowWindow();
    recordInputs.clear();
    window->AddItem(Tone("a.wav", 6, 440), true);
    // The knob at 80 gives the music a 0.80 volume that the microphone ducks and then restores.
    Control<TKnob>("VolumeCtrl")->SetPosition(80);
    Click("BPlayPause");
    Run(0.2);
    // Pressing the microphone opens the mixer's mic and records input device 1 as on.
    Click("BMic");
    EXPECT_TRUE(mixer.micOn);
    ASSERT_EQ(recordInputs.size(), 1u);
    EXPECT_EQ(recordInputs[0], std::make_pair(1, true));
    // After the 1 s microphone fade, the music sits at the 10 percent floor, 0.10.
    Run(1.1);
    EXPECT_NEAR(StreamVolume(GetChannelStream(Slot)), 0.10f, 0.001f);

    // On release the music returns to 0.80 within 1.1 s, but the mic stays open. It closes by 2.1
    // s, and that second RecordInput call turns device 1 off.
    Click("BMic");
    Run(1.1);
    EXPECT_NEAR(StreamVolume(GetChannelStream(Slot)), 0.80f, 0.001f);
    EXPECT_TRUE(mixer.micOn); // still open for the last words
    Run(1.0);
    EXPECT_FALSE(mixer.micOn);
    ASSERT_EQ(recordInputs.size(), 2u);
    EXPECT_EQ(recordInputs[1], std::make_pair(1, false));
}

TEST_F(ChannelWindowTest, TheLineInputButtonPausesTheMusicWhileTheInputIsHeard)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 3, 440), true);
    Click("BPlayPause");
    Run(0.3);
    // With the line input on, the music is silent; switching it off brings the same 440 Hz entry
    // back.
    Click("BLinein");
    Run(0.3);
    EXPECT_TRUE(mixer.lineOn);
    EXPECT_TRUE(Silent());
    Click("BLinein");
    Run(0.3);
    EXPECT_FALSE(mixer.lineOn);
    EXPECT_TRUE(Hears(440));
}

// Whichever way a card offers its inputs (a mute of their own, a capture switch, an item of its recording source
// selector), the Mic and Line buttons switch them on it.
TEST_F(ChannelWindowTest, TheMicAndLineButtonsSwitchTheInputsOfEveryShapeOfCard)
{
    ShowWindow();
    // The studio card's name is set on the slot, so that the line mixer built below, whose device
    // list has it second, works on that card.
    const QString deviceBefore = Channels[Slot].DeviceName;
    const QString studio = QStringLiteral("Studio card: ALC892 Analog (hw:0,0)");
    Channels[Slot].DeviceName = studio;
    using Card = FakeAlsaMixerCard;
    const struct {
        const char* shape;
        std::shared_ptr<Card> card;
        std::function<bool(Card&)> micOn;
        std::function<bool(Card&)> lineOn;
    } cards[] = {
        {"playback switches", Card::WithPlaybackSwitches(), [](Card& c) { return c.Named("Mic").playbackOn; },
         [](Card& c) { return c.Named("Line").playbackOn; }},
        {"capture switches", Card::WithCaptureSwitches(), [](Card& c) { return c.Named("Mic").captureOn; },
         [](Card& c) { return c.Named("Line").captureOn; }},
        {"input source", Card::WithInputSource(), [](Card& c) { return c.Named("Input Source").item == 0; },
         [](Card& c) { return c.Named("Input Source").item == 2; }},
    };
    for (const auto& c : cards) {
        SCOPED_TRACE(c.shape);
        // Each pass gets a fresh line mixer whose card factory always returns that pass's card.
        // The program uses it until the end of the pass, then goes back to the fake mixer.
        AlsaSourceLineMixer lines({QStringLiteral("No sound"), studio}, [&c](int) { return c.card; });
        program->Get().LineMixer = &lines;
        Click("BMic");
        EXPECT_TRUE(c.micOn(*c.card));
        Click("BMic");
        // Needs more than the two seconds the microphone stays open after release.
        Run(2.1); // the microphone closes after the last words
        EXPECT_FALSE(c.micOn(*c.card));
        Click("BLinein");
        EXPECT_TRUE(c.lineOn(*c.card));
        Click("BLinein");
        EXPECT_FALSE(c.lineOn(*c.card));
        program->Get().LineMixer = &mixer;
    }
    // The slot's device name is global, so it is put back for later tests.
    Channels[Slot].DeviceName = deviceBefore;
}

// ---- Drawing ------------------------------------------------------------------------------

TEST(ChannelRowDrawing, RowsTakeTheirStyleAndCarryRowAndMarginLines)
{
    // Options and the style colours are global; Options is restored at the end.
    TOptions saved = Options;
    Options.DrawRowLines = true;
    Options.DrawMarginLine = true;
    CreateStyleFonts();
    // Colours are in 0x00BBGGRR order, so 0x00FF00 reads as green and 0xFF0000 as blue.
    StyleColors[SlotChannels] = 0x000000;         // black
    StyleColors[SlotChannelsPlaying] = 0x00FF00;  // green (0x00BBGGRR)
    StyleColors[SlotChannelsSelected] = 0xFF0000; // blue
    StyleColors[SlotChannelsInfo] = 0x00FFFF;     // yellow
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Three 20-pixel rows of a 200-pixel width. Each look gives a title, a length, a row
        // index, and the current and selected flags.
        PaintChannelRow(painter, QRect(0, 0, 200, 20), {"playing", "03:00", 0, true, false});
        PaintChannelRow(painter, QRect(0, 20, 200, 20), {"selected", "00:10", 1, false, true});
        PaintChannelRow(painter, QRect(0, 40, 200, 20), {"", "", 2, false, false});
    }
    EXPECT_EQ(image.pixelColor(100, 10), QColor(0, 255, 0));   // current row fill
    EXPECT_EQ(image.pixelColor(100, 30), QColor(0, 0, 255));   // selected row fill
    EXPECT_EQ(image.pixelColor(100, 50), QColor(0, 0, 0));     // plain row fill
    // Row 0's line sits at y 18, 20 - 2. Row 1 has none at its top (y 20), while row 0 also has
    // one at y 0.
    EXPECT_EQ(image.pixelColor(100, 18), QColor(0, 128, 0));   // row line 2 pixels above the bottom
    EXPECT_EQ(image.pixelColor(100, 0), QColor(0, 128, 0));    // and the top of row 0
    EXPECT_EQ(image.pixelColor(100, 20), QColor(0, 0, 255));   // no top line on later rows
    // The margin line sits at x 198, 200 - 2, and the length's strip starts left of it at x 197.
    EXPECT_EQ(image.pixelColor(198, 45), QColor(255, 0, 0));   // margin line 2 pixels left of the edge
    EXPECT_EQ(image.pixelColor(197, 12), QColor(255, 255, 0)); // the length's strip
    Options = saved;
}

TEST(ChannelRowDrawing, ALongTitleIsCutWithAnEllipsisBeforeTheLength)
{
    CreateStyleFonts();
    // Two hundred W characters cannot fit in 200 pixels, so the title must be cut and end with the
    // ellipsis character U+2026.
    const ChannelRowLook longTitle{QString(200, QLatin1Char('W')), "03:00", 0, false, false};
    const QString shown = ChannelRowTitleText(longTitle, 200);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << qPrintable(shown);
    const QFontMetrics metrics(StyleFont(SlotChannels).ToQFont());
    // The cut title fits its width. That width is less than 200 minus the space the length's text
    // takes in the info font.
    EXPECT_LE(metrics.horizontalAdvance(shown), ChannelRowTitleWidth(longTitle, 200));
    EXPECT_LT(ChannelRowTitleWidth(longTitle, 200),
              200 - QFontMetrics(StyleFont(SlotChannelsInfo).ToQFont()).horizontalAdvance("03:00"));
    const ChannelRowLook shortTitle{"a.wav", "03:00", 0, false, false};
    // A title that fits is left whole.
    EXPECT_EQ(ChannelRowTitleText(shortTitle, 200), "a.wav");
}

TEST_F(ChannelWindowTest, TheListShowsEntriesWithTheirLengths)
{
    ShowWindow();
    // A 75 s tone reads as 01:15. The length is held under UserRole + 1 and the title under the
    // display role.
    window->AddItem(Tone("a.wav", 75, 440), true);
    EXPECT_EQ(List()->model()->data(List()->model()->index(0, 0)).toString(), "a.wav");
    EXPECT_EQ(List()->model()->data(List()->model()->index(0, 0), Qt::UserRole + 1).toString(), "01:15");
    // Each row asks for the shared row height, whatever its content.
    EXPECT_EQ(List()->sizeHintForRow(0), ChannelRowHeight());
}

// ---- Menu commands, sound box, effects ----------------------------------------------------

TEST_F(ChannelWindowTest, ThemeInformationOfALabelReportsTheFileError)
{
    ShowWindow();
    window->Channel().AddLabel(MakeLabelLine("News"), true);
    // The URL points at port 1 on the local host; only its kind matters here, nothing connects.
    window->Channel().AddURL("http://127.0.0.1:1/stream", 60, true);
    List()->setCurrentIndex(List()->model()->index(0, 0));
    // A label has no file, so information on it reports some error text in a box.
    Trigger("PMThemeInformation");
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_FALSE(boxes.Texts()[0].isEmpty());
    List()->setCurrentIndex(List()->model()->index(1, 0));
    // On the URL entry, both information and launch answer the same fixed text.
    Trigger("PMThemeInformation");
    Trigger("PMLaunch");
    ASSERT_EQ(boxes.Texts().size(), 3);
    EXPECT_EQ(boxes.Texts()[1], "No info for URLs. Sorry.");
    EXPECT_EQ(boxes.Texts()[2], "No info for URLs. Sorry.");
}

TEST_F(ChannelWindowTest, TheDrawingTimerFeedsTheScopeOnlyWhileTheChannelPlays)
{
    ShowWindow();
    auto* box = Control<ChannelSoundBox>("PSound");
    // Counts the box's frame pixels that are not black.
    auto litPixels = [box] {
        int lit = 0;
        const QImage& frame = box->Frame();
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                lit += frame.pixel(x, y) != qRgb(0, 0, 0);
        return lit;
    };
    // With nothing playing, a timer tick draws no frame.
    window->TDrawSoundTimer(); // idle: nothing
    EXPECT_EQ(box->FramesDrawn(), 0);
    window->AddItem(Tone("a.wav", 3, 440), true);
    Click("BPlayPause");
    Run(0.3);
    window->TDrawSoundTimer(); // the spectrum first: a 440 Hz tone lights its bars
    EXPECT_EQ(box->FramesDrawn(), 1);
    EXPECT_GT(litPixels(), 0);
    // Moves the box to its next scope, and the following tick draws with that scope.
    window->PSoundClick();
    window->TDrawSoundTimer(); // the circle scope
    EXPECT_EQ(box->FramesDrawn(), 2);
    EXPECT_GT(litPixels(), 0);
    // While paused, ticks draw nothing, so the frame count stays at 2.
    Click("BPlayPause"); // paused: the box stays as it was
    Run(0.1);
    window->TDrawSoundTimer();
    EXPECT_EQ(box->FramesDrawn(), 2);
}

TEST_F(ChannelWindowTest, TheChannelShownByTheVisualisationWindowDrawsIntoItAndGivesItsTitle)
{
    // The visualisation needs a built plugin copied into the program folder. Starting it must give
    // the slot a handle.
    ASSERT_TRUE(InstallBuiltPlugin(folder, "vis_spectrum.so"));
    TFVisualSonique visual;
    TheProgram().VisualWindow = &visual;
    visual.show();
    visual.StartVis();
    ASSERT_NE(Channels[Slot].VisHandle, 0u);
    ShowWindow();
    window->AddItem(Tone("a.wav", 3, 440), true);
    Click("BPlayPause");
    Run(0.3);
    // The info text carries the title, the length and a bitrate, 0 kbit/s for this WAV tone.
    EXPECT_EQ(visual.GetInfoText(), "a.wav (00:03) Bitrate: 0 kbit/s");
    visual.PaintHandle()->fill(Qt::black);
    window->TDrawSoundTimer();
    const QImage& frame = *visual.PaintHandle();
    int lit = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            lit += frame.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 0);
    // Another channel shown: this one draws nothing there.
    visual.Control().ChooseChannel(2, 0, 50, 50);
    visual.PaintHandle()->fill(Qt::black);
    window->TDrawSoundTimer();
    EXPECT_EQ(visual.PaintHandle()->pixel(0, visual.PaintHandle()->height() - 1), qRgb(0, 0, 0));
    // Frees the visualisation on both channels and unsets the window pointer, so no later test
    // reaches this stack object.
    ChannelFreeVis(1);
    ChannelFreeVis(2);
    TheProgram().VisualWindow = nullptr;
}

TEST_F(ChannelWindowTest, WithItsStreamingSwitchOnTheChannelStartsTheStreamingPlugin)
{
    ASSERT_TRUE(InstallBuiltPlugin(folder, "dsp_sc.so"));
    // Only this slot's streaming switch is on; the window is placed before showing so the stream
    // window's placement can be checked against it.
    Options.Shoutcast[Slot] = true;
    window->move(100, 60);
    ShowWindow();
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The stream window is found among visible top-level widgets by its object name.
    const auto stream = std::find_if(windows.begin(), windows.end(),
                                     [](QWidget* w) { return w->objectName() == "StreamWindow" && w->isVisible(); });
    ASSERT_NE(stream, windows.end());
    // Its window stays on top, level with the channel's (the test's small
    // screen has no room beside it) and wholly on the screen.
    EXPECT_TRUE((*stream)->windowFlags() & Qt::WindowStaysOnTopHint);
    // It names the channel as the operator knows it.
    EXPECT_EQ((*stream)->windowTitle(), QStringLiteral("Streaming - Channel %1").arg(Slot));
    // Its top edge matches the channel window's, and its frame lies wholly inside the available
    // area of its screen.
    EXPECT_EQ((*stream)->frameGeometry().top(), window->frameGeometry().top());
    EXPECT_TRUE((*stream)->screen()->availableGeometry().contains((*stream)->frameGeometry()));
    // Unloads the streaming plugin so the next test starts without it.
    FreeWinampDSP();
}

TEST_F(ChannelWindowTest, ThePitchButtonsStepAndTheLabelResets)
{
    ShowWindow();
    // From 1x, two presses give 3x and one press down gives 2x: each press moves one step.
    Click("BMas");
    Click("BMas");
    EXPECT_EQ(Text("LPitch"), "3x");
    Click("BMenos");
    EXPECT_EQ(Text("LPitch"), "2x");
    // A left press on the label puts the pitch back to 1x.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Control<QLabel>("LPitch"), &press);
    EXPECT_EQ(Text("LPitch"), "1x");
}

TEST_F(ChannelWindowTest, TheSoundBoxCyclesItsScopesAndEffectsBelongToChannelOne)
{
    ShowWindow();
    // The box starts at mode 2; each click moves one mode on and wraps from 2 to 0.
    EXPECT_EQ(window->ScopeMode(), 2);
    for (int expected : {0, 1, 2}) {
        window->PSoundClick();
        EXPECT_EQ(window->ScopeMode(), expected);
    }
    std::vector<int> shown;
    TheProgram().ShowEffects = [&shown](int channel) { shown.push_back(channel); };
    TFChannel2 second;
    second.show();
    // Channel 2's button calls ShowEffects with nothing; only channel 1's click is recorded, with
    // channel number 1.
    second.BFxClick();
    window->BFxClick();
    EXPECT_EQ(shown, std::vector<int>({1}));
    TheProgram().ShowEffects = nullptr;
}

// ---- Files handed over --------------------------------------------------------------------

TEST_F(ChannelWindowTest, AFileHandedToAnIdleChannelPlaysAtOnce)
{
    ShowWindow();
    // Hand-overs reach the window only after this call.
    window->StartTakingHandOvers();
    ChannelOneHandOvers()->Add(Tone("a.wav", 3, 440));
    Run(0.3);
    EXPECT_TRUE(Hears(440));
    EXPECT_EQ(Titles(), QStringList({"a.wav"}));

    // On a playing channel the current entry stops and the next one plays.
    ChannelOneHandOvers()->Add(Tone("b.wav", 3, 660));
    Run(0.3);
    EXPECT_TRUE(Hears(660));
    EXPECT_EQ(window->Channel().CurrentIndex(), 1);

    // A file the channel refuses changes nothing.
    ChannelOneHandOvers()->Add(folder.FilePath("missing.mp3"));
    Run(0.3);
    EXPECT_TRUE(Hears(660));
    EXPECT_EQ(window->Channel().Count(), 2);
}

TEST_F(ChannelWindowTest, FilesQueuedFromTheDesktopAreOnlyAppended)
{
    ShowWindow();
    window->StartTakingHandOvers();
    // Queued files are appended in order; the missing one is skipped, and nothing starts playing.
    ChannelOneHandOvers()->Enqueue(Tone("a.wav", 3, 440));
    ChannelOneHandOvers()->Enqueue(folder.FilePath("missing.mp3"));
    ChannelOneHandOvers()->Enqueue(Tone("b.wav", 3, 660));
    Run(0.3);
    EXPECT_EQ(Titles(), QStringList({"a.wav", "b.wav"}));
    EXPECT_FALSE(window->Channel().OnAir());
    EXPECT_FALSE(Hears(440));

    // A file handed over after them moves the channel on: the queue plays first, in order, then the file.
    ChannelOneHandOvers()->Enqueue(Tone("c.wav", 3, 880));
    ChannelOneHandOvers()->Add(Tone("d.wav", 3, 550));
    Run(0.3);
    EXPECT_EQ(Titles(), QStringList({"a.wav", "b.wav", "c.wav", "d.wav"}));
    EXPECT_TRUE(Hears(440));
    EXPECT_EQ(window->Channel().CurrentIndex(), 0);
}

TEST_F(ChannelWindowTest, ABurstOfHandOversEndsInTheListInOrderWithOnePlaying)
{
    ShowWindow();
    window->StartTakingHandOvers();
    const QString a = Tone("a.wav", 30, 440);
    const QString b = Tone("b.wav", 30, 660);
    // Fifty hand-overs alternate a and b. Every seventh one (i = 0, 7, ..., 49) lets 20 ms pass,
    // eight pauses in all, so the others pile up between turns.
    constexpr int Files = 50;
    QStringList expected;
    // Some arrive together, some each in an event-loop turn of its own, as fifty starts from a file manager do.
    for (int i = 0; i < Files; ++i) {
        ChannelOneHandOvers()->Add(i % 2 ? b : a);
        expected << (i % 2 ? "b.wav" : "a.wav");
        if (i % 7 == 0)
            Run(0.02);
    }
    // After the burst, the list must match the hand-over order exactly, with a single current
    // entry playing.
    Run(0.5);
    EXPECT_EQ(Titles(), expected);
    EXPECT_TRUE(window->Channel().OnAir());
    EXPECT_GE(window->Channel().CurrentIndex(), 0);
    EXPECT_LT(window->Channel().CurrentIndex(), Files);
    EXPECT_TRUE(Hears(440) || Hears(660));
}

TEST_F(ChannelWindowTest, AHandedOverPlaylistPlaysFromItsFirstEntryAfterTheOthers)
{
    ShowWindow();
    window->AddItem(Tone("a.wav", 3, 440), true);
    const QString b = Tone("b.wav", 3, 660);
    const QString c = Tone("c.wav", 3, 880);
    folder.WriteFile("list.m3u", (b + "\r\n" + c + "\r\n").toUtf8());
    // The playlist's two files are appended after a. a, already waiting, plays first and is at
    // index 0.
    TakeHandedOverFile(window->Channel(), folder.FilePath("list.m3u"));
    Run(0.3);
    EXPECT_TRUE(Hears(440)) << "the entry waiting before the playlist plays first";
    EXPECT_EQ(Titles(), QStringList({"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(window->Channel().CurrentIndex(), 0);
    // After a's 3 s, the playlist's first file, b at index 1, plays.
    Run(3.0);
    EXPECT_TRUE(Hears(660));
    EXPECT_EQ(window->Channel().CurrentIndex(), 1);
}

TEST_F(ChannelWindowTest, FilesHandedOverBeforeTheFirstLoadWaitForIt)
{
    const QString a = Tone("a.wav", 3, 440);
    // Handed over before anything is set up: the channel still holds nothing.
    ChannelOneHandOvers()->Add(a);
    EXPECT_EQ(window->Channel().Count(), 0);
    TFChannel2 hidden;
    Register(&hidden);
    // The command line carries only the program's name. Handling it sets up both registered
    // windows, including the one never shown.
    OpenCommandLineFile({"zelmarprof"});
    EXPECT_TRUE(window->IsSetUp());
    // A channel the settings keep hidden is set up too, so showing it later empties nothing.
    EXPECT_TRUE(hidden.IsSetUp());
    // An entry added to the hidden channel survives showing it, count 1, because setup already
    // happened.
    hidden.AddItem(Tone("b.wav", 1, 660), true);
    hidden.show();
    EXPECT_EQ(hidden.Channel().Count(), 1);
    // Within 0.3 s the waiting file is channel 1's first entry and plays, and the hand-over queue
    // is empty.
    Run(0.3);
    EXPECT_EQ(TheProgram().ChannelWindows[1], window.get());
    EXPECT_EQ(window->Channel().Count(), 1);
    EXPECT_EQ(window->Channel().CurrentIndex(), 0);
    EXPECT_TRUE(Hears(440));
    EXPECT_EQ(ChannelOneHandOvers()->Count(), 0);
}

} // namespace

// ---- The line-in and stream dialogs behind the add buttons --------------------------------

namespace {

// The operator's hand on a dialog while its modal loop runs.
void WhenShown(QWidget* dialog, std::function<void()> hand)
{
    // The call runs on the next pass of the event loop, which is the dialog's modal loop once Ask
    // has started it. Qt drops it if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, std::move(hand));
}

void DoubleClick(QWidget* button)
{
    // A double click is sent straight to the button's centre, since the add buttons act on a
    // double click, not on a click.
    const QPointF at(button->rect().center());
    QMouseEvent click(QEvent::MouseButtonDblClick, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &click);
}

} // namespace

TEST_F(ChannelWindowTest, ALineInEventFromTheLineButtonOpensTheLineForItsLengthThenTheListGoesOn)
{
    ShowWindow();
    TFLineInEvent dialog;
    // The real dialog asks; OK gives the event's item text, and Cancel gives nothing, so no entry
    // is added.
    TheProgram().AskLineInEvent = [&dialog](QWidget*) -> std::optional<QString> {
        if (const auto event = dialog.Ask())
            return event->ItemText;
        return std::nullopt;
    };
    // Name Studio and 2 s, then OK, all while the dialog's loop runs.
    WhenShown(&dialog, [&dialog] {
        dialog.findChild<QLineEdit*>("EName")->setText("Studio");
        dialog.findChild<QSpinBox*>("SESeconds")->setValue(2);
        dialog.findChild<QPushButton*>("BOk")->click();
    });
    DoubleClick(Control<QWidget>("BLine"));
    const QString b = Tone("b.wav", 3, 660);
    window->AddItem(b, true);
    // The line-in entry comes first, named from the dialog's name and seconds, then b.
    EXPECT_EQ(Titles(), QStringList({MakeLineInLine("Studio", 2), "b.wav"}));

    window->Channel().PlayPause();
    // For its 2 s the line input is open and the music silent. By 2.5 s the line is closed and b
    // plays.
    Run(0.5);
    EXPECT_TRUE(mixer.lineOn);
    EXPECT_TRUE(Silent());
    Run(2.0);
    EXPECT_FALSE(mixer.lineOn);
    EXPECT_TRUE(Hears(660));

    // A cancelled dialog adds nothing.
    WhenShown(&dialog, [&dialog] { dialog.findChild<QPushButton*>("BCancel")->click(); });
    DoubleClick(Control<QWidget>("BLine"));
    EXPECT_EQ(window->Channel().Count(), 2);
}

TEST_F(ChannelWindowTest, AStreamFromTheURLButtonPlaysForItsLength)
{
    ShowWindow();
    const QString mp3 = folder.FilePath("tone.mp3");
    // A 10 s, 1000 Hz MP3 that the canned server sends after a fixed HTTP header.
    ASSERT_TRUE(MakeTone(mp3, 10.0, Rate, 2, 1000.0, {"-C", "128"}));
    QFile body(mp3);
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    streamtest::CannedHttpServer station("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + body.readAll(), false);
    // As the start-up binds it: the sound engine's own stream start.
    TheProgram().PlayURL = [](int slot, const QString& url, int dsp, int& length, QString& error,
                              std::function<void(bool)> started) {
        return PlayURLWithStatus(slot, url, dsp, length, error,
                                 [started](bool ok, int, const QString&) { started(ok); });
    };
    BassSetConfig(BassConfigNetBuffer, 1000); // as the program configures the sound engine
    TFNetURLData dialog;
    TheProgram().AskURL = [&dialog](QWidget*) { return dialog.Ask(); };
    // The station's URL and a one-minute length, then OK.
    WhenShown(&dialog, [&] {
        dialog.findChild<QComboBox*>("CBURL")->setEditText(station.Url());
        dialog.findChild<TTimeEdit*>("TEURL")->SetValueMin(1);
        dialog.findChild<QPushButton*>("BOk")->click();
    });
    DoubleClick(Control<QWidget>("BURL"));
    ASSERT_EQ(window->Channel().Count(), 1);
    EXPECT_EQ(window->Channel().Entries()[0].FileName, station.Url());
    // One minute is stored as 60 s, and the stream is not marked to keep.
    EXPECT_EQ(window->Channel().Entries()[0].Duration, 60);
    EXPECT_FALSE(window->Channel().Entries()[0].Keep) << "a stream added by hand is not kept";

    // The station is reached and read at the pace of the machine, not of the test's clock.
    window->Channel().PlayPause();
    QElapsedTimer waited;
    waited.start();
    // Waits up to 20 s of real time. Each pass processes events for up to 5 ms, and sleeps 2 ms
    // while either stream is stalled waiting for data. It also moves the test's clock on by 10 ms,
    // so the channel's timers keep running.
    while (!Hears(1000) && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (BassChannelIsActive(Channels[Slot].StreamA) == BassActiveStalled
            || BassChannelIsActive(Channels[Slot].StreamB) == BassActiveStalled)
            QThread::msleep(2);
        Run(0.01);
    }
    EXPECT_TRUE(Hears(1000));
    // The stream is heard as entry 0, the only entry in the list.
    EXPECT_EQ(window->Channel().CurrentIndex(), 0);
}
