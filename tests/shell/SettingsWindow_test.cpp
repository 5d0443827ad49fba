/*
 * Tests for the main settings window, built in a temporary program folder whose Zelmarprof.ini the
 * first show of the window loads into the controls. Each test writes the files it needs, calls
 * MakeWindow, shows the window and then reads the controls, the global Options and Log.Level, or
 * what SaveSettings writes back, which a fresh IniFile reads from disk. The window and the tests
 * share process-wide state (Options, Log.Level, the player slots, IniFileName, the application
 * style sheet), so the fixture resets it before each test. Message boxes are recorded, not shown,
 * and answer with whatever the test queued.
 */
#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/audio/PlayerSlots.h"
#include "core/uLanguage.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "shell/RadioGroup.h"
#include "shell/uMainZelmar.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// The operator's edits of a check box and of a spin box or track bar.
void Toggle(QWidget* w)
{
    // click() flips a checkable button and emits its signals as a mouse press does; the widget
    // must be a button.
    static_cast<QAbstractButton*>(w)->click();
}

// Returns an edit that captures the value; SetTo(33) sets 33 on whichever control it is given.
std::function<void(QWidget*)> SetTo(int value)
{
    return [value](QWidget* w) {
        // A QSpinBox is no QAbstractSlider, so it needs its own branch; any other widget is taken
        // to be a slider.
        if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setValue(value);
        else
            static_cast<QAbstractSlider*>(w)->setValue(value);
    };
}

class SettingsWindowTest : public ::testing::Test {
protected:
    // Runs before each test, so no test sees the options, log level, slots or settings path left
    // by another.
    void SetUp() override
    {
        // Options is global and shared with the window: fresh defaults keep one test's edits out
        // of the next.
        Options = TOptions{};
        Log.Level = 0;
        // Both ends are included: every slot from FirstSlot through LastSlot is cleared.
        for (int p = FirstSlot; p <= LastSlot; ++p)
            Channels[p].Clear();
        // Points the program's settings path into the temporary folder, so the window loads and
        // saves there and the tests can read the saved file back.
        IniFileName = folder.FilePath("Zelmarprof.ini");
    }

    // The window with a sound engine start that opens none of the machine's cards.
    void MakeWindow()
    {
        // Assigning destroys any earlier window before this one takes its place.
        window = std::make_unique<TFMainZelmar>();
        // Set before any show, since the first show is what loads the settings; the start callable
        // reports success.
        window->Settings().SetSoundLibraryStart({[] { return true; }, [] {}});
    }

    // findChild searches all descendants by object name; EXPECT rather than ASSERT lets it be used
    // inside an expression, reporting a missing name and returning null.
    template <typename W>
    W* Control(const char* name)
    {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Members are destroyed in reverse order, so the window goes before the recorder and the
    // folder it uses.
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    std::unique_ptr<TFMainZelmar> window;
};

TEST_F(SettingsWindowTest, BuildsEveryNamedControl)
{
    MakeWindow();
    // The object name is the prefix of every language key, as in "FMainZelmar.TSFade.Caption".
    EXPECT_EQ(window->objectName(), "FMainZelmar");
    const char* const names[] = {
        "PCMain",
        "CBPlayAtStartup",
        "CBMainFixVolume",
        "CBAll",
        "CB1",
        "CB2",
        "CB3",
        "CBHourSignals",
        "TBMainVolumen",
        "LVolume",
        "TBMainBalance",
        "LBalance",
        "CBFixedVolumeChannel1",
        "CBFixedVolumeChannel3",
        "LMDTBFixedVolumeChannel1",
        "LMDTBFixedVolumeChannel3",
        "LBLanguages",
        "BLanguageSet",
        "MemoLog",
        "BViewLog",
        "BClearLog",
        "RGLogLevel",
        "LBSkin",
        "BSkinLoad",
        "BCmd1",
        "BCmd12",
        "LMDBSetLogo",
        "LMDBSetFonts",
        "CBSetPCDatetimeAtStartup",
        "BChannel1Device",
        "BChannel2Device",
        "BChannel3Device",
        "BPFLDevice",
        "LMDBWindowsMixer",
        "LMDBMixer",
        "LMDBDevInfo",
        "SEFadeInterval1",
        "SEFadeInterval3",
        "CBCrossfadeEnabled2",
        "SECrossfadeinterval2",
        "SECrossfademin3",
        "SE_autoprog1",
        "SE_autoprog6",
        "CBReadHoursOClock",
        "BVoiceSetup",
        "LangMain",
        "MIExit",
        "MISearchFiles",
        "MIHomePage",
        "MIAbout",
    };
    // findChild<QObject*> also finds objects that are not widgets, such as LangMain and the menu
    // items.
    for (const char* name : names)
        EXPECT_NE(window->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // isVisibleTo works on a window never shown: these two buttons stay hidden until the settings
    // are loaded, as the load test checks.
    EXPECT_FALSE(Control<QPushButton>("BCmd1")->isVisibleTo(window.get()));
    EXPECT_FALSE(Control<QPushButton>("BPFLDevice")->isVisibleTo(window.get()));
    // Property keys take the form form.control.property.
    EXPECT_TRUE(window->LangMain()->Properties().contains("FMainZelmar.RGLogLevel.Items"));
    EXPECT_TRUE(window->LangMain()->Properties().contains("FMainZelmar.TSFade.Caption"));
}

// A language is offered only when its file is there; a file of a language the
// program does not know is not.
TEST_F(SettingsWindowTest, TheLanguageListOffersTheLanguagesWhoseFileIsThere)
{
    // The known language comes from the program data; galego and klingon are bare files that
    // differ only in whether the language is known.
    folder.CopyProgramDataFile("english.lng");
    folder.WriteFile("galego.lng", "[translations]\r\n");
    folder.WriteFile("klingon.lng", "[translations]\r\n");
    MakeWindow();
    // Reads the list anew on each call, so it shows what the window holds at that moment.
    auto listed = [this] {
        QStringList names;
        for (int i = 0; i < Control<QListWidget>("LBLanguages")->count(); ++i)
            names << Control<QListWidget>("LBLanguages")->item(i)->text();
        return names;
    };
    // The names are listed without the .lng ending and in alphabetical order.
    EXPECT_EQ(listed(), (QStringList{"english", "galego"}));
    // The first load lists them afresh.
    folder.WriteFile("bable.lng", "[translations]\r\n");
    window->show();
    ASSERT_TRUE(window->Settings().IsLoaded());
    EXPECT_EQ(listed(), (QStringList{"bable", "english", "galego"}));
    // With no language in the settings, english is the one selected.
    EXPECT_EQ(Control<QListWidget>("LBLanguages")->currentItem()->text(), "english");
}

TEST_F(SettingsWindowTest, FirstShowLoadsTheSettingsIntoTheControls)
{
    folder.CopyProgramDataFile("english.lng");
    // Some values lie outside what the controls take: Volume=150, crossfademin=500,
    // fixdefvolume=-5 and autoprog 1=150.
    folder.WriteFile("Zelmarprof.ini",
                     "[log]\r\nlevel=2\r\n[main]\r\nfirstinstall=0\r\nplayatstartup=1\r\nVolume=150\r\nBalance=30\r\n"
                     "left=40\r\ntop=50\r\nwidth=640\r\nheight=480\r\n"
                     "[channel1]\r\nfadeinterval=7\r\ncrossfademin=500\r\ncrossfadeenabled=1\r\nfixdefvolume=-5\r\n"
                     "[autoprog]\r\n1=150\r\n[voice]\r\nVoiceReadHourOClock=1\r\n");
    MakeWindow();
    window->show();
    ASSERT_TRUE(window->Settings().IsLoaded());

    EXPECT_EQ(window->windowTitle(), "Zelmar Professional");
    EXPECT_TRUE(Control<QCheckBox>("CBPlayAtStartup")->isChecked());
    EXPECT_EQ(Control<QSpinBox>("SEFadeInterval1")->value(), 7);
    // The 500 of the file comes back as 300, both in the control and in Options.
    EXPECT_EQ(Control<QSpinBox>("SECrossfademin1")->value(), 300);
    EXPECT_EQ(Options.CrossfadeMin[1], 300);
    EXPECT_TRUE(Control<QCheckBox>("CBCrossfadeEnabled1")->isChecked());
    // The -5 of the file shows as 0.
    EXPECT_EQ(Control<QSlider>("LMDTBFixedVolumeChannel1")->value(), 0);
    // The control shows 100 while Options keeps the 150 of the file; the save writes the control's
    // 100.
    EXPECT_EQ(Control<QSpinBox>("SE_autoprog1")->value(), 100);
    EXPECT_EQ(Options.AutoProgWeight[1], 150);
    // The 150 of the file shows as 100, and the save writes 100.
    EXPECT_EQ(Control<QSlider>("TBMainVolumen")->value(), 100);
    EXPECT_EQ(Control<QSlider>("TBMainBalance")->value(), 30);
    EXPECT_TRUE(Control<QCheckBox>("CBReadHoursOClock")->isChecked());
    // After the load, the device button hidden before it is shown, and so is the third channel's
    // box.
    EXPECT_FALSE(Control<QPushButton>("BPFLDevice")->isHidden());
    EXPECT_FALSE(Control<QCheckBox>("CB3")->isHidden());
    EXPECT_EQ(Control<QTabWidget>("PCFade")->currentIndex(), 0);
    EXPECT_EQ(Control<QListWidget>("LBLanguages")->currentItem()->text(), "english");
    // The language file is known by its full path in the program folder.
    EXPECT_EQ(window->LangMain()->LanguageFile(), folder.FilePath("english.lng"));
    // The saved place of the window, as a place-and-size restore gives it.
    EXPECT_EQ(window->x(), 40);
    EXPECT_EQ(window->width(), 640);

    // The operator's edits reach the options and the save.
    Control<QSpinBox>("SEFadeInterval2")->setValue(9);
    Control<QCheckBox>("CBMainFixVolume")->setChecked(true);
    Control<QSpinBox>("SE_autoprog2")->setValue(77);
    // Writes to IniFileName; returns whether the save succeeded.
    ASSERT_TRUE(window->SaveSettings());
    IniFile saved(IniFileName);
    EXPECT_EQ(Options.FadeInterval[2], 9);
    EXPECT_EQ(saved.ReadString("channel2", "fadeinterval", ""), "9");
    EXPECT_EQ(saved.ReadString("main", "mainfixvolume", ""), "1");
    EXPECT_EQ(saved.ReadString("channel1", "crossfademin", ""), "300");
    EXPECT_EQ(saved.ReadString("autoprog", "1", ""), "100");
    EXPECT_EQ(saved.ReadString("autoprog", "2", ""), "77");
    EXPECT_EQ(saved.ReadString("main", "Volume", ""), "100");
    EXPECT_EQ(saved.ReadString("main", "Balance", ""), "30");
    EXPECT_EQ(saved.ReadString("main", "width", ""), "640");
    // A level that no control in this test changed is written back as it was loaded.
    EXPECT_EQ(saved.ReadString("log", "level", ""), "2");
}

TEST_F(SettingsWindowTest, TheFirstLoadTranslatesTheWindowIntoTheChosenLanguage)
{
    // Only two keys are translated; the log level items come as a comma-separated list.
    folder.WriteFile("espanol.lng",
                     "[translations]\r\nFMainZelmar.CBPlayAtStartup.Caption=Reproducir al iniciar\r\n"
                     "FMainZelmar.RGLogLevel.Items=Nada, Simple, Completo\r\n");
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nlanguage=espanol\r\n");
    MakeWindow();
    window->show();
    EXPECT_EQ(Control<QCheckBox>("CBPlayAtStartup")->text(), "Reproducir al iniciar");
    // The list is split at the commas and the spaces after them dropped: three items.
    EXPECT_EQ(window->findChild<RadioGroup*>("RGLogLevel")->Items(), (QStringList{"Nada", "Simple", "Completo"}));
    EXPECT_EQ(window->Settings().LanguageInUse(), "espanol");
}

TEST_F(SettingsWindowTest, EnglishLanguageFileNamesEveryText)
{
    folder.CopyProgramDataFile("english.lng");
    MakeWindow();
    IniFile english(folder.FilePath("english.lng"));
    // Guards against passing with no properties to check.
    ASSERT_FALSE(window->LangMain()->Properties().isEmpty());
    for (const QString& property : window->LangMain()->Properties())
        EXPECT_TRUE(english.ValueExists("translations", property)) << qPrintable(property);
    // The Sound page's mute group was left in Spanish once.
    EXPECT_EQ(english.ReadString("translations", "FMainZelmar.GBSilenciarCanales.Caption", ""), "Mute channels:");
}

TEST_F(SettingsWindowTest, PlacesOfTheMainWindowsAreRestoredAndSaved)
{
    // firstinstall=0 lets the saved places be used; the clock's 999x999 size is not applied.
    folder.WriteFile("Zelmarprof.ini",
                     "[main]\r\nfirstinstall=0\r\n[Clock]\r\nleft=300\r\ntop=20\r\nwidth=999\r\nheight=999\r\n"
                     "[channel2]\r\nleft=10\r\ntop=30\r\nwidth=320\r\nheight=200\r\nvisible=0\r\n");
    QWidget clock;
    clock.resize(120, 40);
    QWidget channel2;
    channel2.show();
    MakeWindow();
    // Registered before the show, since the first load is what places them.
    window->Settings().SetPlacedWindow(PlacedWindow::Clock, &clock);
    window->Settings().SetPlacedWindow(PlacedWindow::Channel2, &channel2);
    window->show();

    EXPECT_EQ(clock.pos(), QPoint(300, 20));
    EXPECT_EQ(clock.size(), QSize(120, 40)); // the clock is only moved
    EXPECT_TRUE(clock.isVisible());
    EXPECT_EQ(channel2.size(), QSize(320, 200));
    // visible=0 in the settings hides a window that was showing.
    EXPECT_FALSE(channel2.isVisible());

    clock.move(310, 25);
    ASSERT_TRUE(window->SaveSettings());
    IniFile saved(IniFileName);
    EXPECT_EQ(saved.ReadString("Clock", "left", ""), "310");
    EXPECT_EQ(saved.ReadString("channel2", "visible", ""), "0");
    EXPECT_TRUE(saved.ValueExists("main", "left"));
    // Only registered windows are saved: channel 1 has none here.
    EXPECT_FALSE(saved.ValueExists("channel1", "left")); // no channel 1 window yet
    EXPECT_EQ(saved.ReadString("WindowsBar", "position", ""), "1");
}

TEST_F(SettingsWindowTest, AFirstInstallLeavesTheWindowsToTheWindowsBar)
{
    // With no firstinstall=0 the saved place of the clock is ignored.
    folder.WriteFile("Zelmarprof.ini", "[Clock]\r\nleft=300\r\ntop=20\r\n");
    QWidget clock;
    clock.move(5, 5);
    MakeWindow();
    window->Settings().SetPlacedWindow(PlacedWindow::Clock, &clock);
    window->show();
    EXPECT_EQ(clock.pos(), QPoint(5, 5));
    // A first install leaves 1 in Options.MainWindow.
    EXPECT_EQ(Options.MainWindow, 1);
}

// The pages of the window that need a scroll bar to show what they hold,
// each brought to the front in turn (a page inside a page with its own).
QStringList ScrollingPages(QWidget& window)
{
    // Lists each scroll area showing a scroll bar once its page is in front, with its viewport and
    // the minimum size of its content.
    QStringList scrolling;
    for (QScrollArea* page : window.findChildren<QScrollArea*>()) {
        // A tab page's parent is the tab widget's inner stack, whose parent is the QTabWidget;
        // each tab page on the way up is brought to the front, so a page inside a page is shown
        // too.
        for (QWidget* w = page; w && w != &window; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(w) >= 0)
                    tabs->setCurrentWidget(w);
        // Lets the layout and scroll bars settle before they are checked.
        QCoreApplication::processEvents();
        // An entry reads like "name (300x200 of 340x200)": the viewport is smaller than the
        // content's minimum size.
        if (page->horizontalScrollBar()->isVisible() || page->verticalScrollBar()->isVisible())
            scrolling << QStringLiteral("%1 (%2x%3 of %4x%5)")
                             .arg(page->objectName())
                             .arg(page->viewport()->width())
                             .arg(page->viewport()->height())
                             .arg(page->widget()->minimumSizeHint().width())
                             .arg(page->widget()->minimumSizeHint().height());
    }
    return scrolling;
}

// With no size of its own in the settings, the window opened at 356x400: its
// Sound page scrolled sideways, and "Señales horarias" was cut. It opens at a
// size that shows each page whole, in the languages with the longest texts
// and in every look.
TEST_F(SettingsWindowTest, WithoutASavedSizeEachPageShowsWholeAsTheWindowOpens)
{
    // Each language file is copied once and serves all three looks.
    for (const QString language : {"espanol", "catala", "francais", "english"}) {
        folder.CopyProgramDataFile(language + ".lng");
        for (const QString skin : {"", "light.skn", "dark.skn"}) {
            SCOPED_TRACE(qPrintable(language + " " + skin));
            // An empty name stands for no sheet at all; the sheet is application-wide.
            qApp->setStyleSheet(skin.isEmpty() ? QString() : ShippedSkinSheet(skin));
            // The settings are rewritten without a window size, so the window opens at its own
            // size.
            folder.WriteFile("Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\nlanguage=" + language.toLatin1() + "\r\n");
            MakeWindow();
            window->show();
            ASSERT_TRUE(window->Settings().IsLoaded());
            const QStringList scrolling = ScrollingPages(*window);
            EXPECT_TRUE(scrolling.isEmpty())
                << window->width() << "x" << window->height() << ": " << qPrintable(scrolling.join(", "));
            // The window is destroyed before the next sheet is set.
            window.reset();
        }
    }
    // The sheet belongs to the application, so it is cleared for the tests that follow.
    qApp->setStyleSheet(QString());
}

TEST_F(SettingsWindowTest, LogPageShowsTheActivityLog)
{
    MakeWindow();
    window->show();
    ASSERT_TRUE(StartLog());
    // Set after the start so this line is logged whatever level the load chose.
    Log.Level = LogLevelComplex;
    WriteLogLine(LogEvents::ProgramSent(), "a program was sent");
    // The memo's text ends with the event's values and the message, separated by one space.
    EXPECT_TRUE(Control<QPlainTextEdit>("MemoLog")->toPlainText().endsWith(LogEvents::ProgramSent().ValuesText()
                                                                           + " a program was sent"));
    // Closed so later tests do not write into this log.
    CloseLogFile();
}

TEST_F(SettingsWindowTest, LogLevelGroupSetsTheLevel)
{
    MakeWindow();
    window->show();
    // SetUp left 0: with no settings file the first show sets the level to 1.
    EXPECT_EQ(Log.Level, 1);
    // The item index becomes the level directly: index 0 gives level 0.
    window->findChild<RadioGroup*>("RGLogLevel")->SetItemIndex(0);
    EXPECT_EQ(Log.Level, 0);
}

TEST_F(SettingsWindowTest, EachOptionControlChangesItsOwnOption)
{
    MakeWindow();
    window->show();
    // Snapshot of the loaded options; each case starts from it.
    const TOptions loaded = Options;
    // Each case names a control, an edit to make and a check that its own option took the edit.
    const struct {
        const char* control;
        std::function<void(QWidget*)> edit;
        std::function<bool()> changed;
    } cases[] = {
        {"CBPlayAtStartup", Toggle, [] { return Options.PlayAtStartup; }},
        {"CBMainFixVolume", Toggle, [] { return Options.MainFixVolume; }},
        {"CBSetPCDatetimeAtStartup", Toggle, [] { return Options.SetPCDatetimeAtStartup; }},
        {"CBReadHoursOClock", Toggle, [] { return Options.VoiceReadHourOClock; }},
        {"CBFixedVolumeChannel3", Toggle, [&] { return Options.FixVolume[3] != loaded.FixVolume[3]; }},
        {"LMDTBFixedVolumeChannel2", SetTo(33), [] { return Options.FixDefVolume[2] == 33; }},
        {"SEFadeInterval3", SetTo(8), [] { return Options.FadeInterval[3] == 8; }},
        {"CBCrossfadeEnabled2", Toggle, [] { return Options.CrossfadeEnabled[2]; }},
        {"SECrossfadeinterval1", SetTo(12), [] { return Options.CrossfadeInterval[1] == 12; }},
        {"SECrossfademin3", SetTo(200), [] { return Options.CrossfadeMin[3] == 200; }},
    };
    // Only Options is restored between cases; the controls keep the edits of earlier cases.
    for (const auto& c : cases) {
        // Restoring the snapshot makes each check see only the change of its own control.
        Options = loaded;
        c.edit(Control<QWidget>(c.control));
        EXPECT_TRUE(c.changed()) << c.control;
    }
}

TEST_F(SettingsWindowTest, SetAsMainWindowAsksAndTakesTheIndexOnlyOnYes)
{
    MakeWindow();
    folder.CopyProgramDataFile("english.lng");
    // The box texts come from the language file, set here without a show.
    window->LangMain()->SetLanguageFile(folder.FilePath("english.lng"));
    Options.MainWindow = 0;
    // Answers are taken in order: No for the first call, Yes for the second.
    boxes.QueueAnswer(MbNo);
    window->SetAsMainWindow(5);
    EXPECT_EQ(Options.MainWindow, 0);
    boxes.QueueAnswer(MbYes);
    window->SetAsMainWindow(5);
    EXPECT_EQ(Options.MainWindow, 5);
    // Both calls ask, whichever answer is given.
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(boxes.Requests()[0].text, "Are you sure?");
    EXPECT_EQ(boxes.Requests()[0].title, "The window positions will be lost");
    // The question defaults to No.
    EXPECT_EQ(boxes.Requests()[0].defaultButton, MbNo);
}

} // namespace
