// The visualisation window: the plug-ins it lists and starts for the channel shown, the channel change, the
// information texts per channel and the full-screen toggle.
#include "core/audio/PlayerSlots.h"
#include "core/audio/Visualisation.h"
#include "players/uScrollLabel.h"
#include "players/uVisualSonique.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/ControlLook.h"
#include "tests/support/TestPlugins.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Installs the two built plug-ins once for the whole suite. Each test shows a fresh window, and
// TearDown frees slots 1 to 3 so no started visualisation carries into the next test.
class VisualWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempProgramFolder;
        ASSERT_TRUE(InstallBuiltPlugin(*folder, "vis_spectrum.so"));
        ASSERT_TRUE(InstallBuiltPlugin(*folder, "vis_oscilloscope.so"));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        window.show();
        QCoreApplication::sendPostedEvents();
    }
    void TearDown() override
    {
        for (int slot = 1; slot <= 3; ++slot)
            ChannelFreeVis(slot);
    }
    QListWidget* Plugins() { return window.findChild<QListWidget*>("LBPlugins"); }
    // Assumes the radio buttons come back in channel order, so channel n is item n-1.
    void ChooseChannel(int channel)
    {
        const QList<QRadioButton*> items = window.findChildren<QRadioButton*>();
        items[channel - 1]->click();
    }
    void Escape()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    }

    static inline TempProgramFolder* folder = nullptr;
    TFVisualSonique window;
};

// The oscilloscope is listed first, although the spectrum plug-in was installed first. Start with
// no row selected picks row 0 and sets channel 1's handle, and Stop clears it again.
TEST_F(VisualWindowTest, StartUsesTheFirstPluginWhenNoneIsSelected)
{
    ASSERT_EQ(Plugins()->count(), 2);
    EXPECT_EQ(Plugins()->item(0)->text(), "Oscilloscope");
    EXPECT_EQ(Plugins()->currentRow(), -1);
    window.findChild<QPushButton*>("BStart")->click();
    EXPECT_EQ(Plugins()->currentRow(), 0);
    EXPECT_NE(Channels[1].VisHandle, 0u);
    window.findChild<QPushButton*>("BStop")->click();
    EXPECT_EQ(Channels[1].VisHandle, 0u);
}

// Switching to channel 2 starts a visualisation there while channel 1 keeps its handle unchanged.
TEST_F(VisualWindowTest, ChoosingAnotherChannelStartsThereAndLeavesTheFirstInItsSlot)
{
    window.StartVis();
    const VisHandle first = Channels[1].VisHandle;
    ASSERT_NE(first, 0u);
    ChooseChannel(2);
    EXPECT_EQ(window.CurrentChannel(), 2);
    EXPECT_NE(Channels[2].VisHandle, 0u);
    EXPECT_EQ(Channels[1].VisHandle, first);
}

// The info text is stored per channel: channel 1 shows empty, and channel 3 gets its "x" back.
TEST_F(VisualWindowTest, EachChannelKeepsItsOwnInformationText)
{
    ChooseChannel(3);
    window.SetInfoText("x");
    EXPECT_EQ(window.findChild<TNKScrollLabel*>("LInfo")->Text(), "x");
    ChooseChannel(1);
    EXPECT_EQ(window.GetInfoText(), "");
    ChooseChannel(3);
    EXPECT_EQ(window.GetInfoText(), "x");
}

TEST_F(VisualWindowTest, TheInformationLineIsYellowOnItsBlackPanelAndRunsRightToLeft)
{
    auto* info = window.findChild<TNKScrollLabel*>("LInfo");
    // Stops the timer so the position changes only through the explicit Tick below.
    info->SetActive(false); // steps by hand only
    const QImage drawn = DrawnInWindow(info);
    EXPECT_TRUE(StandsOutFrom(drawn, drawn.rect(), Qt::black));
    // The letters as the window draws them: yellow, their smoothed edges darker yellow, nothing white or grey.
    int yellow = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // A blue value below 40 rules out white and grey pixels while allowing dark or
            // antialiased yellow.
            ASSERT_LT(pixel.blue(), 40) << x << "," << y << " " << pixel.name().toStdString();
            if (pixel.red() > 200 && pixel.green() > 200)
                ++yellow;
        }
    }
    EXPECT_GT(yellow, 10);
    const int before = info->TextPosX();
    info->Tick();
    EXPECT_LT(info->TextPosX(), before);
}

// Escape, a double-click on PB and the BFullScreen button all toggle full screen. PLeft is hidden
// while full screen, and the normal size returns afterwards.
TEST_F(VisualWindowTest, EscapeAndADoubleClickToggleFullScreen)
{
    const QRect normal = window.geometry();
    Escape();
    EXPECT_TRUE(window.FullScreen());
    EXPECT_FALSE(window.findChild<QWidget*>("PLeft")->isVisible());
    Escape();
    EXPECT_FALSE(window.FullScreen());
    EXPECT_TRUE(window.findChild<QWidget*>("PLeft")->isVisible());
    EXPECT_EQ(window.geometry().size(), normal.size());
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window.findChild<QWidget*>("PB"), &click);
    EXPECT_TRUE(window.FullScreen());
    window.findChild<QPushButton*>("BFullScreen")->click();
    EXPECT_FALSE(window.FullScreen());
}

} // namespace
