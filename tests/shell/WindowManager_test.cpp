// The program's windows under a real window manager (openbox on an X server
// of the test's own), where it is the manager that shows what the operator
// meets: the boxes it draws on a window's frame, how it stacks the windows
// the program arranges or raises, where a window's first boxes open, which
// hints show over a window that is not the active one, and where the clock
// comes back after a restart.
//
// The test starts itself again on its display (the test programs' own start
// is on the offscreen platform); each case there starts the program's
// windows on a station of its own.

#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/WindowFrames.h"
#include "core/media/PlaylistItems.h"
#include "core/uLanguage.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "library/uFolders.h"
#include "players/ChannelWindow.h"
#include "players/uVisualSonique.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/ProgramWarning.h"
#include "scheduler/uProgramationMain.h"
#include "scheduler/uProgramationMsg.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uClock.h"
#include "shell/uMainZelmar.h"
#include "shell/uWindowsBar.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/DesktopWalk.h"
#include "tests/support/FileFaults.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WholeTitle.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <optional>

namespace {

// The screen of the operator: a full-HD desktop.
const QSize ScreenSize(1920, 1080);
// Set for the run on the display.
const char RunVariable[] = "ZELMAR_WINDOW_MANAGER_RUN";
// How long the window manager or a hint may take on a busy machine.
constexpr int LimitMs = 30000;
// A port of the machine where nothing answers (the discard service).
constexpr int RefusingPort = 9;

QWidget* TopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

template <typename W = QAbstractButton>
W* Control(QWidget* window, const char* name)
{
    return window ? window->findChild<W*>(QString::fromLatin1(name)) : nullptr;
}

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(file.filePath(), to + QLatin1Char('/') + file.fileName());
}

// A station of the test's own, as installed for the first time, with its
// devices silent and its time server, weather source and streaming server
// refusing at once.
class OnOpenbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(RunVariable))
            GTEST_SKIP() << "runs on the display the test below starts";
        ASSERT_TRUE(walk.Ready()) << "no window manager on " << qPrintable(qEnvironmentVariable("DISPLAY"));
        QDir().mkpath(folder.FilePath(QStringLiteral("shots")));
        const QString built = qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR");
        folder.CopyProgramDataFile(QStringLiteral("Zelmarprof.ini"));
        folder.CopyProgramDataFile(QStringLiteral("english.lng"));
        for (const char* file : {"logo.bmp", "beeps6.wav", "libKeywatch.so"})
            QFile::copy(built + QLatin1Char('/') + QLatin1String(file), folder.FilePath(QString::fromLatin1(file)));
        CopyFolder(built + QStringLiteral("/plugins"), folder.FilePath(QStringLiteral("plugins")));
        startup::WriteSilentSettings(folder.Path());
        IniFile settings(folder.FilePath(QStringLiteral("Zelmarprof.ini")));
        settings.WriteString(QStringLiteral("sntp"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
        settings.WriteInteger(QStringLiteral("sntp"), QStringLiteral("port"), RefusingPort);
        settings.WriteInteger(QStringLiteral("sntp"), QStringLiteral("timeout"), 1);
        settings.WriteString(QStringLiteral("weather"), QStringLiteral("url"),
                             QStringLiteral("http://127.0.0.1:%1/").arg(RefusingPort));
        ASSERT_TRUE(settings.UpdateFile());
        IniFile streaming(folder.FilePath(QStringLiteral("plugins/dsp_sc.ini")));
        streaming.WriteString(QStringLiteral("FPFLPlayer"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
        streaming.WriteInteger(QStringLiteral("FPFLPlayer"), QStringLiteral("port"), RefusingPort);
        ASSERT_TRUE(streaming.UpdateFile());

        Program machine = TheProgram();
        machine.LineMixer = &lines;
        machine.Mixers = nullptr;
        machine.RecordInput = [](int, bool) { return false; };
        machine.RegisterFileAssociations = [] {};
        machine.OpenUrl = nullptr;
        machine.ShiftSystemClock = nullptr;
        program.emplace(machine);
        qputenv("ZELMAR_MIXER", "none");
        QApplication::setApplicationName(QStringLiteral("Zelmar Professional"));
    }

    void TearDown() override
    {
        if (windows)
            End();
        program.reset();
        CloseTestLog();
        EXPECT_TRUE(walk.Faults().isEmpty()) << qPrintable(walk.Faults().join(QLatin1Char('\n')));
    }

    // The program starts on the station (again, after an end).
    void Start()
    {
        windows = std::make_unique<ProgramWindows>();
        windows->CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
        for (const QPointer<QWidget>& window : DesktopWalk::VisibleWindows())
            if (window)
                walk.WaitManaged(window);
    }

    // The program started with the shipped skins and every language in its folder.
    void StartWithEveryLookAndLanguage()
    {
        const QString built = qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR");
        CopyFolder(built + QStringLiteral("/skins"), folder.FilePath(QStringLiteral("skins")));
        for (const QString& language : LanguageNames)
            folder.CopyProgramDataFile(language + QStringLiteral(".lng"));
        MessageBoxRecorder startBoxes; // the machine's missing mixer
        Start();
    }

    // The program started, and a tone pre-listened until the window manager
    // shows the pre-listen window; that window, null when it never shows.
    QWidget* StartPreListening()
    {
        Start();
        if (!MakeTone(Tone(), 10))
            return nullptr;
        QWidget* pfl = TopLevel(QStringLiteral("FPFLPlayer"));
        if (!pfl)
            return nullptr;
        TheProgram().PFLPlay(Tone(), lkAudioFile);
        return walk.WaitManaged(pfl) ? pfl : nullptr;
    }
    QString Tone() const { return folder.FilePath(QStringLiteral("tone.wav")); }

    // The program ends as the operator ends it: its settings saved.
    void End()
    {
        ShutDownProgram();
        windows.reset();
    }

    // The windows stacked above the window that hide part of it.
    QStringList Covering(const QWidget* window) const
    {
        QStringList covering;
        const X11Desktop& desktop = walk.Desktop();
        const std::optional<QRect> frame = desktop.Frame(window->internalWinId());
        const std::vector<unsigned long> order = desktop.Stacking();
        auto at = std::find(order.begin(), order.end(), window->internalWinId());
        if (!frame || at == order.end())
            return {QStringLiteral("(not shown)")};
        for (++at; at != order.end(); ++at) {
            const std::optional<QRect> other = desktop.Frame(*at);
            if (!other || !other->intersects(*frame))
                continue;
            QString name = QStringLiteral("an outside window");
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->internalWinId() == *at)
                    name = DesktopWalk::Describe(w);
            covering << name;
        }
        return covering;
    }

    // The window stands whole above every other, once the window manager
    // has raised it (or its time is up: then what covers it is the fault).
    void ExpectUncovered(QWidget* window, const char* when)
    {
        ASSERT_TRUE(window);
        QStringList covering;
        RunEventsUntil(
            [&] {
                covering = window->isVisible() ? Covering(window) : QStringList(QStringLiteral("(hidden)"));
                return covering.isEmpty();
            },
            LimitMs);
        EXPECT_TRUE(covering.isEmpty()) << qPrintable(DesktopWalk::Describe(window)) << " " << when << " is covered by "
                                        << qPrintable(covering.join(QStringLiteral(", ")));
    }

    // What openbox lets the operator do with the window (its frame's boxes
    // follow): close it always, and none of the refused actions.
    void ExpectOffered(const QWidget* window, std::initializer_list<const char*> refused)
    {
        const QStringList actions = walk.Desktop().AllowedActions(window->internalWinId());
        const QString name = DesktopWalk::Describe(window);
        EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << qPrintable(name);
        for (const char* action : refused)
            EXPECT_FALSE(actions.contains(QString::fromLatin1(action))) << qPrintable(name) << " offers " << action;
    }

    void Click(const char* barButton)
    {
        QAbstractButton* button = Control(TheProgram().FWindowsBar, barButton);
        ASSERT_TRUE(button) << barButton;
        button->click();
    }

    TempProgramFolder folder;
    startup::NoLinesMixer lines;
    std::optional<ScopedProgram> program;
    // Its screenshots of the boxes it follows stay with the station.
    DesktopWalk walk{QStringLiteral("openbox"), folder.FilePath(QStringLiteral("shots"))};
    std::unique_ptr<ProgramWindows> windows;
};

// ---- Frames ----------------------------------------------------------------------------------------------------

// A pre-listen window the operator could minimise played on unseen, with no
// way to stop it from its window: it has a close box only. The login window,
// maximised, filled the screen on top of everything.
TEST_F(OnOpenbox, ThePreListenWindowOffersACloseBoxOnlyAndTheLoginWindowNoMaximise)
{
    MessageBoxRecorder boxes;
    QWidget* pfl = StartPreListening();
    ASSERT_TRUE(pfl);
    ExpectOffered(pfl, {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                        "_NET_WM_ACTION_FULLSCREEN"});

    TheProgram().ChangeUser();
    QWidget* login = windows->MainWindow();
    ASSERT_TRUE(walk.WaitManaged(login));
    ExpectOffered(login, {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"});
    login->hide();
}

// Every pre-listen start shows the window and raises it, whatever state it
// is in: minimised with the program, closed, or under another window.
TEST_F(OnOpenbox, EveryPreListenStartShowsAndRaisesItsWindow)
{
    MessageBoxRecorder boxes;
    QWidget* pfl = StartPreListening();
    ASSERT_TRUE(pfl);
    const QString tone = Tone();

    Click("BMinimize");
    QWidget* settings = TheProgram().FMainZelmar;
    ASSERT_TRUE(RunEventsUntil([&] { return !walk.Desktop().Viewable(settings->internalWinId()); }, LimitMs));
    TheProgram().PFLPlay(tone, lkAudioFile);
    ExpectUncovered(pfl, "after a start while the program was minimised");

    pfl->close();
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            const std::vector<unsigned long> managed = walk.Desktop().Stacking();
            return std::find(managed.begin(), managed.end(), pfl->internalWinId()) == managed.end();
        },
        LimitMs));
    TheProgram().PFLPlay(tone, lkAudioFile);
    ExpectUncovered(pfl, "after a start once it was closed");

    // The settings window, which stays on top, dragged over it.
    settings->setWindowState(settings->windowState() & ~Qt::WindowMinimized);
    settings->show();
    MoveFrameTo(settings, FrameTopLeft(pfl) - QPoint(40, 40));
    settings->raise();
    walk.WaitManaged(settings);
    TheProgram().PFLPlay(tone, lkAudioFile);
    ExpectUncovered(pfl, "after a start under the settings window");
}

// ---- Stacking ---------------------------------------------------------------------------------------------------

// A station's progress was hidden under the stay-on-top windows over the
// screen's centre: the status window comes up above them when a stream starts.
TEST_F(OnOpenbox, AStreamStartBringsItsStatusAboveTheStayOnTopWindows)
{
    MessageBoxRecorder boxes;
    Start();
    const QRect screen = walk.Desktop().Screen();
    QWidget* settings = TheProgram().FMainZelmar;
    settings->setGeometry(QRect(QPoint(), screen.size() * 3 / 4).translated(screen.width() / 8, screen.height() / 8));
    settings->show();
    TheProgram().ShowVisualization();
    QWidget* visual = TheProgram().VisualWindow;
    visual->move(screen.center() - visual->rect().center());
    ASSERT_TRUE(walk.WaitManaged(settings) && walk.WaitManaged(visual));
    visual->raise();
    QWidget* status = TopLevel(QStringLiteral("FNetRadio"));
    ASSERT_TRUE(status);

    ChannelWindow* channel = TheProgram().ChannelWindows[1];
    const int entry = channel->AddItem(QStringLiteral("[MUSICURL 60 http://127.0.0.1:%1/ ]").arg(RefusingPort), true);
    ASSERT_GE(entry, 0);
    channel->PlayItemNow(entry);
    ASSERT_TRUE(RunEventsUntil([status] { return status->isVisible(); }, LimitMs));
    ASSERT_TRUE(walk.WaitManaged(status));
    EXPECT_TRUE(status->frameGeometry().intersects(settings->frameGeometry()));
    ExpectUncovered(status, "when a channel's stream starts");

    // Covered again, and started again from the pre-listen player.
    settings->raise();
    visual->raise();
    TheProgram().PFLPlay(QStringLiteral("http://127.0.0.1:%1/").arg(RefusingPort), lkMusicURL);
    ExpectUncovered(status, "when a pre-listen stream starts");
}

// The pre-listen player's streaming window opened under the player.
TEST_F(OnOpenbox, ThePreListenStreamingWindowOpensWhereNothingCoversIt)
{
    IniFile settings(folder.FilePath(QStringLiteral("Zelmarprof.ini")));
    settings.WriteBool(QStringLiteral("PFL"), QStringLiteral("shoutcast"), true);
    ASSERT_TRUE(settings.UpdateFile());
    MessageBoxRecorder boxes;
    Start();
    const QString tone = folder.FilePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MakeTone(tone, 10));
    TheProgram().PFLPlay(tone, lkAudioFile);
    QWidget* stream = TopLevel(QStringLiteral("StreamWindow"));
    ASSERT_TRUE(stream);
    ASSERT_TRUE(RunEventsUntil([stream] { return stream->isVisible(); }, LimitMs));
    ASSERT_TRUE(walk.WaitManaged(stream));
    EXPECT_EQ(stream->windowTitle(), QStringLiteral("Streaming - Pre-listen"));
    ExpectUncovered(stream, "at the first pre-listen start");
    // A later start raises the player; its streaming window stays above it.
    QWidget* pfl = TopLevel(QStringLiteral("FPFLPlayer"));
    TheProgram().PFLPlay(tone, lkAudioFile);
    const QString streamName = DesktopWalk::Describe(stream);
    RunEventsUntil([&] { return Covering(pfl).isEmpty() || Covering(pfl) == QStringList(streamName); }, LimitMs);
    ExpectUncovered(stream, "after a later pre-listen start");
}

// "Cascade" left the channel windows under the settings window, which stays
// on top: each window of the cascade stands above the ones before it, so
// every title of the cascade shows.
TEST_F(OnOpenbox, CascadeStacksEachWindowAboveTheOnesBeforeIt)
{
    MessageBoxRecorder boxes;
    Start();
    Click("BWindowsOrganizationCascade");
    std::vector<QWidget*> cascade;
    for (PlacedWindow place : ArrangementOrder(Options.MainWindow)) {
        QWidget* window = TheProgram().FMainZelmar->Settings().PlacedWindowOf(place);
        ASSERT_TRUE(window && walk.WaitManaged(window));
        cascade.push_back(window);
    }
    // Down and right, step by step: the order the operator reads them in.
    std::sort(cascade.begin(), cascade.end(),
              [](const QWidget* a, const QWidget* b) { return a->frameGeometry().x() < b->frameGeometry().x(); });
    QStringList faults;
    RunEventsUntil(
        [&] {
            faults.clear();
            for (size_t k = 1; k < cascade.size(); ++k) {
                const QStringList covering = Covering(cascade[k]);
                for (size_t before = 0; before < k; ++before)
                    if (covering.contains(DesktopWalk::Describe(cascade[before])))
                        faults << DesktopWalk::Describe(cascade[k]) + QStringLiteral(" under ")
                                      + DesktopWalk::Describe(cascade[before]);
            }
            return faults.isEmpty();
        },
        LimitMs);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

// ---- Hints -------------------------------------------------------------------------------------------------------

// The folder tabs' hints (the JINGLES tab's) showed only once their window
// was active: every window's hints show as the windows bar's do, while
// another window is the active one.
TEST_F(OnOpenbox, HintsShowOverWindowsThatAreNotTheActiveOne)
{
    MessageBoxRecorder boxes;
    Start();
    const QString tone = folder.FilePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MakeTone(tone, 10));
    TheProgram().PFLPlay(tone, lkAudioFile);
    QWidget* folders = TheProgram().FFolders;
    auto* tabs = folders->findChild<QTabBar*>();
    ASSERT_TRUE(tabs && tabs->count() > 0);
    QWidget* pfl = TopLevel(QStringLiteral("FPFLPlayer"));
    QWidget* scheduler = TheProgram().FProgramationMain;
    QWidget* schedulerButton = Control(scheduler, "BNow");
    ASSERT_TRUE(pfl && schedulerButton);
    struct Hinted {
        QWidget* control;
        QRect area; // in the control
        QString hint;
    };
    const Hinted hinted[] = {
        {tabs, tabs->tabRect(0), tabs->tabToolTip(0)},
        {Control(pfl, "SBStop"), {}, QStringLiteral("Stop")},
        {schedulerButton, {}, schedulerButton->toolTip()},
    };
    QWidget* active = TheProgram().ChannelWindows[1];
    for (const Hinted& h : hinted) {
        ASSERT_TRUE(h.control && !h.hint.isEmpty());
        QWidget* window = h.control->window();
        window->raise();
        ASSERT_TRUE(walk.WaitManaged(window));
        walk.Activate(active);
        const QRect area = h.area.isNull() ? h.control->rect() : h.area;
        walk.Desktop().MovePointer(h.control->mapToGlobal(area.center()));
        EXPECT_TRUE(RunEventsUntil([&] { return QToolTip::isVisible() && QToolTip::text() == h.hint; }, LimitMs))
            << "no hint over " << qPrintable(DesktopWalk::Describe(window)) << " while "
            << qPrintable(DesktopWalk::Describe(QApplication::activeWindow())) << " is active";
        walk.Desktop().MovePointer(walk.Desktop().Screen().bottomRight());
        QToolTip::hideText();
    }
}

// ---- Places across a restart ------------------------------------------------------------------------------------

// The folded clock saved at the screen's bottom came back high, as tall as
// with its options open, over the combinations window; and that place was
// saved.
TEST_F(OnOpenbox, TheFoldedClockComesBackWhereItWasSaved)
{
    MessageBoxRecorder boxes;
    Start();
    QWidget* clock = TheProgram().FClock;
    clock->show();
    ASSERT_TRUE(walk.WaitManaged(clock));
    const QRect screen = walk.Desktop().Screen();
    const QPoint bottom(screen.width() / 2, screen.bottom() + 1 - clock->frameGeometry().height());
    MoveFrameTo(clock, bottom);
    ASSERT_TRUE(walk.WaitManaged(clock));
    const auto savedTop = [this] {
        return IniFile(folder.FilePath(QStringLiteral("Zelmarprof.ini")))
            .ReadInteger(QStringLiteral("Clock"), QStringLiteral("top"), -1);
    };
    End();
    ASSERT_EQ(savedTop(), bottom.y());

    Start();
    clock = TheProgram().FClock;
    ASSERT_TRUE(clock->isVisible());
    EXPECT_EQ(walk.Desktop().Frame(clock->internalWinId()).value_or(QRect()).topLeft(), bottom);
    End();
    EXPECT_EQ(savedTop(), bottom.y());
}

// ---- Boxes ------------------------------------------------------------------------------------------------------

// The weather window's first boxes opened at the screen's top-left corner,
// over the windows bar's buttons, instead of over the weather window: a host
// that is not found, and a field the source added. The walk follows each box
// and finds it where it opens (DesktopWalk).
TEST_F(OnOpenbox, TheWeathersFirstBoxesOpenOverTheWeatherWindow)
{
    // It answers from a thread of its own, at once, as a source on the
    // network does: before the window manager has shown the weather window.
    streamtest::CannedHttpServer source(
        "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
        "function makeWeatherObj() { this.swCity = \"Valencia\"; "
        "this.swColour = \"blue\"; }",
        false);
    for (const QString& url : {QStringLiteral("http://weather.invalid/?acid="), source.Url("/?acid=")}) {
        SCOPED_TRACE(url.toStdString());
        IniFile settings(folder.FilePath(QStringLiteral("Zelmarprof.ini")));
        settings.WriteString(QStringLiteral("weather"), QStringLiteral("url"), url);
        ASSERT_TRUE(settings.UpdateFile());
        {
            MessageBoxRecorder startBoxes; // the machine's missing mixer
            Start();
        }
        const int shots = walk.Shots();
        EXPECT_TRUE(walk.Watched([&] {
            Click("BWeather");
            return RunEventsUntil([&] { return walk.Shots() > shots; }, LimitMs);
        })) << "no box came";
        End();
    }
}

// Calls back as each dialog of the kind (a message box by default) is about to show.
template <typename Box = QMessageBox>
class BoxShowing : public QObject {
public:
    explicit BoxShowing(std::function<void(Box*)> showing) : showing_(std::move(showing))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BoxShowing() override { QCoreApplication::instance()->removeEventFilter(this); }
    BoxShowing(const BoxShowing&) = delete;
    BoxShowing& operator=(const BoxShowing&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<Box*>(watched); box && event->type() == QEvent::Show)
            showing_(box);
        return false;
    }

private:
    std::function<void(Box*)> showing_;
};

// The weather window's first answer came while the window manager was still
// putting the window on the screen: the window system may report the window
// anywhere until then, and the box went to the screen's corner now and then.
// A box asked for in its window's first moments opens once the window is
// shown, over it.
TEST_F(OnOpenbox, ABoxAskedForInItsWindowsFirstMomentsOpensOverIt)
{
    {
        MessageBoxRecorder startBoxes; // the machine's missing mixer
        Start();
    }
    for (int k = 0; k < 5; ++k) {
        // Shown as the weather window is at its first show: moved and grown as it shows.
        QWidget window(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
        window.setObjectName(QStringLiteral("Asking"));
        window.resize(300, 130);
        window.show();
        window.move(700, 400);
        window.resize(380, 240);
        bool windowShown = false;
        const BoxShowing<> showing([&](QMessageBox*) { windowShown = window.windowHandle()->isExposed(); });
        const int shots = walk.Shots();
        EXPECT_TRUE(walk.Watched([&] {
            // A text of its own each time: the walk checks each box once.
            ShowError(QStringLiteral("Host weather%1.example.org not found").arg(k), &window);
            return walk.Shots() > shots;
        }));
        EXPECT_TRUE(windowShown) << "the box opened before its window was on the screen";
    }
}

// ---- Titles -----------------------------------------------------------------------------------------------------

// The exit question's bar read "Zelm… ional": the box was as narrow as its
// text, and openbox's icon and three buttons left the title too little room.
// Each exit box shows its whole title on openbox's bar, in the program's own
// look and both skins, and in every language the one that lists the files
// not saved.
TEST_F(OnOpenbox, TheExitBoxesShowTheirWholeTitleInEveryLookAndLanguage)
{
    StartWithEveryLookAndLanguage();
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    const QImage title = WholeTitlePicture(walk, QApplication::applicationName());
    ASSERT_FALSE(title.isNull()) << "openbox never showed the title on a window of its own";

    // Each box, as it shows, is looked at on the screen and answered in turn.
    QString when;
    QList<QMessageBox::StandardButton> answers;
    const BoxShowing<> showing([&](QMessageBox* box) {
        const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        QTimer::singleShot(0, box, [&, box, answer] {
            if (!walk.WaitManaged(box) || !ShowsWholeTitle(walk, box, title))
                walk.Fault(settings, box, when + QStringLiteral(": openbox cuts the title on the box's bar"));
            box->button(answer)->click();
        });
    });
    for (const QString& skin : {QString(), QStringLiteral("light.skn"), QStringLiteral("dark.skn")}) {
        startup::LoadSkin(skin);
        const QString look = skin.isEmpty() ? QStringLiteral("own look") : skin;
        when = look + QStringLiteral(", the exit question");
        answers = {QMessageBox::No};
        EXPECT_FALSE(RequestProgramExit(settings));
        for (const QString& language : LanguageNames) {
            settings->ApplyLanguage(language);
            when = QStringLiteral("%1, %2, the files not saved").arg(look, language);
            answers = {QMessageBox::Yes, QMessageBox::No};
            const ScopedFileSizeLimit fullDisk(16);
            EXPECT_FALSE(RequestProgramExit(settings)) << qPrintable(when);
            EXPECT_TRUE(answers.isEmpty()) << qPrintable(when) << ": the files not saved were never asked about";
        }
        settings->ApplyLanguage(DefaultLanguage);
    }
}

// The scheduler's range dialog (its "..." button) was 200 pixels wide and
// openbox showed "Ir a un…ervalo", "Vés a … terval", "Aller … ériode"; its
// warning box, 227 pixels wide, "Zelmar … Warning" and "Zelmar P…l - Aviso".
// Each shows its whole title on openbox's bar, in the own look and both skins.
TEST_F(OnOpenbox, TheSchedulersRangeDialogAndWarningBoxShowTheirWholeTitle)
{
    StartWithEveryLookAndLanguage();
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    TFProgramationMain* scheduler = TheProgram().FProgramationMain;
    TFProgramationMsg* warning = TheProgram().FProgramationMsg;
    ASSERT_TRUE(scheduler && warning);
    scheduler->show();
    ASSERT_TRUE(walk.WaitManaged(scheduler));

    // The titles as openbox draws them whole, language by language.
    struct Titled {
        QString language;
        bool range; // else the warning box
        QImage whole;
    };
    QList<Titled> cases;
    for (const auto& [language, range] :
         {std::pair{"espanol", true}, std::pair{"catala", true}, std::pair{"francais", true},
          std::pair{"english", false}, std::pair{"espanol", false}}) {
        settings->ApplyLanguage(QString::fromLatin1(language));
        const QString title = range ? scheduler->DialogTexts().range
                                    : TitlePrefix + QStringLiteral(" - ")
                                          + warning->LangProgramationMsg()->MessageText(QStringLiteral("Warning"));
        cases.append({QString::fromLatin1(language), range, WholeTitlePicture(walk, title)});
        ASSERT_FALSE(cases.last().whole.isNull()) << "openbox never showed " << qPrintable(title);
    }

    QString when;
    QImage whole;
    const BoxShowing<QDialog> showing([&](QDialog* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            if (!walk.WaitManaged(dialog) || !ShowsWholeTitle(walk, dialog, whole))
                walk.Fault(scheduler, dialog, when + QStringLiteral(": openbox cuts the title on the dialog's bar"));
            dialog->reject();
        });
    });
    const Appointment news = NewAppointment(QDateTime(QDate(2026, 12, 14), QTime(10, 30)),
                                            QDateTime(QDate(2026, 12, 14), QTime(11, 0)), QStringLiteral("News"));
    for (const QString& skin : {QString(), QStringLiteral("light.skn"), QStringLiteral("dark.skn")}) {
        startup::LoadSkin(skin);
        for (const Titled& c : std::as_const(cases)) {
            settings->ApplyLanguage(c.language);
            when = QStringLiteral("%1, %2, %3")
                       .arg(skin.isEmpty() ? QStringLiteral("own look") : skin, c.language,
                            c.range ? QStringLiteral("the range dialog") : QStringLiteral("the warning box"));
            whole = c.whole;
            if (c.range) {
                scheduler->BGTClick();
                continue;
            }
            const QStringList lines = ProgramWarningTexts(news, scheduler->locale());
            warning->SetWarningTexts(lines[0], lines[1], lines[2], lines[3]);
            warning->show();
            if (!walk.WaitManaged(warning) || !ShowsWholeTitle(walk, warning, whole))
                walk.Fault(scheduler, warning, when + QStringLiteral(": openbox cuts the title on the box's bar"));
            warning->BOkClick();
        }
    }
    settings->ApplyLanguage(DefaultLanguage);
}

// ---- A small screen ----------------------------------------------------------------------------------------------

// The cases of the station on the small screen of the check below.
class OnASmallOpenbox : public OnOpenbox {};

// The least size a layout gives a control, as Qt's layouts reckon it: its
// own minimum size where it sets one, else its minimum size hint (its size
// hint where its policy lets it not shrink), nothing where its policy
// ignores its hints.
QSize LayoutMinimum(const QWidget* control)
{
    const QSizePolicy policy = control->sizePolicy();
    const QSize hint = control->sizeHint();
    const QSize least = control->minimumSizeHint();
    const auto along = [](QSizePolicy::Policy p, int hinted, int leastHinted, int set) {
        if (set > 0)
            return set;
        if (p == QSizePolicy::Ignored)
            return 0;
        return (p & QSizePolicy::ShrinkFlag) ? leastHinted : std::max(hinted, leastHinted);
    };
    return QSize(along(policy.horizontalPolicy(), hint.width(), least.width(), control->minimumWidth()),
                 along(policy.verticalPolicy(), hint.height(), least.height(), control->minimumHeight()))
        .boundedTo(control->maximumSize());
}

// The faults of a window's controls as it draws them now: a control over
// another, out of the window, or smaller than its layout's least size for
// it. The controls are the window's smallest shown widgets, those that hold
// no shown widget of their own.
QStringList OverprintedControls(QWidget* window)
{
    std::vector<std::pair<QString, QRect>> controls;
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const auto shown = [window](const QWidget* c) { return !c->isWindow() && c->isVisibleTo(window); };
        const QList<QWidget*> inside = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (!shown(w) || std::any_of(inside.begin(), inside.end(), shown))
            continue;
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        const QRect place(w->mapTo(window, QPoint()), w->size());
        if (!window->rect().contains(place))
            faults << name + QStringLiteral(" out of the window");
        const QSize least = LayoutMinimum(w);
        if (w->width() < least.width() || w->height() < least.height())
            faults << QStringLiteral("%1 squeezed to %2x%3 of %4x%5")
                          .arg(name)
                          .arg(w->width())
                          .arg(w->height())
                          .arg(least.width())
                          .arg(least.height());
        for (const auto& [other, otherPlace] : controls)
            if (place.intersects(otherPlace))
                faults << name + QStringLiteral(" over ") + other;
        controls.emplace_back(name, place);
    }
    return faults;
}

// A channel window smaller than its layout needs or off the screen, and its
// overprinted controls.
QStringList ChannelWindowFaults(QWidget* window, const X11Desktop& desktop)
{
    QStringList faults = OverprintedControls(window);
    const QSize least = window->layout()->minimumSize();
    if (window->width() < least.width() || window->height() < least.height())
        faults << QStringLiteral("the window is %1x%2, its layout needs %3x%4")
                      .arg(window->width())
                      .arg(window->height())
                      .arg(least.width())
                      .arg(least.height());
    const std::optional<QRect> frame = desktop.Frame(window->internalWinId());
    if (!frame || !desktop.Screen().contains(*frame))
        faults << QStringLiteral("its frame is not on the screen: %1,%2 %3x%4")
                      .arg(frame ? frame->x() : -1)
                      .arg(frame ? frame->y() : -1)
                      .arg(frame ? frame->width() : -1)
                      .arg(frame ? frame->height() : -1);
    return faults;
}

// "Tile" on a 1000 x 760 screen made each channel window 248 x 221: its
// buttons and times overprinted each other ("File Label Line M3U URL" ran
// together, the countdown read "0:0("). In every look and in the languages
// with the longest captions, each channel window keeps the least size of its
// layout, on the screen, with every control whole and apart.
TEST_F(OnASmallOpenbox, TileLeavesEveryChannelWindowUsable)
{
    const QString built = qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR");
    CopyFolder(built + QStringLiteral("/skins"), folder.FilePath(QStringLiteral("skins")));
    const QStringList languages{QStringLiteral("espanol"), QStringLiteral("catala"), QStringLiteral("francais"),
                                DefaultLanguage};
    for (const QString& language : languages)
        folder.CopyProgramDataFile(language + QStringLiteral(".lng"));
    {
        MessageBoxRecorder startBoxes; // the machine's missing mixer
        Start();
    }
    ASSERT_EQ(walk.Desktop().Screen().size(), QSize(1000, 760));
    for (const QString& skin : {QString(), QStringLiteral("light.skn"), QStringLiteral("dark.skn")}) {
        startup::LoadSkin(skin);
        for (const QString& language : languages) {
            const QString when = (skin.isEmpty() ? QStringLiteral("own look") : skin) + QStringLiteral(", ") + language;
            TheProgram().FMainZelmar->ApplyLanguage(language);
            Click("BWindowsOrganizationTile");
            for (int channel = 1; channel <= 3; ++channel)
                ASSERT_TRUE(walk.WaitManaged(TheProgram().ChannelWindows[size_t(channel)])) << channel;
            QStringList faults;
            RunEventsUntil(
                [&] {
                    faults.clear();
                    for (int channel = 1; channel <= 3; ++channel)
                        for (const QString& fault :
                             ChannelWindowFaults(TheProgram().ChannelWindows[size_t(channel)], walk.Desktop()))
                            faults << QStringLiteral("channel %1: %2").arg(channel).arg(fault);
                    return faults.isEmpty();
                },
                LimitMs);
            // One look and language that fails says it all.
            ASSERT_TRUE(faults.isEmpty()) << qPrintable(when) << ": " << qPrintable(faults.join(QStringLiteral("; ")));
        }
    }
    startup::LoadSkin(QString());
    TheProgram().FMainZelmar->ApplyLanguage(DefaultLanguage);
}

// ---- The check: the cases above on a desktop of their own -------------------------------------------------------

// Runs the cases of the filter on a desktop of their own, with a screen of the size.
void RunOnOpenbox(const QSize& screen, const QString& filter)
{
    if (!qEnvironmentVariableIsEmpty(RunVariable))
        GTEST_SKIP() << "the run on the display";
    if (const QString tool = MissingDesktopTool(); !tool.isEmpty())
        GTEST_SKIP() << qPrintable(tool) << " is not installed (scripts/setup-deps.sh installs it)";
    QProcessEnvironment additions;
    additions.insert(QString::fromLatin1(RunVariable), QStringLiteral("1"));
    const QString failure = RunOnOwnDesktop(screen, filter, additions);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
}

} // namespace

TEST(WindowManager, TheProgramsWindowsAsOpenboxShowsThem)
{
    RunOnOpenbox(ScreenSize, QStringLiteral("OnOpenbox.*"));
}

// The operator's small screen, where "Tile" has less room than the channel
// windows need.
TEST(WindowManager, TheChannelWindowsOnASmallScreen)
{
    RunOnOpenbox(QSize(1000, 760), QStringLiteral("OnASmallOpenbox.*"));
}
