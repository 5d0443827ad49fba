// The settings window's device buttons and master volume controls, over an
// in-memory mixer.

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SSVolumeController.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "shell/uMainZelmar.h"
#include "shell/uSelectDevice.h"
#include "tests/support/FakeAudioMixer.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>
#include <optional>

namespace {

// Passed as the second argument of every lookup and outside change on the fake mixer in these
// tests, so each reaches the master line of the one card SetUp adds.
constexpr int Speakers = 0;

// Each test gets its own program folder, a message box recorder and a fake mixer with one card;
// the window is built only when a test calls ShowWindow, so a test can write the settings file
// before the first load reads it.
class SettingsDevicesTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    FakeAudioMixer mixers;
    // Held in an optional so a test can emplace a Program without a mixer; emplace ends the one
    // SetUp made before the new one is built.
    std::optional<ScopedProgram> program;
    std::unique_ptr<TFMainZelmar> window;

    void SetUp() override
    {
        Options = TOptions{};
        Log.Level = 0;
        for (int p = FirstSlot; p <= LastSlot; ++p)
            Channels[p].Clear();
        IniFileName = folder.FilePath("Zelmarprof.ini");
        mixers.Devices.push_back(FakeAudioMixer::SoundCard("Card A"));
        // The master line starts muted so the first test can see the load turn the speakers on.
        Master().Mute = true;
        Program p;
        p.Mixers = &mixers;
        program.emplace(std::move(p));
    }

    FakeAudioMixer::Line& Master() { return *mixers.Find(0, Speakers, -1); }

    void ShowWindow()
    {
        window = std::make_unique<TFMainZelmar>();
        // The sound library start reports the right library and does nothing when asked to list
        // devices, so the load goes on past the library check.
        window->Settings().SetSoundLibraryStart({[] { return true; }, [] {}});
        window->show();
        QCoreApplication::sendPostedEvents();
    }

    template <typename W>
    W* Control(const char* name)
    {
        // A missing control is recorded as a failure naming it, and the null pointer is still
        // returned to the caller.
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

// The file's Volume=40 and Balance=20 reach the bars, the bars then drive the master sides and
// mute, and a change made outside the program drives the bars back, which the save then writes.
TEST_F(SettingsDevicesTest, TheLoadSetsTheMasterVolumeAndTheBarsFollowOtherPrograms)
{
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\nVolume=40\r\nBalance=20\r\n");
    ShowWindow();
    auto* volume = Control<QSlider>("TBMainVolumen");
    auto* balance = Control<QSlider>("TBMainBalance");
    EXPECT_FALSE(Master().Mute); // the program starts with its speakers on
    EXPECT_EQ(volume->value(), 40);
    EXPECT_EQ(balance->value(), 20);
    // The bar's position is the negated balance: 20 turns the right side down.
    EXPECT_EQ((MasterSides{Master().Left, Master().Right}), SidesOfVolumeBalance(40, -20));

    volume->setValue(70);
    EXPECT_EQ((MasterSides{Master().Left, Master().Right}), SidesOfVolumeBalance(70, -20));
    Control<QCheckBox>("CBAll")->click();
    EXPECT_TRUE(Master().Mute);
    QCoreApplication::sendPostedEvents();

    // Another program turns the speakers down, centres them and un-mutes them.
    const int writes = mixers.Writes;
    // Equal sides of 16383 read back as a centred balance of 0 and a volume of 25, with the mute
    // box cleared.
    mixers.ChangeOutside(0, Speakers, -1, [](FakeAudioMixer::Line& line) {
        line.Left = line.Right = 16383;
        line.Mute = false;
    });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(volume->value(), 25);
    EXPECT_EQ(balance->value(), 0);
    EXPECT_FALSE(Control<QCheckBox>("CBAll")->isChecked());
    EXPECT_EQ(mixers.Writes, writes); // following it wrote nothing back

    // The save writes what the bars show, so the values followed from outside, not the loaded 40
    // and 20, reach the file.
    ASSERT_TRUE(window->SaveSettings());
    IniFile saved(IniFileName);
    EXPECT_EQ(saved.ReadString("main", "Volume", ""), "25");
    EXPECT_EQ(saved.ReadString("main", "Balance", ""), "0");
}

TEST_F(SettingsDevicesTest, AReloadWithTheBarsWhereTheyStandKeepsTheSides)
{
    // A change of user reloads the settings while the bars already show the saved positions.
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\nVolume=40\r\nBalance=20\r\n");
    ShowWindow();
    // Two reloads, so the second starts with the bars already at 40 and 20 and must still leave
    // the sides at those of volume 40 and balance -20.
    for (int load = 0; load < 2; ++load) {
        window->LoadSettings(true);
        EXPECT_EQ(Control<QSlider>("TBMainBalance")->value(), 20);
        EXPECT_EQ((MasterSides{Master().Left, Master().Right}), SidesOfVolumeBalance(40, -20)) << load;
    }
}

TEST_F(SettingsDevicesTest, TheVolumeLabelCentresTheBarAndTheVolumeSurvivesRestarts)
{
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\nVolume=37\r\n");
    ShowWindow();
    // A press at (2, 2) on the volume label sets its bar to 50; the same on the balance label
    // brings a bar at -60 back to 0.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Control<QLabel>("LVolume"), &press);
    EXPECT_EQ(Control<QSlider>("TBMainVolumen")->value(), 50);
    Control<QSlider>("TBMainBalance")->setValue(-60);
    QMouseEvent again(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Control<QLabel>("LBalance"), &again);
    EXPECT_EQ(Control<QSlider>("TBMainBalance")->value(), 0);

    // Saved, loaded and saved again, the volume stays where the operator left it.
    Control<QSlider>("TBMainVolumen")->setValue(37);
    // Each pass saves, ends the window and builds a new one that loads the file just written, so
    // any drift of the volume over three starts would show at the end.
    for (int start = 0; start < 3; ++start) {
        ASSERT_TRUE(window->SaveSettings());
        window.reset();
        ShowWindow();
    }
    EXPECT_EQ(Control<QSlider>("TBMainVolumen")->value(), 37);
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "Volume", ""), "37");
}

TEST_F(SettingsDevicesTest, WithoutAMixerTheSavedVolumeIsKept)
{
    // A Program built without assigning Mixers replaces the one from SetUp, so the bars take the
    // file's 64 and -12 and the save writes both back unchanged.
    program.emplace(Program());
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\nVolume=64\r\nBalance=-12\r\n");
    ShowWindow();
    EXPECT_EQ(Control<QSlider>("TBMainVolumen")->value(), 64);
    ASSERT_TRUE(window->SaveSettings());
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "Volume", ""), "64");
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "Balance", ""), "-12");
}

TEST_F(SettingsDevicesTest, TheDeviceButtonsShowTheDeviceWindowForTheirPlayer)
{
    TFSelectDevice devices;
    program->Get().FSelectDevice = &devices;
    ShowWindow();
    const struct {
        const char* button;
        int player;
    } cases[] = {{"BChannel1Device", 1}, {"BChannel3Device", 3}, {"BPFLDevice", 4}, {"BChannel2Device", 2}};
    for (const auto& c : cases) {
        Control<QPushButton>(c.button)->click();
        EXPECT_EQ(devices.Player(), c.player) << c.button;
        EXPECT_TRUE(devices.isVisible()) << c.button;
    }
}

} // namespace
