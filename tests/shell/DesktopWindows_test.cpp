// The program's windows as an operator meets them on a real desktop: an X
// server of the test's own with a window manager (openbox), in the program's
// own look and in each skin it ships. The walk (tests/support/DesktopWalk)
// presses every control an operator can press in every window and follows
// whatever opens: each window, dialog, message box and menu must stand on top
// of the window it came from without another covering it (a modal box under
// a stay-on-top window leaves a program that looks frozen), lie on the
// screen, and show every caption and item text whole. The windows bar shows
// its hints without being clicked first, and every language fits every
// window at the window's own size in the first installation's layout. The
// screenshots of each look are kept in the folder the test names in its
// output.
//
// The test starts itself again once per look, on its virtual display (the
// test programs' own start is on the offscreen platform).

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "library/uFolders.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uMainZelmar.h"
#include "shell/uWindowsBar.h"
#include "tests/support/CaptionRoom.h"
#include "tests/support/DesktopWalk.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <iostream>

namespace {

// The screen of the operator: a full-HD desktop.
const QSize ScreenSize(1920, 1080);
// Set for the run of one look: "none" or the skin's file.
const char LookVariable[] = "ZELMAR_DESKTOP_LOOK";
const char ShotsVariable[] = "ZELMAR_DESKTOP_SHOTS";
const QStringList Looks = {QStringLiteral("none"), QStringLiteral("light.skn"), QStringLiteral("dark.skn")};
// How long a hint or a window may take to show on a busy machine.
constexpr int ShowLimitMs = 30000;
// The main window of a first installation's layout: the folders.
constexpr int FirstInstallMainWindow = 1;
// A port of the machine where nothing answers (the discard service):
// the time server and the weather source refuse at once.
constexpr int RefusingPort = 9;

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(file.filePath(), to + QLatin1Char('/') + file.fileName());
}

// The station as installed for the first time, in the look, with its devices
// silent, and its time server and weather source refusing at once, so their
// error boxes come up while the walk is in their windows.
void WriteStation(const TempProgramFolder& folder, const QString& skin)
{
    const QString program = qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR");
    for (const QString& language : LanguageNames)
        folder.CopyProgramDataFile(language + QStringLiteral(".lng"));
    for (const char* file : {"logo.bmp", "beeps6.wav", "libKeywatch.so"})
        QFile::copy(program + QLatin1Char('/') + QLatin1String(file), folder.FilePath(QString::fromLatin1(file)));
    CopyFolder(program + QStringLiteral("/skins"), folder.FilePath(QStringLiteral("skins")));
    CopyFolder(program + QStringLiteral("/plugins"), folder.FilePath(QStringLiteral("plugins")));
    startup::WriteSilentSettings(folder.Path());
    IniFile settings(folder.FilePath(QStringLiteral("Zelmarprof.ini")));
    settings.WriteString(QStringLiteral("main"), QStringLiteral("skin"), skin);
    settings.WriteString(QStringLiteral("sntp"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
    settings.WriteInteger(QStringLiteral("sntp"), QStringLiteral("port"), RefusingPort);
    settings.WriteInteger(QStringLiteral("sntp"), QStringLiteral("timeout"), 1);
    settings.WriteString(QStringLiteral("weather"), QStringLiteral("url"),
                         QStringLiteral("http://127.0.0.1:%1/").arg(RefusingPort));
    ASSERT_TRUE(settings.UpdateFile());
}

// The operator rests the mouse on a button of the windows bar while another
// window is the active one: the button's hint shows.
void CheckBarHints(DesktopWalk& walk)
{
    QWidget* bar = TheProgram().FWindowsBar;
    QWidget* other = TheProgram().FFolders;
    ASSERT_TRUE(bar && other);
    auto* button = bar->findChild<QToolButton*>(QStringLiteral("BFolders"));
    ASSERT_NE(button, nullptr);
    other->show();
    walk.Activate(other);
    walk.Desktop().MovePointer(button->mapToGlobal(button->rect().center()));
    if (!RunEventsUntil([] { return QToolTip::isVisible(); }, ShowLimitMs) || QToolTip::text() != button->toolTip())
        walk.Fault(nullptr, bar,
                   QStringLiteral("shows no hint over \"%1\" while %2 is the active window")
                       .arg(button->text(), DesktopWalk::Describe(other)));
    walk.Desktop().MovePointer(walk.Desktop().Screen().center());
    QToolTip::hideText();
}

// Every language on every window that translates its texts, at the window's
// own size in the first installation's layout (the walk may have cascaded
// them); a dialog is shown without its modality meanwhile.
void CheckLanguages(DesktopWalk& walk)
{
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    Options.MainWindow = FirstInstallMainWindow;
    TheProgram().FWindowsBar->SetBarPosition(BarEdge::Top);
    TheProgram().FWindowsBar->TileWindows();
    for (const QPointer<QWidget>& window : DesktopWalk::VisibleWindows())
        if (window)
            walk.WaitManaged(window);
    for (const QString& language : LanguageNames) {
        settings->ApplyLanguage(language);
        // Windows may go while others are shown (a box's own window).
        std::vector<QPointer<QWidget>> all;
        for (QWidget* w : QApplication::topLevelWidgets())
            all.emplace_back(w);
        for (const QPointer<QWidget>& window : all) {
            if (!window || window->windowType() == Qt::Popup || !window->findChild<TLanguage*>())
                continue;
            for (TLanguage* component : window->findChildren<TLanguage*>()) {
                component->SetLanguageFile(LanguageFilePath(language));
                component->Translate();
            }
            const bool shown = window->isVisible();
            const Qt::WindowModality modality = window->windowModality();
            if (!shown)
                window->setWindowModality(Qt::NonModal);
            window->show();
            const bool exposed = RunEventsUntil(
                [window] { return !window || (window->windowHandle() && window->windowHandle()->isExposed()); },
                ShowLimitMs);
            if (exposed && window)
                for (const QString& cut : CutTexts(window))
                    walk.Fault(nullptr, window, language + QStringLiteral(": ") + cut);
            if (window && !shown) {
                window->hide();
                window->setWindowModality(modality);
            }
        }
    }
    settings->ApplyLanguage(DefaultLanguage);
}

TEST(DesktopLook, EveryWindowDialogAndBoxOfTheLook)
{
    const QString look = qEnvironmentVariable(LookVariable);
    if (look.isEmpty())
        GTEST_SKIP() << "one look of the desktop check below, which starts it itself";
    const QString shots = qEnvironmentVariable(ShotsVariable);
    ASSERT_TRUE(QDir().mkpath(shots));

    TempProgramFolder folder;
    WriteStation(folder, look == Looks.first() ? QString() : look);
    // The machine as the operator's, with its desktop dialogs, but without a
    // mixer (its box is one of the walk's), a browser or file associations.
    startup::NoLinesMixer lines;
    Program machine = TheProgram();
    machine.LineMixer = &lines;
    machine.Mixers = nullptr;
    machine.RecordInput = [](int, bool) { return false; };
    machine.RegisterFileAssociations = [] {};
    // Without a browser, "Home page" says so in a box of the walk's.
    machine.OpenUrl = [](const QUrl&, const std::function<void(const QString&)>& failed) {
        failed(QStringLiteral("this machine has no x-www-browser"));
    };
    machine.ShiftSystemClock = nullptr;
    ScopedProgram program(machine);
    qputenv("ZELMAR_MIXER", "none");
    QApplication::setApplicationName(QStringLiteral("Zelmar Professional"));

    DesktopWalk walk(look, shots);
    ASSERT_TRUE(walk.Ready()) << "no window manager on " << qPrintable(qEnvironmentVariable("DISPLAY"));
    {
        ProgramWindows windows;
        // Boxes that come up late (a time server's or the weather's answer)
        // are followed wherever the walk is then; the start-up's own too.
        ASSERT_TRUE(walk.Watched([&] {
            windows.CreateWindows();
            if (!startup::SettingsLoaded())
                return false;
            walk.Run();
            CheckBarHints(walk);
            CheckLanguages(walk);
            return true;
        })) << "the settings never loaded";
    }
    CloseTestLog();
    std::cout << "[" << qPrintable(look) << "] " << walk.Shots() << " screenshots in " << qPrintable(shots) << "\n";
    EXPECT_TRUE(walk.Faults().isEmpty()) << qPrintable(walk.Faults().join(QLatin1Char('\n')));
}

// ---- The check: every look on a desktop of its own ------------------------------------------

TEST(DesktopWindows, EveryWindowDialogAndBoxStandsWholeOnTopOfItsWindowInEveryLook)
{
    if (!qEnvironmentVariableIsEmpty(LookVariable))
        GTEST_SKIP() << "the look's own run";
    for (const char* tool : {"Xvfb", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup-deps.sh installs it)";
    const QString shots = QStringLiteral(ZELMAR_DESKTOP_SHOTS_DIR);
    QDir(shots).removeRecursively();
    std::cout << "Screenshots of every look: " << qPrintable(shots) << "\n";

    for (const QString& look : Looks) {
        XvfbServer server(ScreenSize);
        ASSERT_TRUE(server.Started()) << "Xvfb did not start";
        WindowManager manager(server);
        ASSERT_TRUE(manager.Running()) << "openbox did not start";
        QProcess run;
        QProcessEnvironment environment = server.Environment();
        environment.insert(QString::fromLatin1(LookVariable), look);
        environment.insert(QString::fromLatin1(ShotsVariable),
                           shots + QLatin1Char('/') + QString(look).remove(QStringLiteral(".skn")));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DesktopLook.*")});
        ASSERT_TRUE(run.waitForStarted());
        run.waitForFinished(-1);
        const QByteArray output = run.readAll();
        std::cout << output.constData();
        EXPECT_TRUE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
            << "look " << qPrintable(look) << ": see its run's output above";
    }
}

} // namespace
