// The device selection, mixer and device information windows over an
// in-memory mixer and the test-driven silent sound device.

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "players/uChannel2.h"
#include "shell/DeviceReport.h"
#include "shell/MixerLineControl.h"
#include "shell/uDevicesInfo.h"
#include "shell/uMixer.h"
#include "shell/uSelectDevice.h"
#include "tests/players/ChannelTestRig.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/FakeAudioMixer.h"
#include "tests/support/ManualTime.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>

#include <gtest/gtest.h>
#include <optional>

namespace {

// Destination indices on a fake sound card, passed to FakeAudioMixer::Find and to the
// CBDestination box: on each card the first destination is the speakers ("Master") and the second
// the recording one ("Capture").
constexpr int Speakers = 0;
constexpr int Recording = 1;

// Finds a child of type W with the given object name anywhere under window. When none is found it
// records a test failure naming the widget and still returns the null pointer, so the caller gets
// null back.
template <typename W>
W* Child(const QObject* window, const char* name)
{
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Collects a combo box's item texts in index order so a whole list can be compared in one check;
// an empty box gives an empty list.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// ---- The device report ---------------------------------------------------------------------

TEST(DeviceReport, ControlTypesAreNamedByTheFirstTestThatHolds)
{
    // Every named control type is expected 32 spaces in, the indentation the device report gives
    // control details.
    const QString indent(32, ' ');
    // Each case pairs a control type word with the line ControlTypeLine must give for it; types
    // that satisfy more than one test check that the first test that holds names the type.
    const struct {
        std::uint32_t type;
        const char* line;
    } cases[] = {
        {0x20010002, "MIXERCONTROL_CONTROLTYPE_MUTE"},
        {0x50030001, "MIXERCONTROL_CONTROLTYPE_VOLUME"},
        {0x70010001, "MIXERCONTROL_CONTROLTYPE_MUX"},
        {0x71010001, "MIXERCONTROL_CONTROLTYPE_MIXER"},
        {0x20010003, "AND ! MIXERCONTROL_CONTROLTYPE_MUTE"},
        {0x71010005, "AND ! MIXERCONTROL_CONTROLTYPE_MIXER"}, // every bit of MIXER, and so of MUX too
        {0x70010005, "AND ! MIXERCONTROL_CONTROLTYPE_MUX"},
        {0x10010001, ""},
    };
    for (const auto& c : cases) {
        // A case with no text expects no line at all, so no indentation is added for it.
        const QString expected = *c.line ? indent + c.line : QString();
        // Comparing std::string values gives readable failure output, and the type is streamed in
        // hex to tell a failing case apart.
        EXPECT_EQ(ControlTypeLine(c.type).toStdString(), expected.toStdString()) << std::hex << c.type;
    }
}

TEST(DeviceReport, ListsEveryDeviceDestinationConnectionAndControl)
{
    FakeAudioMixer mixers;
    mixers.Devices = {FakeAudioMixer::SoundCard("Card A"), FakeAudioMixer::SoundCard("Card B")};
    const QStringList lines = DeviceReportLines(&mixers);
    // The first 16 lines cover device 0, its first destination and that destination's two
    // controls; each nesting level is indented 8 more spaces than the one above it.
    const QStringList head = lines.mid(0, 16);
    const QStringList expected = {
        "Device: 0",
        "        Product name: Card A",
        "        Number of lines: 2",
        "        Destination Number: 0",
        "                Name: Master",
        "                Component Type: 0x4",
        "                Target Name: Card A",
        "                Target Type: 0x1",
        "                        Control Number: 0",
        "                                Name: Master Volume",
        "                                Type: 0x50030001",
        "                                MIXERCONTROL_CONTROLTYPE_VOLUME",
        "                        Control Number: 1",
        "                                Name: Master Mute",
        "                                Type: 0x20010002",
        "                                MIXERCONTROL_CONTROLTYPE_MUTE",
    };
    // Joining the block into one string shows the whole differing block when it fails.
    EXPECT_EQ(head.join('\n').toStdString(), expected.join('\n').toStdString());
    // The destination's connections come straight after its controls, one level less indented than
    // control details.
    EXPECT_EQ(lines[16], "                Connection Number: 0");
    EXPECT_EQ(lines[17], "                        Name: Line");
    EXPECT_EQ(lines[18], "                        Component Type: 0x1002");
    EXPECT_TRUE(lines.contains("Device: 1"));
    EXPECT_TRUE(lines.contains("                                MIXERCONTROL_CONTROLTYPE_MIXER"));
    // Without a mixer the report has no lines at all.
    EXPECT_TRUE(DeviceReportLines(nullptr).isEmpty());
}

// Fixture for the mixer and device information windows: a temporary program folder, a recorder of
// the message boxes shown, and a fake mixer the program reaches through Program::Mixers.
class MixerWindowsTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    FakeAudioMixer mixers;
    // Left empty until a test has filled mixers.Devices; emplace installs the program, and the
    // windows are made only after that.
    std::optional<ScopedProgram> program;

    void Install()
    {
        Program p;
        p.Mixers = &mixers;
        program.emplace(std::move(p));
    }
};

// The report is read from the mixer when the window is made, and each Save writes it to whatever
// path the SaveFile hook returns.
TEST_F(MixerWindowsTest, TheReportIsMadeAtCreationAndSavedToAFile)
{
    mixers.Devices = {FakeAudioMixer::SoundCard("Card A")};
    QString chosen = folder.FilePath("report.txt");
    Program p;
    p.Mixers = &mixers;
    // The hook checks the filter and suffix the window asks with, and returns whatever chosen
    // holds when it is called, so the second save can be sent elsewhere.
    p.SaveFile = [&chosen](QWidget*, const QString& filter, const QString& suffix) {
        EXPECT_TRUE(filter.contains("*.txt"));
        EXPECT_EQ(suffix, "txt");
        return chosen;
    };
    program.emplace(std::move(p));
    TFDeviceInformation window;
    // A card plugged in later is not in the report: it is made once.
    mixers.Devices.push_back(FakeAudioMixer::SoundCard("Card B"));
    EXPECT_FALSE(window.ReportLines().contains("Device: 1"));

    Child<QPushButton>(&window, "LMDBSave")->click();
    // Empty pieces, such as one after a final newline, are dropped, so the saved lines must equal
    // the report's lines exactly.
    const QStringList saved = QString::fromUtf8(folder.ReadFile("report.txt")).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(saved, window.ReportLines());

    // A file that cannot be written is reported; the file there before stays whole.
    folder.WriteFile("kept.txt", "kept");
    // A path inside a folder that does not exist cannot be opened for writing.
    chosen = folder.FilePath("no such folder/report.txt");
    Child<QPushButton>(&window, "LMDBSave")->click();
    // Exactly one box is expected, and its text must name the path that failed.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("no such folder")) << qPrintable(boxes.Texts()[0]);
    EXPECT_EQ(folder.ReadFile("kept.txt"), "kept");
}

TEST_F(MixerWindowsTest, TheMixerWindowListsDevicesLinesAndShowsTheChosenLine)
{
    mixers.Devices = {FakeAudioMixer::SoundCard("Card A"), FakeAudioMixer::SoundCard("Card B")};
    // A source index of -1 reaches the destination line itself, while source index n reaches the
    // connection that the CBSources box lists at index n + 1. For example, Find(1, Speakers, 2) is
    // "PCM" at index 3.
    mixers.Find(1, Speakers, -1)->Left = 30000;
    mixers.Find(1, Speakers, -1)->Mute = true;
    mixers.Find(1, Speakers, 2)->HasVolume = false; // the wave output of card B has no volume of its own
    Install();
    TFMixer window;
    // With a mixer present, creating the window shows no box.
    EXPECT_TRUE(boxes.Texts().isEmpty());
    auto* devices = Child<QComboBox>(&window, "CBDevices");
    EXPECT_EQ(Items(devices), (QStringList{"Card A", "Card B"}));

    // Choosing card B refills the destination and source boxes. The first source entry is the
    // destination itself, so its volume and mute are shown.
    devices->setCurrentIndex(1);
    EXPECT_EQ(Items(Child<QComboBox>(&window, "CBDestination")), (QStringList{"Master", "Capture"}));
    auto* sources = Child<QComboBox>(&window, "CBSources");
    // Each connection entry is listed by its name followed by two numbers in parentheses.
    EXPECT_EQ(Items(sources), (QStringList{"Master", "Line  (4098, 0)", "Mic  (4099, 0)", "PCM  (4104, 1)"}));
    EXPECT_EQ(sources->currentIndex(), 0);
    EXPECT_EQ(Child<QSlider>(&window, "TB")->value(), 30000);
    EXPECT_TRUE(Child<QCheckBox>(&window, "CB")->isChecked());

    // Index 3 is the connection made to have no volume, so the bar gives way to the "cannot set"
    // labels.
    sources->setCurrentIndex(3);
    EXPECT_TRUE(Child<QSlider>(&window, "TB")->isHidden());
    EXPECT_FALSE(Child<QLabel>(&window, "LCannotsetvolume")->isHidden());
    EXPECT_FALSE(Child<QLabel>(&window, "LCannotsetMuteSelect")->isHidden()); // no mute either
    // Showing lines wrote nothing.
    EXPECT_EQ(mixers.Writes, 0);
}

TEST_F(MixerWindowsTest, TheMixerWindowSetsTheLineAndFollowsOtherPrograms)
{
    mixers.Devices = {FakeAudioMixer::SoundCard("Card A")};
    Install();
    TFMixer window;
    // On card A's recording destination, source entry 2 is the microphone, which is connection 1
    // of that destination.
    Child<QComboBox>(&window, "CBDestination")->setCurrentIndex(Recording);
    Child<QComboBox>(&window, "CBSources")->setCurrentIndex(2); // the microphone
    // Moving the bar writes the same value to both the left and right channels of the chosen line.
    Child<QSlider>(&window, "TB")->setValue(40000);
    const FakeAudioMixer::Line& mic = *mixers.Find(0, Recording, 1);
    EXPECT_EQ(mic.Left, 40000);
    EXPECT_EQ(mic.Right, 40000);
    // The mute goes with the volume the bar shows, even where the line lost it unannounced.
    mixers.Find(0, Recording, 1)->Left = 5;
    // Clicking mute sets Mute and also writes back the 40000 the bar shows, replacing the 5 that
    // was set without the window knowing.
    Child<QCheckBox>(&window, "CB")->click();
    EXPECT_TRUE(mic.Mute);
    EXPECT_EQ(mic.Left, 40000);

    // ChangeOutside changes the line as another program would. The window shows the new values
    // only after posted events are delivered.
    mixers.ChangeOutside(0, Recording, 1, [](FakeAudioMixer::Line& line) {
        line.Left = 1234;
        line.Mute = false;
    });
    // The write count is taken before the update, so the check below shows that following an
    // outside change writes nothing back.
    const int writes = mixers.Writes;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Child<QSlider>(&window, "TB")->value(), 1234);
    EXPECT_FALSE(Child<QCheckBox>(&window, "CB")->isChecked());
    EXPECT_EQ(mixers.Writes, writes);
}

TEST_F(MixerWindowsTest, WithoutAMixerTheWindowSaysSoAndStaysInert)
{
    Install();
    TFMixer window;
    // Posted events are delivered first, so a box the window posts after it is made is counted
    // too.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "No mixer present in the system !");
    EXPECT_EQ(boxes.Requests()[0].kind, MessageBoxKind::Error);
    // Every device, line and volume control is disabled.
    for (const char* control : {"CBDevices", "CBDestination", "CBSources", "TB", "CB"})
        EXPECT_FALSE(Child<QWidget>(&window, control)->isEnabled()) << control;
    EXPECT_FALSE(window.Line().HasMixer());
    // Esc still closes it.
    window.show();
    // Pressing Escape must hide the window even though every control is disabled.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.isVisible());
}

// ---- Device selection ---------------------------------------------------------------------

class DeviceSelectionTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ManualTime timers;
    startup::NoLinesMixer inputs;
    // Seed 3 makes the channel program's random choices the same on every run.
    QRandomGenerator random{3};
    std::optional<ScopedProgram> program;
    std::vector<QString> openedDevices; // the slot's device name at each opening
    std::unique_ptr<TFChannel2> channel;
    // Constructed after every other member and so destroyed before them.
    TFSelectDevice window;

    // Opens the test sound device and resets the options, fixing channel 2's volume, fade and
    // crossfade settings and the language. It then clears every output device slot except slot 0,
    // which the window lists first as "No sound", and detaches channel 2's streams before
    // installing an empty Program.
    void SetUp() override
    {
        audiotest::OpenTestDevice();
        Options = TOptions();
        Options.Volume[2] = 100;
        Options.FadeInterval[2] = 1;
        Options.CrossfadeMin[2] = 60;
        Options.Language = "english";
        for (int d = 1; d < DeviceTableSize; ++d)
            OutputDevices[size_t(d)].Clear();
        Channels[2].StreamA = Channels[2].StreamB = 0;
        program.emplace(Program());
    }

    // Stops channel 2 and drops events still posted to its player before destroying the channel
    // window. It then clears the device slots and reopens the test device for the next test.
    void TearDown() override
    {
        if (channel) {
            ChannelStopBoth(2);
            QCoreApplication::removePostedEvents(&channel->Channel());
            channel.reset();
        }
        for (int d = 1; d < DeviceTableSize; ++d)
            OutputDevices[size_t(d)].Clear();
        audiotest::OpenTestDevice();
    }

    // Installs a channel test program whose OpenOutputDevice hook records the name channel slot
    // holds at each opening and reports success. It then registers a new channel window as channel
    // 2's window and player.
    void MakeChannel()
    {
        Program machine = channeltest::TestProgram(timers, inputs, random);
        machine.RecordInput = [](int, bool) { return true; };
        machine.OpenOutputDevice = [this](int slot, void*) {
            openedDevices.push_back(Channels[slot].DeviceName);
            return true;
        };
        program.emplace(std::move(machine));
        channel = std::make_unique<TFChannel2>();
        program->Get().ChannelWindows[2] = channel.get();
        program->Get().ChannelPlayers[2] = &channel->Channel();
    }

    // Advances the silent device int(seconds * 100) periods, delivering posted events after each;
    // for example, Run(0.3) takes 30 steps.
    void Run(double seconds)
    {
        for (int i = 0; i < int(seconds * 100); ++i) {
            zsound::testing::Advance(audiotest::Period);
            QCoreApplication::sendPostedEvents();
        }
    }

    // Puts a named card in a device slot and marks it as an output device.
    void AddCard(int index, const char* name)
    {
        OutputDevices[size_t(index)].Name = name;
        OutputDevices[size_t(index)].Status = DeviceStatusOutput;
    }

    QComboBox* Devices() { return Child<QComboBox>(&window, "CBOutputDevices"); }
};

TEST_F(DeviceSelectionTest, ApplyOnChannelTwoReopensItsDeviceAndMovesItOn)
{
    // The card the settings named has gone since: the channel plays on what
    // there is, and the window shows that device chosen.
    Channels[2].DeviceName = "USB Audio CODEC (hw:2,0)";
    // Making and showing the channel opens its device once, under the name no card has.
    MakeChannel();
    channel->show();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(openedDevices.size(), 1u);
    const QString first = folder.FilePath("first.wav");
    const QString second = folder.FilePath("second.wav");
    // The two entries get tones of different pitch, 440 and 660, so each can be told apart in the
    // mixed output.
    ASSERT_TRUE(MakeTone(first, 4, 44100, 2, 440, {"-b", "16"}));
    ASSERT_TRUE(MakeTone(second, 8, 44100, 2, 660, {"-b", "16"}));
    channel->AddItem(first, true);
    channel->AddItem(second, true);
    channel->Channel().PlayPause();
    Run(0.3);
    ASSERT_EQ(channel->Channel().CurrentIndex(), 0);

    window.SetPlayer(2);
    window.show();
    EXPECT_EQ(Child<QLabel>(&window, "LInfo")->text(), "Channel 2");
    // With every card slot cleared, only "No sound" is listed, and it is chosen because the stored
    // name matches nothing.
    EXPECT_EQ(Items(Devices()), QStringList{"No sound"});
    EXPECT_EQ(Devices()->currentIndex(), 0);
    Child<QCheckBox>(&window, "CBOutputToShoutcastServer")->setChecked(true);
    // Clearing the mixed output makes the amplitude checks below look only at sound made after
    // Apply.
    audiotest::Mixed().clear();
    Child<QPushButton>(&window, "BApply")->click();
    Run(0.3);

    EXPECT_EQ(Channels[2].DeviceName, "No sound");
    EXPECT_TRUE(Options.Shoutcast[2]);
    ASSERT_EQ(openedDevices.size(), 2u);
    EXPECT_EQ(openedDevices[1], "No sound");
    EXPECT_EQ(channel->Channel().CurrentIndex(), 1); // the next entry plays on the device at once
    EXPECT_TRUE(channel->Channel().OnAir());
    EXPECT_TRUE(window.isVisible()); // Apply leaves the window open

    // The entry cut short is silent and its end, when it comes, does not pass the next one over.
    EXPECT_LT(audiotest::AmplitudeAt(440, 0.2), 0.05);
    EXPECT_GT(audiotest::AmplitudeAt(660, 0.2), 0.1);
    // Running 4.5 seconds more lets the first entry's end come; the channel must still be on the
    // second entry and on air.
    Run(4.5);
    EXPECT_EQ(channel->Channel().CurrentIndex(), 1);
    EXPECT_TRUE(channel->Channel().OnAir());
}

TEST_F(DeviceSelectionTest, OkStoresWithoutReopeningAndCancelStoresNothing)
{
    AddCard(1, "Card A (hw:0,0)");
    AddCard(2, "Card B (hw:1,0)");
    // Channel 3 names card B, and channel 4 names a device that no slot holds.
    Channels[3].DeviceName = "Card B (hw:1,0)";
    Channels[4].DeviceName = "Gone";
    int pflOpenings = 0;
    // Counts how often the prelisten output is reopened.
    program->Get().PFLInitOutputDevice = [&pflOpenings] { ++pflOpenings; };

    window.SetPlayer(3);
    window.show();
    EXPECT_EQ(Items(Devices()), (QStringList{"No sound", "Card A (hw:0,0)", "Card B (hw:1,0)"}));
    // The list is "No sound" followed by the slots in order, so card B is at index 2.
    EXPECT_EQ(Devices()->currentIndex(), 2);
    Devices()->setCurrentIndex(1);
    Child<QPushButton>(&window, "BCancel")->click();
    EXPECT_EQ(Channels[3].DeviceName, "Card B (hw:1,0)");
    EXPECT_FALSE(window.isVisible());

    // A name no device has shows the first card chosen.
    window.SetPlayer(4);
    window.show();
    // Player 4 is labelled as the prelisten player.
    EXPECT_EQ(Child<QLabel>(&window, "LInfo")->text(), "PFL (prelisten)");
    EXPECT_EQ(Devices()->currentIndex(), 1);
    Devices()->setCurrentIndex(2);
    // OK stores the chosen name and closes the window without reopening the device.
    Child<QPushButton>(&window, "BOk")->click();
    EXPECT_EQ(Channels[4].DeviceName, "Card B (hw:1,0)");
    EXPECT_EQ(pflOpenings, 0);
    EXPECT_FALSE(window.isVisible());

    window.show();
    // Apply stores the name again and reopens the prelisten output through its hook, once.
    Child<QPushButton>(&window, "BApply")->click();
    EXPECT_EQ(pflOpenings, 1);
    // With no device chosen there is no name to store: the command is refused.
    Devices()->setCurrentIndex(-1);
    Child<QPushButton>(&window, "BApply")->click();
    EXPECT_EQ(Channels[4].DeviceName, "Card B (hw:1,0)");
    EXPECT_EQ(pflOpenings, 1);
}

TEST_F(DeviceSelectionTest, TheLanguageFileCarriesTheWindowsCaptions)
{
    folder.CopyProgramDataFile("english.lng");
    const IniFile english(folder.FilePath("english.lng"));
    TFMixer mixer;
    TFDeviceInformation report;
    // Each of the three windows owns a TLanguage child listing its translatable properties, and
    // each property must have an entry in the file's "translations" section.
    for (const QObject* w :
         {static_cast<QObject*>(&window), static_cast<QObject*>(&mixer), static_cast<QObject*>(&report)}) {
        const TLanguage* language = w->findChild<TLanguage*>();
        ASSERT_NE(language, nullptr);
        ASSERT_FALSE(language->Properties().isEmpty());
        for (const QString& property : language->Properties())
            EXPECT_TRUE(english.ValueExists("translations", property)) << qPrintable(property);
    }

    // The first show's translation leaves the label naming the player the window was opened for.
    window.SetPlayer(3);
    window.show();
    EXPECT_EQ(Child<QLabel>(&window, "LInfo")->text(), "Channel 3");
}

} // namespace
