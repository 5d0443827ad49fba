// The fonts and colours dialog: the working copy, what "Apply", "Ok" and the
// close box do with it, and the channel lists drawn with the applied styles.

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/audio/ChannelPlayback.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "library/TabFolderPage.h"
#include "library/uCombinations.h"
#include "library/uFolders.h"
#include "players/ChannelListBox.h"
#include "players/ChannelListDelegate.h"
#include "players/uChannel1.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/uProgramationMain.h"
#include "shell/uFontsColorsChoose.h"
#include "tests/players/ChannelTestRig.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/CaptionRoom.h"
#include "tests/support/ControlLook.h"
#include "tests/support/ManualTime.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextContrast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <optional>

namespace {

// The colour the stubbed colour chooser answers with on every call, so a test can tell what the
// dialog received from what the slots held before.
const QColor Chosen(10, 200, 30);

// Each test gets its own program folder, recorded message boxes and hand-driven time, and a
// Program whose colour and font choosers answer at once instead of opening a modal dialog.
class FontsColorsTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ManualTime timers;
    startup::NoLinesMixer inputs;
    // A fixed seed makes the channel program's random choices the same on every run.
    QRandomGenerator random{5};
    // Optional so that SetUp can build it and PlayTwoEntries can replace it; emplace destroys the
    // old one before building the new one.
    std::optional<ScopedProgram> program;
    // Owned here so that TearDown can stop the channel and drop its queued events before the
    // window goes.
    std::unique_ptr<TFChannel1> channel;
    // What the font stub hands back; tests copy a slot's font into it and change the size or
    // style.
    TStyleFont chosenFont;
    // Counts calls to the colour stub; two button clicks must give 2.
    int colorDialogs = 0;

    void SetUp() override
    {
        audiotest::OpenTestDevice();
        // Options is global, so it is reset for each test, and a flag such as DrawRowLines set by
        // one test does not reach the next.
        Options = TOptions();
        Options.Volume[1] = 100;
        Options.CrossfadeMin[1] = 60;
        Options.Language = "english";
        // The dialog builds its window title from this prefix, and the first test checks that
        // title.
        TitlePrefix = "Zelmar Professional";
        Channels[1].StreamA = Channels[1].StreamB = 0;
        // Fonts and every colour slot, 1 through StyleSlotCount, go back to their defaults, since
        // the tests compare against DefaultStyleColor.
        CreateStyleFonts();
        for (int slot = 1; slot <= StyleSlotCount; ++slot)
            StyleColors[slot] = DefaultStyleColor(slot);
        Program p;
        // The stub always reports the choice as accepted and always sets Chosen.
        p.ChooseColor = [this](QWidget*, QColor& color) {
            ++colorDialogs;
            color = Chosen;
            return true;
        };
        p.ChooseFont = [this](QWidget*, TStyleFont& font) {
            font = chosenFont;
            return true;
        };
        program.emplace(std::move(p));
    }

    void TearDown() override
    {
        // Posted events for the channel are removed before the window is destroyed, so none is
        // delivered to a deleted object.
        if (channel) {
            ChannelStopBoth(1);
            QCoreApplication::removePostedEvents(&channel->Channel());
            channel.reset();
        }
        // Rebuilds the fonts so a font applied in one test, such as size 20 italic, does not carry
        // over.
        CreateStyleFonts();
    }

    void PlayTwoEntries()
    {
        Program machine = channeltest::TestProgram(timers, inputs, random);
        machine.RecordInput = [](int, bool) { return true; };
        machine.OpenOutputDevice = [](int, void*) { return true; };
        // The stubs are carried over because this Program replaces the one that SetUp installed.
        machine.ChooseColor = program->Get().ChooseColor;
        machine.ChooseFont = program->Get().ChooseFont;
        program.emplace(std::move(machine));
        channel = std::make_unique<TFChannel1>();
        // Registers the window as channel 1, where the program finds the channel windows.
        program->Get().ChannelWindows[1] = channel.get();
        channel->show();
        // Delivers the events that show() posted before any item is added.
        QCoreApplication::sendPostedEvents();
        for (const char* name : {"a.wav", "b.wav"}) {
            const QString path = folder.FilePath(name);
            // Two 3-second, 44.1 kHz stereo, 16-bit, 440 Hz tones give the list two rows.
            ASSERT_TRUE(MakeTone(path, 3, 44100, 2, 440, {"-b", "16"}));
            channel->AddItem(path, true);
        }
        // Starting playback and advancing the hand-driven clock by one audio period makes entry 0
        // the one playing.
        channel->Channel().PlayPause();
        zsound::testing::Advance(audiotest::Period);
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(channel->Channel().CurrentIndex(), 0);
    }

    // Finds the list box by its object name "LB" inside the channel window.
    ChannelListBox* List() const { return channel->findChild<ChannelListBox*>("LB"); }

    // The colour of a row's background, away from its text.
    QColor RowColor(int row) const
    {
        const QRect rect = List()->visualRect(List()->model()->index(row, 0));
        // Grabbing the viewport renders it at once, so a colour just applied shows without waiting
        // for a repaint.
        const QImage image = List()->viewport()->grab().toImage();
        return image.pixelColor(rect.center().x(), rect.top() + 1);
    }

    static void Click(QWidget& window, const char* button)
    {
        // Clicking emits the button's clicked signal, just as a mouse press would.
        window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    // The sample's background as the dialog draws it, its page in front.
    static QColor ExampleColor(QWidget& window, const char* label)
    {
        auto* sample = window.findChild<QLabel*>(QString::fromLatin1(label));
        Reveal(sample);
        return ReadText(DrawnInWindow(sample), sample->rect())->background;
    }
};

TEST_F(FontsColorsTest, AColourAppliedToThePlayingSlotDrawsThePlayingEntryWithIt)
{
    // With row lines and the margin line off, the sampled pixel is plain row background.
    Options.DrawRowLines = false;
    Options.DrawMarginLine = false;
    PlayTwoEntries();
    EXPECT_EQ(RowColor(0), ColorToQColor(DefaultStyleColor(SlotChannelsPlaying)));
    EXPECT_NE(RowColor(0), RowColor(1)); // the entry playing stands out as it is

    TFFontsColorsChoose dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Zelmar Professional - fonts");
    // The stub sets Chosen into the dialog's working copy; the global slot keeps its default until
    // Apply.
    Click(dialog, "BColorChannelsPlaying");
    EXPECT_EQ(ExampleColor(dialog, "LChannelsPlaying"), Chosen);
    EXPECT_EQ(StyleColors[SlotChannelsPlaying], DefaultStyleColor(SlotChannelsPlaying)); // not before "Apply"

    Click(dialog, "BApply");
    EXPECT_EQ(StyleColors[SlotChannelsPlaying], QColorToColor(Chosen));
    EXPECT_TRUE(dialog.isVisible());
    // Apply redraws the playing row in Chosen, while row 1 keeps the plain channel colour.
    EXPECT_EQ(RowColor(0), Chosen);
    EXPECT_EQ(RowColor(1), ColorToQColor(DefaultStyleColor(SlotChannels)));
    // The close box afterwards keeps what was applied.
    dialog.close();
    EXPECT_EQ(StyleColors[SlotChannelsPlaying], QColorToColor(Chosen));
}

TEST_F(FontsColorsTest, TheCloseBoxLeavesTheSlotsAndTheNextShowStartsFromThem)
{
    // Closing with the close box throws away the working copy, so the next show starts again from
    // the slots.
    TFFontsColorsChoose dialog;
    dialog.show();
    Click(dialog, "BColorFoldersSelected");
    EXPECT_EQ(ExampleColor(dialog, "LFoldersSelected"), Chosen);
    dialog.close();
    EXPECT_EQ(StyleColors[SlotFoldersSelected], DefaultStyleColor(SlotFoldersSelected));
    dialog.show();
    EXPECT_EQ(ExampleColor(dialog, "LFoldersSelected"), ColorToQColor(DefaultStyleColor(SlotFoldersSelected)));

    // Each button works on its own slot only.
    Click(dialog, "BColorProgramation");
    // Ok applies the working copy and hides the dialog. The count of 2 covers the FoldersSelected
    // click made before the close and the Programation click.
    Click(dialog, "BOk");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(colorDialogs, 2);
    EXPECT_EQ(StyleColors[SlotProgramation], QColorToColor(Chosen));
    EXPECT_EQ(StyleColors[SlotFoldersSelected], DefaultStyleColor(SlotFoldersSelected));
}

TEST_F(FontsColorsTest, UnderASkinTheSamplesShowTheChosenColoursAsTheyAre)
{
    QFile skin(qEnvironmentVariable("ZELMAR_SOURCE_DIR") + "/data/program/skins/dark.skn");
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    // The application's style sheet is global, so the test clears it again at its end.
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    TFFontsColorsChoose dialog;
    dialog.show();
    EXPECT_EQ(ExampleColor(dialog, "LCombinations"), ColorToQColor(DefaultStyleColor(SlotCombinations)));
    Click(dialog, "BColorFoldersSelected");
    EXPECT_EQ(ExampleColor(dialog, "LFoldersSelected"), Chosen);
    qApp->setStyleSheet(QString());
}

TEST_F(FontsColorsTest, ABiggerChannelFontMakesTheChannelRowsTaller)
{
    PlayTwoEntries();
    const int before = List()->sizeHintForRow(0);
    // The stub returns the current ChannelsInfo font with a size of 20 and italic style.
    chosenFont = StyleFont(SlotChannelsInfo);
    chosenFont.size = 20;
    chosenFont.style = fsItalic;
    TFFontsColorsChoose dialog;
    dialog.show();
    Click(dialog, "BFontChannelsInfo");
    // Until Ok is pressed, the slot keeps the default size of 8.
    EXPECT_EQ(StyleFont(SlotChannelsInfo).size, 8);
    Click(dialog, "BOk");
    EXPECT_EQ(StyleFont(SlotChannelsInfo).size, 20);
    EXPECT_EQ(StyleFont(SlotChannelsInfo).style, fsItalic);
    // Once applied, the row height equals the height worked out from the applied font, which is
    // taller than before.
    EXPECT_EQ(List()->sizeHintForRow(0), ChannelRowHeight());
    EXPECT_GT(List()->sizeHintForRow(0), before);
}

TEST_F(FontsColorsTest, TheScheduleViewTakesTheScheduleFont)
{
    TFProgramationMain scheduler;
    // Registered with the program so that Apply can reach its day view.
    program->Get().FProgramationMain = &scheduler;
    chosenFont = StyleFont(SlotProgramation);
    chosenFont.size = 18;
    TFFontsColorsChoose dialog;
    dialog.show();
    Click(dialog, "BFontProgramation");
    Click(dialog, "BApply");
    EXPECT_EQ(scheduler.findChild<DayViewControl*>()->font().pointSize(), 18);
}

TEST_F(FontsColorsTest, TheCombinationsTreeTakesItsBackground)
{
    TFCombinations combinations;
    // Registered with the program so that Ok can set the tree's Base palette colour.
    program->Get().FCombinations = &combinations;
    TFFontsColorsChoose dialog;
    dialog.show();
    Click(dialog, "BColorCombinations");
    Click(dialog, "BOk");
    const auto* tree = combinations.findChild<QAbstractItemView*>("TVCombinaciones");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->palette().color(QPalette::Base), Chosen);
}

TEST_F(FontsColorsTest, TheFolderListsTakeTheirBackground)
{
    QDir().mkpath(folder.FilePath("music"));
    // A settings file with one folder, "MUSIC", over an empty directory, gives the folder window
    // one page.
    SettingsIni = std::make_unique<IniFile>(folder.FilePath("Zelmarprof.ini"));
    SettingsIni->WriteString("Folder0", "name", "MUSIC");
    SettingsIni->WriteString("FolderDirs0", folder.FilePath("music"), QString());
    TFFolders folders;
    program->Get().FFolders = &folders;
    folders.show();
    // The page exists only once the loader has stopped being busy.
    ASSERT_TRUE(RunEventsUntil([&folders] { return !folders.Library().Loader().Busy(); }));
    ASSERT_NE(folders.Page(0), nullptr);

    TFFontsColorsChoose dialog;
    dialog.show();
    Click(dialog, "BColorFolders");
    Click(dialog, "BApply");
    // Apply writes the colour into the file list's style sheet as Chosen.name(), the #rrggbb form.
    EXPECT_TRUE(folders.Page(0)->FileList()->styleSheet().contains(Chosen.name()));
    folders.close();
    // SettingsIni is global and points into this test's folder, so it is dropped here.
    SettingsIni.reset();
}

} // namespace
