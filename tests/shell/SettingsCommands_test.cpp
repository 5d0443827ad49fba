// The settings window's commands, clicked on the offscreen platform with the
// three channel windows beside it on the test-driven silent sound device:
// language, mute group, log, skins, launchers, the master volume's labels and
// the help menu.

#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/uLanguage.h"
#include "core/uStyleFonts.h"
#include "library/uCombinations.h"
#include "players/uChannel1.h"
#include "players/uChannel2.h"
#include "players/uChannel3.h"
#include "scheduler/uProgramationMain.h"
#include "shell/uMainZelmar.h"
#include "tests/players/ChannelTestRig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QUrl>

using namespace channeltest;

namespace {

// Waits for a file another process writes, within a generous limit.
QByteArray WaitForFile(const QString& path)
{
    // Polls every 20 ms for up to 30 s. Only content ending in a newline is returned, so a file
    // the other process is still writing is read again. On timeout the result is empty, which
    // fails the caller's comparison.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (bytes.endsWith('\n'))
                return bytes;
        }
        QThread::msleep(20);
    }
    return {};
}

// PATH names only a folder of the test's own while the object lives.
class ScopedPath {
public:
    // For the object's life PATH names only its empty temporary folder, so a command found through
    // PATH is one the test wrote there. The destructor restores the value read at construction.
    ScopedPath() : previous_(qgetenv("PATH")) { qputenv("PATH", dir_.path().toUtf8()); }
    ~ScopedPath() { qputenv("PATH", previous_); }
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// A script that writes its first argument into a file: a program the test can see run.
void WriteRecordingScript(const QString& path, const QString& record)
{
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The record path sits in single quotes and "$1" in double quotes, so the first argument is
    // written as one word, followed by the newline WaitForFile waits for.
    script.write("#!/bin/sh\necho \"$1\" > '" + record.toUtf8() + "'\n");
    script.close();
    // Owner-executable so the script can be run directly by its path.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The desktop's opener in a folder of PATH, failing as the script says (its
// complaints and its exit).
void WriteFailingOpener(const QString& folder, const QByteArray& script)
{
    // Named xdg-open so a lookup through PATH finds it. The given body decides what it prints to
    // standard error and its exit status.
    QFile opener(folder + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n" + script);
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

class SettingsCommandsTest : public ::testing::Test {
protected:
    // The order matters: device, mixed output and channel slots are cleared, options and log
    // reset, and the settings file and language files written before the settings window is made
    // and loads them.
    void SetUp() override
    {
        OpenTestDevice();
        Mixed().clear();
        audiotest::ClearChannelSlots();
        Options = TOptions();
        Log.Level = LogLevelNone;
        IniFileName = folder.FilePath("Zelmarprof.ini");
        folder.CopyProgramDataFile("english.lng");
        // The language list offers the languages whose file is there at the first load.
        folder.WriteFile("espanol.lng", "[translations]\r\n");
        folder.WriteFile("galego.lng", "[translations]\r\n");
        // Not a first installation, log level 2, launcher 1 visible with the caption Jingles, and
        // launcher 3 visible with a command that cannot be found.
        folder.WriteFile("Zelmarprof.ini",
                         "[main]\r\nfirstinstall=0\r\n[log]\r\nlevel=2\r\n"
                         "[launchers]\r\nvisible1=1\r\ncaption1=Jingles\r\nvisible3=1\r\n"
                         "cmd3=/no/such/program --now\r\n");
        // Taken from TheProgram() before the test program replaces it, so a test can put the
        // desktop's opener back.
        desktopOpenUrl = TheProgram().OpenUrl;
        program.emplace(Machine());
        settings = std::make_unique<TFMainZelmar>();
        // The sound library's start is given as one that reports success, together with a no-op.
        settings->Settings().SetSoundLibraryStart({[] { return true; }, [] {}});
        program->Get().FMainZelmar = settings.get();
        channels[0] = std::make_unique<TFChannel1>();
        channels[1] = std::make_unique<TFChannel2>();
        channels[2] = std::make_unique<TFChannel3>();
        // Each channel window and its player are registered under that window's own ChannelNumber.
        for (const auto& channel : channels) {
            program->Get().ChannelWindows[channel->ChannelNumber()] = channel.get();
            program->Get().ChannelPlayers[channel->ChannelNumber()] = &channel->Channel();
        }
        ASSERT_TRUE(StartLog());
        settings->show();
        ASSERT_TRUE(settings->Settings().IsLoaded());
        // The load took the players' devices from the file; the test's device is the one to play on.
        OpenTestDevice();
        // 0.05 s of the manual clock lets the start settle. The boxes raised during set-up are
        // dropped so each test counts only its own.
        Run(0.05);
        boxes.Clear();
    }

    void TearDown() override
    {
        // Both players of every slot from 1 to ChannelCount are stopped. Each channel's posted
        // events are removed before the channel is destroyed, so none is delivered to a deleted
        // object.
        for (int slot = 1; slot <= ChannelCount; ++slot)
            ChannelStopBoth(slot);
        for (auto& channel : channels) {
            QCoreApplication::removePostedEvents(&channel->Channel());
            channel.reset();
        }
        // The settings window goes before the program it is registered in. The style sheet is
        // reset so a skin loaded by a test does not stay on the application.
        settings.reset();
        QCoreApplication::removePostedEvents(nullptr);
        program.reset();
        CloseTestLog();
        qApp->setStyleSheet(QString());
    }

    Program Machine()
    {
        // The output device always opens. OpenFile records the filter and returns chosenFile,
        // where an empty string stands for a cancelled choice. OpenUrl records the address and
        // opens nothing.
        Program p = TestProgram(timers, mixer, random);
        p.OpenOutputDevice = [](int, void*) { return true; };
        p.OpenFile = [this](QWidget*, const QString& filter, const QString&) {
            fileFilters << filter;
            return chosenFile;
        };
        p.OpenUrl = [this](const QUrl& address, const std::function<void(const QString&)>&) {
            openedAddresses << address;
        };
        return p;
    }

    template <typename W>
    W* Control(const char* name) const
    {
        // Looks the control up by object name among the settings window's children.
        return NamedChild<W>(settings.get(), name);
    }
    void Click(const char* button) const { Control<QAbstractButton>(button)->click(); }
    void Select(const char* list, const QString& entry) const
    {
        auto* l = Control<QListWidget>(list);
        const QList<QListWidgetItem*> found = l->findItems(entry, Qt::MatchExactly);
        // Exactly one entry with that exact text must exist, or the selection would be ambiguous.
        ASSERT_EQ(found.size(), 1) << qPrintable(entry);
        l->setCurrentItem(found.first());
    }
    void ClickLabel(const char* name) const
    {
        // A left-button press at (2, 2), sent straight to the label rather than through the window
        // system.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Control<QLabel>(name), &press);
    }

    void Run(double seconds) { clock.Run(seconds); }
    double Now() const { return double(clock.NowMs()) / 1000.0; }
    // Checks the amplitude at that frequency 50 ms before the clock's current time, against a
    // threshold of 0.1.
    bool Hears(double frequency) const { return AmplitudeAt(frequency, Now() - 0.05) > 0.1; }

    QString Tone(const QString& name, double seconds, double frequency)
    {
        const QString path = folder.FilePath(name);
        // A stereo 16-bit tone at the rig's Rate, written into the test folder.
        EXPECT_TRUE(MakeTone(path, seconds, Rate, 2, frequency, {"-b", "16"}));
        return path;
    }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ManualTimerSource timers;
    FakeLineMixer mixer;
    QRandomGenerator random{7};
    PeriodClock clock{timers};
    QString chosenFile;
    QStringList fileFilters;
    QList<QUrl> openedAddresses;
    // The desktop's own opener, as the program's start installs it.
    decltype(Program::OpenUrl) desktopOpenUrl;
    std::optional<ScopedProgram> program;
    std::unique_ptr<TFMainZelmar> settings;
    std::unique_ptr<ChannelWindow> channels[3];
};

TEST_F(SettingsCommandsTest, SetLanguageTranslatesEveryWindowThatShowsItAtOnce)
{
    // espanol.lng is rewritten with captions for the settings window, the three channels, the
    // combinations and the scheduler.
    folder.WriteFile("espanol.lng",
                     "[translations]\r\nFMainZelmar.BLanguageSet.Caption=Aplicar idioma\r\n"
                     "FChannel1.LVol.Caption=Volumen uno\r\nFChannel2.LVol.Caption=Volumen dos\r\n"
                     "FChannel3.LVol.Caption=Volumen tres\r\nFCombinations.PMCombinationsNew.Caption=Nueva\r\n"
                     "FProgramationMain.CBProgramationEnabled.Caption=Activa\r\n");
    // The other windows that take a new language at once join as they are made.
    TFCombinations combinations;
    // These two windows are made after the settings window; the new language must reach them too.
    TFProgramationMain scheduler;
    auto caption = [](const std::unique_ptr<ChannelWindow>& w) { return w->findChild<QLabel*>("LVol")->text(); };
    Select("LBLanguages", "espanol");
    Click("BLanguageSet");
    EXPECT_EQ(Control<QPushButton>("BLanguageSet")->text(), "Aplicar idioma");
    EXPECT_EQ(caption(channels[0]), "Volumen uno");
    EXPECT_EQ(caption(channels[1]), "Volumen dos");
    EXPECT_EQ(caption(channels[2]), "Volumen tres");
    EXPECT_EQ(NamedChild<QAction>(&combinations, "PMCombinationsNew")->text(), "Nueva");
    EXPECT_EQ(NamedChild<QAbstractButton>(&scheduler, "CBProgramationEnabled")->text(), "Activa");
    EXPECT_EQ(Options.Language, "espanol");
    // The launchers keep the captions of the settings.
    EXPECT_EQ(Control<QPushButton>("BCmd1")->text(), "Jingles");

    // A language whose file went after the list was made changes nothing.
    Select("LBLanguages", "galego");
    // The file is removed after the entry is selected. Applying it raises an error box and leaves
    // the Spanish captions and Options.Language unchanged.
    ASSERT_TRUE(QFile::remove(folder.FilePath("galego.lng")));
    Click("BLanguageSet");
    EXPECT_EQ(boxes.Texts(), QStringList{"Error opening " + folder.FilePath("galego.lng")});
    EXPECT_EQ(caption(channels[0]), "Volumen uno");
    EXPECT_EQ(Options.Language, "espanol");
    ASSERT_TRUE(settings->SaveSettings());
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "language", ""), "espanol");

    // With nothing chosen there is nothing to apply.
    Control<QListWidget>("LBLanguages")->setCurrentItem(nullptr);
    // With no entry selected, the apply button is disabled.
    EXPECT_FALSE(Control<QPushButton>("BLanguageSet")->isEnabled());
}

TEST_F(SettingsCommandsTest, TheMuteBoxSilencesItsChannelAndGivesItsVolumeBack)
{
    // 440 Hz on channel 1 and 660 Hz on channel 2, 10 s each, so both are still playing throughout
    // the checks.
    channels[0]->AddItem(Tone("a.wav", 10, 440), true);
    channels[1]->AddItem(Tone("b.wav", 10, 660), true);
    channels[0]->Channel().PlayItem(0);
    channels[1]->Channel().PlayItem(0);
    Run(0.3);
    ASSERT_TRUE(Hears(440));
    ASSERT_TRUE(Hears(660));

    // CB1 mutes channel 1 alone. The second click unmutes it, and 440 Hz is heard again after 0.3
    // s.
    Click("CB1");
    Run(0.3);
    EXPECT_FALSE(Hears(440));
    EXPECT_TRUE(Hears(660)); // channel 2 plays on
    Click("CB1");
    Run(0.3);
    EXPECT_TRUE(Hears(440));

    // The hour signals' box reaches the clock.
    std::vector<bool> hourSignals;
    // Records each call; two clicks must give true, then false.
    program->Get().SetHourSignalsMuted = [&](bool muted) { hourSignals.push_back(muted); };
    Click("CBHourSignals");
    Click("CBHourSignals");
    EXPECT_EQ(hourSignals, (std::vector<bool>{true, false}));
}

TEST_F(SettingsCommandsTest, TheLogIsViewedInTheDesktopsViewerAndCleared)
{
    // At LogLevelComplex, WriteLogLine writes the line, and it shows in MemoLog.
    Log.Level = LogLevelComplex;
    WriteLogLine(LogEvents::ProgramSent(), "first line");
    ASSERT_FALSE(Control<QPlainTextEdit>("MemoLog")->toPlainText().isEmpty());

    {
        // The recording xdg-open receives the log's file name as its first argument.
        ScopedPath path;
        WriteRecordingScript(path.Folder() + "/xdg-open", folder.FilePath("viewed.txt"));
        Click("BViewLog");
        EXPECT_EQ(WaitForFile(folder.FilePath("viewed.txt")), Log.FileName.toUtf8() + "\n");
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // Clearing empties both MemoLog and the file on disk. A line written afterwards is the only
    // one, ending in CRLF.
    Click("BClearLog");
    EXPECT_TRUE(Control<QPlainTextEdit>("MemoLog")->toPlainText().isEmpty());
    QFile file(Log.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().isEmpty());
    WriteLogLine(LogEvents::ProgramSent(), "after clearing");
    file.seek(0);
    const QByteArray after = file.readAll();
    EXPECT_EQ(after.count('\n'), 1);
    EXPECT_TRUE(after.endsWith(" after clearing\r\n"));

    // Without a viewer the operator is told what is missing, over the settings window: the desktop's
    // opener, or the terminal its viewer of text files needs.
    ScopedPath path;
    // PATH is empty here, so no xdg-open is found. The box names the missing opener and is raised
    // over the settings window.
    Click("BViewLog");
    // The box arrives through the event loop, so the test waits for it.
    ASSERT_TRUE(RunEventsUntil([this] { return boxes.Texts().size() == 1; }));
    const QString cannot = "Error launching the external application\n\nThe log " + Log.FileName + " cannot be shown: ";
    EXPECT_EQ(boxes.Texts()[0], cannot + "the desktop's opener xdg-open is not installed.");
    EXPECT_EQ(boxes.Requests()[0].parent, settings.get());
    // This opener prints that a terminal command was not found and exits with 4. The box must name
    // that command.
    WriteFailingOpener(path.Folder(), "echo '/usr/bin/xdg-open: 811: x-terminal-emulator: not found' >&2\nexit 4\n");
    Click("BViewLog");
    ASSERT_TRUE(RunEventsUntil([this] { return boxes.Texts().size() == 2; }));
    EXPECT_EQ(boxes.Texts()[1], cannot + "this machine has no x-terminal-emulator.");
}

TEST_F(SettingsCommandsTest, ASkinIsLoadedOnlyWhenItIsAStyleSheet)
{
    // A valid style sheet. notes.skn is plain text and picture.skn is not text; both must be
    // refused.
    const QByteArray dark = "QWidget { background-color: #202020; color: #e0e0e0; }\n";
    folder.WriteFile("skins/dark.skn", dark);
    folder.WriteFile("skins/notes.skn", "Remember to buy coffee {");
    folder.WriteFile("skins/picture.skn", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // LoadSettings(true) reloads so the skin list includes the three files just written.
    settings->Settings().LoadSettings(true);
    Log.Level = LogLevelComplex;
    // Nothing is selected yet, so the load button is disabled.
    EXPECT_FALSE(Control<QPushButton>("BSkinLoad")->isEnabled());

    Select("LBSkin", "dark.skn");
    Click("BSkinLoad");
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(dark));
    EXPECT_EQ(Options.Skin, "dark.skn");
    // The log's last line must end with SkinLoaded's values and the skin's path.
    EXPECT_TRUE(Control<QPlainTextEdit>("MemoLog")->toPlainText().endsWith(LogEvents::SkinLoaded().ValuesText() + " "
                                                                           + folder.FilePath("skins/dark.skn")));

    // Each bad file raises one box, and the style sheet and Options.Skin stay those of dark.skn.
    for (const char* bad : {"notes.skn", "picture.skn"}) {
        boxes.Clear();
        Select("LBSkin", bad);
        Click("BSkinLoad");
        ASSERT_EQ(boxes.Texts().size(), 1) << bad;
        EXPECT_EQ(boxes.Texts()[0],
                  "Error loading the skin " + folder.FilePath(QString("skins/") + bad) + ": it is no style sheet");
        EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(dark)) << bad;
        EXPECT_EQ(Options.Skin, "dark.skn");
    }
    ASSERT_TRUE(settings->SaveSettings());
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "skin", ""), "dark.skn");

    // The list's first entry is the way back to the program's own look.
    auto* skins = Control<QListWidget>("LBSkin");
    // 4 entries: the way back to the program's own look, plus the three files.
    EXPECT_EQ(skins->count(), 4);
    skins->setCurrentRow(0);
    Click("BSkinLoad");
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_EQ(Options.Skin, "");
    ASSERT_TRUE(settings->SaveSettings());
    // The default "unchanged" makes a missing key fail; the saved value must be the empty string.
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "skin", "unchanged"), "");
    settings->Settings().LoadSettings(true);
    EXPECT_EQ(qApp->styleSheet(), QString()) << "no skin stays after a reload";
}

TEST_F(SettingsCommandsTest, LaunchersRunTheirProgramsAndAMissingOneCanBeReplaced)
{
    // From the settings: launcher 1 is captioned Jingles and launcher 2 is hidden. Launcher 3 has
    // no caption, so it shows its object name.
    EXPECT_EQ(Control<QPushButton>("BCmd1")->text(), "Jingles");
    EXPECT_FALSE(Control<QPushButton>("BCmd1")->isHidden());
    EXPECT_TRUE(Control<QPushButton>("BCmd2")->isHidden());
    EXPECT_EQ(Control<QPushButton>("BCmd3")->text(), "BCmd3");

    // A launcher runs its command line without a shell: the quoted argument stays one word.
    const QString script = folder.FilePath("launch me.sh");
    WriteRecordingScript(script, folder.FilePath("ran.txt"));
    // The script's path contains a space and is quoted. The second argument holds $HOME and a
    // semicolon, which a shell would expand or split, so the record shows it arrived as written.
    ASSERT_TRUE(settings->Settings().SetLauncherCommand(1, "\"" + script + "\" \"$HOME; rm -rf x\""));
    Click("BCmd1");
    EXPECT_EQ(WaitForFile(folder.FilePath("ran.txt")), "$HOME; rm -rf x\n");
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // A program that is not there: the operator is told and chooses another,
    // which is kept at once and runs.
    const QString other = folder.FilePath("other launcher.sh");
    WriteRecordingScript(other, folder.FilePath("other.txt"));
    chosenFile = other;
    // cmd3 cannot be found: one box, one file dialog, and the chosen program runs with no
    // argument, so its record is a bare newline. The new command is written to the settings file
    // at once, quoted.
    Click("BCmd3");
    EXPECT_EQ(boxes.Texts(), QStringList{"Error launching the external application"});
    EXPECT_EQ(fileFilters.size(), 1);
    EXPECT_EQ(WaitForFile(folder.FilePath("other.txt")), "\n");
    EXPECT_EQ(IniFile(IniFileName).ReadString("launchers", "cmd3", ""), "\"" + other + "\"");

    // Cancelling the choice leaves the launcher as it was.
    boxes.Clear();
    // An empty chosenFile is a cancelled choice, so launcher 2 keeps its old command in the file.
    chosenFile.clear();
    ASSERT_TRUE(settings->Settings().SetLauncherCommand(2, "/no/such/program"));
    Click("BCmd2");
    EXPECT_EQ(boxes.Texts(), QStringList{"Error launching the external application"});
    EXPECT_EQ(IniFile(IniFileName).ReadString("launchers", "cmd2", ""), "/no/such/program");
}

TEST_F(SettingsCommandsTest, TheVolumeAndBalanceLabelsCentreTheirBars)
{
    // Clicking the labels sets the volume to 50 and the balance to 0, and the save writes those
    // values.
    Control<QSlider>("TBMainVolumen")->setValue(80);
    Control<QSlider>("TBMainBalance")->setValue(-40);
    ClickLabel("LVolume");
    ClickLabel("LBalance");
    EXPECT_EQ(Control<QSlider>("TBMainVolumen")->value(), 50);
    EXPECT_EQ(Control<QSlider>("TBMainBalance")->value(), 0);
    ASSERT_TRUE(settings->SaveSettings());
    const IniFile saved(IniFileName);
    EXPECT_EQ(saved.ReadString("main", "Volume", ""), "50");
    EXPECT_EQ(saved.ReadString("main", "Balance", ""), "0");
}

TEST_F(SettingsCommandsTest, HomePageAndTheVolumeControlOpenOutsidePrograms)
{
    // The action goes through the recording OpenUrl; only the address's scheme is checked.
    Control<QAction>("MIHomePage")->trigger();
    ASSERT_EQ(openedAddresses.size(), 1);
    EXPECT_EQ(openedAddresses[0].scheme(), "https");
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // With PATH empty, the volume control cannot be launched, so an error box is raised.
    ScopedPath withoutVolumeControl;
    Click("LMDBWindowsMixer");
    EXPECT_EQ(boxes.Texts(), QStringList("Error launching the external application"));
}

// On a machine without a browser, "Home page" says what is missing, over the
// settings window, as "View log" does.
TEST_F(SettingsCommandsTest, HomePageWithoutABrowserSaysWhatIsMissing)
{
    // The desktop's opener is put back. The failing xdg-open reports two browsers not found and
    // exits with 3.
    program->Get().OpenUrl = desktopOpenUrl;
    ScopedPath path;
    WriteFailingOpener(path.Folder(),
                       "echo '/usr/bin/xdg-open: 882: x-www-browser: not found' >&2\n"
                       "echo '/usr/bin/xdg-open: 882: firefox: not found' >&2\n"
                       "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    Control<QAction>("MIHomePage")->trigger();
    // The box arrives through the event loop. It names both missing browsers from the opener's
    // complaints and is raised over the settings window.
    ASSERT_TRUE(RunEventsUntil([this] { return boxes.Texts().size() == 1; }));
    EXPECT_EQ(boxes.Texts()[0],
              "Error launching the external application\n\nThe home page https://zelmar.example.org/ "
              "cannot be opened: this machine has none of x-www-browser, firefox.");
    EXPECT_EQ(boxes.Requests()[0].parent, settings.get());
}

} // namespace
