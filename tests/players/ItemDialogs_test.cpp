// The line-in and stream dialogs on the offscreen platform: what they give
// back, what they refuse, what they keep from one use to the next, and the
// stations of the settings.

#include "core/IniFile.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/media/PlaylistItems.h"
#include "core/uOptions.h"
#include "players/LineInEvent.h"
#include "players/NetRadioList.h"
#include "players/TimeEdit.h"
#include "players/uLineInEvent.h"
#include "players/uNetURLData.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace {

// The arguments are read as hours, minutes and seconds: (0, 1, 30) gives 1·60 + 30 = 90 seconds,
// and (48, 0, 0) gives 48·3600.
TEST(LineInEvent, ANameAndALengthMakeTheItem)
{
    const auto news = MakeLineInEvent("News", 0, 1, 30);
    ASSERT_TRUE(news);
    EXPECT_EQ(news->ItemText, MakeLineInLine("News", 90));
    EXPECT_EQ(news->Seconds, 90);
    // The length is parsed back from the item's line text, so the line format and
    // GetPlaylistLineDuration must agree on it.
    EXPECT_EQ(GetPlaylistLineDuration(news->ItemText), 90);
    // Minutes and seconds are not capped at 59: 60·60 + 60 = 3660.
    EXPECT_EQ(MakeLineInEvent("Studio", 0, 60, 60)->Seconds, 3660) << "60 minutes and 60 seconds are taken as they are";
    EXPECT_EQ(MakeLineInEvent("Studio", 48, 0, 0)->Seconds, 48 * 3600);
    // A zero total length or an empty name gives no event, whatever the other fields hold.
    EXPECT_FALSE(MakeLineInEvent("News", 0, 0, 0)) << "no length";
    EXPECT_FALSE(MakeLineInEvent("", 0, 1, 0)) << "no name";
}

TEST(NetRadioList, EveryLineOfTheSectionIsOneAddressKeptWhole)
{
    struct Case {
        const char* line;
        const char* address;
    };
    // Surrounding spaces are expected to be trimmed and a trailing "=" dropped, while an "="
    // inside a query such as "?sid=1" is kept.
    for (const Case c : {Case{"http://radio.example:8000/live", "http://radio.example:8000/live"},
                         Case{"http://radio.example/listen.pls?sid=1", "http://radio.example/listen.pls?sid=1"},
                         Case{"http://radio.example/live=", "http://radio.example/live"},
                         Case{"  https://radio.example/a  ", "https://radio.example/a"}})
        EXPECT_EQ(NetRadioAddress(c.line), c.address) << c.line;

    TempProgramFolder folder;
    folder.WriteFile("settings.ini",
                     "[main]\nlanguage=english\n[netradio]\n; the station's own\n"
                     "http://one.example/live\n\nhttp://two.example/a?b=c\n"
                     "http://three.example/=1\n[other]\nhttp://no.example/\n");
    const IniFile ini(folder.FilePath("settings.ini"));
    EXPECT_EQ(NetRadioAddresses(ini),
              QStringList({"http://one.example/live", "http://two.example/a?b=c", "http://three.example/=1"}));
    // StreamLengthSeconds takes hours and minutes: 0 h 15 min gives 900 and 2 h gives 7200, while
    // 0 h 0 min stays 0.
    EXPECT_EQ(StreamLengthSeconds(0, 15), 900);
    EXPECT_EQ(StreamLengthSeconds(2, 0), 7200);
    EXPECT_EQ(StreamLengthSeconds(0, 0), 0);
}

TEST(StreamAddress, OnlyHttpAndHttpsWithAHostArePlayable)
{
    struct Case {
        const char* address;
        bool playable;
    };
    // The scheme check ignores case, accepts an IP host with a ";" path, and rejects a missing
    // host, a missing scheme and the empty string.
    for (const Case c : {Case{"http://radio.example:8000/live", true}, Case{"HTTPS://radio.example/a?b=c", true},
                         Case{"http://192.0.2.7:8000/;", true}, Case{"ftp://radio.example/live", false},
                         Case{"file:///music/a.mp3", false}, Case{"radio.example/live", false}, Case{"http://", false},
                         Case{"", false}})
        EXPECT_EQ(IsStreamAddress(c.address), c.playable) << c.address;
}

template <typename W>
W* Control(QWidget* window, const char* name)
{
    // The widget is looked up by object name; a miss records a failure naming the widget and still
    // returns null.
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Runs while the dialog's own modal loop runs: the operator's hand.
void WhenShown(QWidget* dialog, std::function<void()> hand)
{
    // A zero-delay single shot runs only once an event loop turns, here the dialog's modal loop
    // started by Ask, so WhenShown must be called before Ask; with the dialog as context, the call
    // is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, hand = std::move(hand)] {
        EXPECT_TRUE(dialog->isVisible());
        hand();
    });
}

class ItemDialogsTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageBoxRecorder boxes;

    // Each test gets the english language file in its own temporary program folder.
    void SetUp() override
    {
        folder.CopyProgramDataFile("english.lng");
        Options.Language = QStringLiteral("english");
    }
    void TearDown() override
    {
        // SettingsIni and Options are process-wide, so they are reset to keep one test's settings
        // out of the next.
        SettingsIni.reset();
        Options = TOptions();
    }
};

TEST_F(ItemDialogsTest, TheLineInDialogGivesItsEventOnlyWithANameAndALength)
{
    TFLineInEvent dialog;
    WhenShown(&dialog, [&] {
        Control<QLineEdit>(&dialog, "EName")->setText("News");
        Control<QPushButton>(&dialog, "BOk")->click(); // no length yet: stays open
        EXPECT_TRUE(dialog.isVisible());
        Control<QSpinBox>(&dialog, "SEMinuts")->setValue(1);
        Control<QSpinBox>(&dialog, "SESeconds")->setValue(30);
        Control<QPushButton>(&dialog, "BOk")->click();
    });
    // Ask blocks in the modal loop, where the queued hand fills the fields and presses OK.
    const std::optional<TLineInEvent> event = dialog.Ask();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->ItemText, MakeLineInLine("News", 90));
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.windowTitle(), "Line-in event");

    // The next use starts empty; Escape cancels.
    WhenShown(&dialog, [&] {
        EXPECT_TRUE(Control<QLineEdit>(&dialog, "EName")->text().isEmpty());
        EXPECT_EQ(Control<QSpinBox>(&dialog, "SEMinuts")->value(), 0);
        Control<QLineEdit>(&dialog, "EName")->setText("Studio");
        Control<QSpinBox>(&dialog, "SEHours")->setValue(1);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key synchronously, so the dialog handles Escape before the hand
        // returns.
        QCoreApplication::sendEvent(&dialog, &escape);
    });
    EXPECT_FALSE(dialog.Ask());
    EXPECT_TRUE(dialog.Cancelled());
    WhenShown(&dialog, [&] {
        Control<QLineEdit>(&dialog, "EName")->setText("Studio");
        Control<QSpinBox>(&dialog, "SEHours")->setValue(1);
        Control<QPushButton>(&dialog, "BCancel")->click();
    });
    EXPECT_FALSE(dialog.Ask());
}

TEST_F(ItemDialogsTest, TheStreamDialogOffersTheStationsReadAtItsFirstShowAndKeepsItsLastAnswer)
{
    folder.WriteFile("Zelmarprof.ini", "[netradio]\nhttp://one.example/live\nhttp://two.example/a?b=c\n");
    // The dialog reads its stations through the global SettingsIni, so this must be set before the
    // dialog first shows.
    SettingsIni = std::make_unique<IniFile>(folder.FilePath("Zelmarprof.ini"));
    TFNetURLData dialog;
    auto* stations = Control<QComboBox>(&dialog, "CBURL");
    auto* length = Control<TTimeEdit>(&dialog, "TEURL");
    // Before any show, the length is already 000:15, which GetDurationSeconds gives as 15·60 =
    // 900.
    EXPECT_EQ(length->text(), "000:15");
    EXPECT_EQ(dialog.GetDurationSeconds(), 900);

    WhenShown(&dialog, [&] {
        EXPECT_EQ(stations->count(), 2);
        EXPECT_EQ(stations->itemText(1), "http://two.example/a?b=c");
        EXPECT_TRUE(stations->currentText().isEmpty()) << "nothing is chosen for the operator";
        EXPECT_EQ(dialog.focusWidget(), length);
        stations->setCurrentIndex(1);
        // One hour step up and one minute step up from 000:15 make 001:16, that is 3600 + 16·60 =
        // 4560 seconds.
        length->HourButton()->UpButton()->click();
        length->MinuteButton()->UpButton()->click();
        Control<QPushButton>(&dialog, "BOk")->click();
    });
    auto stream = dialog.Ask();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->first, "http://two.example/a?b=c");
    EXPECT_EQ(stream->second, 3600 + 16 * 60);

    // Stations added while the program runs come after a restart; the last answer stays.
    SettingsIni->WriteString("netradio", "http://three.example/", "");
    WhenShown(&dialog, [&] {
        EXPECT_EQ(stations->count(), 2);
        EXPECT_EQ(stations->currentText(), "http://two.example/a?b=c");
        EXPECT_EQ(length->text(), "001:16");
        // An address no channel can play is refused at once, and stays to be mended.
        stations->setEditText("ftp://typed.example/x");
        Control<QPushButton>(&dialog, "BOk")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.Texts(), QStringList{"The stream address must begin with http:// or https://"});
        EXPECT_EQ(stations->currentText(), "ftp://typed.example/x");
        // The surrounding spaces are expected to be trimmed from the returned address.
        stations->setEditText(" http://typed.example/x ");
        Control<QPushButton>(&dialog, "BOk")->click();
    });
    stream = dialog.Ask();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->first, "http://typed.example/x");

    WhenShown(&dialog, [&] { Control<QPushButton>(&dialog, "BCancel")->click(); });
    EXPECT_FALSE(dialog.Ask());
    EXPECT_TRUE(dialog.Cancelled());
}

TEST_F(ItemDialogsTest, TheStreamDialogWithoutSettingsOffersNoStation)
{
    TFNetURLData dialog;
    WhenShown(&dialog, [&] {
        EXPECT_EQ(Control<QComboBox>(&dialog, "CBURL")->count(), 0);
        Control<QComboBox>(&dialog, "CBURL")->setEditText("http://radio.example/live");
        // Setting the length to zero minutes makes 000:00, which the dialog returns as 0 seconds.
        Control<TTimeEdit>(&dialog, "TEURL")->SetValueMin(0);
        Control<QPushButton>(&dialog, "BOk")->click();
    });
    const auto stream = dialog.Ask();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->second, 0) << "000:00 plays the stream until the operator moves on";
}

} // namespace
