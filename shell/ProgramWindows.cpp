#include "shell/ProgramWindows.h"

#include "core/HandedOverFiles.h"
#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/audio/AlsaAudioMixer.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/uGeneralCommon.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "library/UThemeInfo.h"
#include "library/uFSearchFiles.h"
#include "players/uChannel1.h"
#include "players/uChannel2.h"
#include "players/uChannel3.h"
#include "shell/SettingsSchema.h"
#include "shell/uDevicesInfo.h"
#include "shell/uFontsColorsChoose.h"
#include "shell/uMainZelmar.h"
#include "shell/uMixer.h"
#include "shell/uSelectDevice.h"
#include "shell/uSplash.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The settings keep a channel window's place and visibility, and save its
// knob as the channel's volume.
void PlaceChannel(ChannelWindow* channel, PlacedWindow place)
{
    const int slot = channel->ChannelNumber();
    TheProgram().ChannelWindows[slot] = channel;
    TheProgram().ChannelPlayers[slot] = &channel->Channel();
    if (!FMainZelmar)
        return;
    FMainZelmar->Settings().SetPlacedWindow(place, channel);
    const int number = channel->ChannelNumber();
    const QPointer<ChannelWindow> window(channel);
    FMainZelmar->Settings().SetWindowValueSource(SettingsSources::ChannelVolume(number), [window, number] {
        return QString::number(window ? window->VolumePosition() : Options.Volume[number]);
    });
}

} // namespace

ProgramWindows::ProgramWindows() = default;

ProgramWindows::~ProgramWindows()
{
    TheProgram().ChannelWindows = {};
    TheProgram().ChannelPlayers = {};
    TheProgram().ShowThemeInfo = nullptr;
    TheProgram().ToggleSearchWindow = nullptr;
    // Later windows may refer to earlier ones while they go.
    while (!windows_.empty())
        windows_.pop_back();
    if (machineMixers_ && TheProgram().Mixers == machineMixers_.get())
        TheProgram().Mixers = nullptr;
}

void ProgramWindows::CreateWindows()
{
    // The order is fixed: FUserPassword (login; becomes the main window),
    // FMainZelmar, FChannel1, FCombinations, FSearchFiles, FFontsColorsChoose,
    // FWindowsBar, FSelectDevice, FPFLPlayer, FDeviceInformation, FMixer, FFX,
    // FLineInEvent, FProgramationInform, FVisualSonique, FWeather, FNetRadio,
    // FNetURLData, FVoiceSetup, then FCombinations->SetRunMode(0), then
    // FChannel2, FChannel3, FProgramationMain, FProgramationEditProgram,
    // FProgramationMsg, FFolders, FAbout, FLogo, FClock, FThemeInfo, FMessage,
    // FMyAbout. Each is created here with Create(F..) in that order; creating a
    // window only builds it, its first show does the expensive set-up.

    // The login window's creation opens the day's log; until it exists, the
    // program body does.
    OpenLogWithoutLogin();
    OpenMachineMixers();

    Create(FMainZelmar);
    // Stream entries play through the sound library's stream start; the
    // stream status window and its callbacks join in when that window exists.
    TheProgram().PlayURL = [](int slot, const QString& url, int dspHandle, int& length, QString& errorText) {
        return ChannelPlayURL(slot, url, dspHandle, length, errorText, nullptr, nullptr, nullptr);
    };
    TheProgram().SetAsMainWindow = [](int index) {
        if (FMainZelmar)
            FMainZelmar->SetAsMainWindow(index);
    };
    PlaceChannel(Create(FChannel1), PlacedWindow::Channel1);
    Create(FSearchFiles);
    Create(FFontsColorsChoose);
    Create(FSelectDevice);
    Create(FDeviceInformation);
    Create(FMixer);
    PlaceChannel(Create(FChannel2), PlacedWindow::Channel2);
    PlaceChannel(Create(FChannel3), PlacedWindow::Channel3);
    Create(FThemeInfo);
    LinkLibraryWindows();

    FinishStartUp();
}

QWidget* ProgramWindows::MainWindow() const
{
    if (!windows_.empty())
        return windows_.front().get();
    return standIn_.get();
}

void ProgramWindows::RaiseMainWindow()
{
    // The login window hides after the login; the front window is then the
    // first visible one.
    QWidget* target = nullptr;
    for (const auto& window : windows_) {
        if (window->isVisible()) {
            target = window.get();
            break;
        }
    }
    if (!target)
        target = MainWindow();
    if (!target)
        return;
    RestoreIfMinimized(target);
    target->raise();
    target->activateWindow();
}

void ProgramWindows::ReceiveHandOver(const QString& path)
{
    if (!path.isEmpty()) {
        WriteLogLine(LogLevelSimple, 0, -1, -1, -1, QStringLiteral("File handed over: ") + path);
        ChannelOneHandOvers()->Add(path);
    }
    RaiseMainWindow();
}

void ProgramWindows::OpenLogWithoutLogin()
{
    SetDefaultPaths();
    QString error;
    if (!StartLog(&error))
        ShowError(error);
    // The first settings load sets the level; until it exists, the settings
    // file's level is taken here so that the log records the day from the start.
    const IniFile settings(IniFileName);
    Log.Level = settings.ReadInteger(QStringLiteral("log"), QStringLiteral("level"), LogLevelSimple);
}

// The mixer window, the device report and the master volume work on the
// machine's mixers unless the registry holds others (a test's) or the
// environment asks for none (ZELMAR_MIXER=none: a program that must leave the
// machine's volumes alone).
void ProgramWindows::OpenMachineMixers()
{
    if (TheProgram().Mixers || qEnvironmentVariable("ZELMAR_MIXER") == QLatin1String("none"))
        return;
    machineMixers_ = std::make_unique<AlsaAudioMixer>();
    TheProgram().Mixers = machineMixers_.get();
}

// The file search and the file information window serve the channels, and
// the settings keep the search's start folder.
void ProgramWindows::LinkLibraryWindows()
{
    TheProgram().ToggleSearchWindow = [] {
        if (FSearchFiles)
            FSearchFiles->ToggleVisible();
    };
    TheProgram().ShowThemeInfo = [](const TOFileData& file) {
        if (!FThemeInfo)
            return;
        FThemeInfo->ShowFileInfo(file);
        FThemeInfo->exec();
    };
    if (FMainZelmar)
        FMainZelmar->Settings().SetWindowValueSource(SettingsSources::SearchInitialPath, [] {
            return FSearchFiles ? FSearchFiles->GetInitialPath() : Options.LastSearchDir;
        });
}

void ProgramWindows::FinishStartUp()
{
    if (FMainZelmar) {
        // What the login does when nobody has to log in: show the settings
        // window, whose first show loads the settings and frees the splash.
        FMainZelmar->show();
        return;
    }
    delete FSplash;
    FSplash = nullptr;
    if (!windows_.empty())
        return;
    // With no window of the program to show, a plain window with the title
    // keeps the program visible; closing it ends the program.
    standIn_ = std::make_unique<QWidget>();
    standIn_->setObjectName(QStringLiteral("StandInMainWindow"));
    standIn_->setWindowTitle(QApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(standIn_.get());
    auto* title = new QLabel(QApplication::applicationDisplayName(), standIn_.get());
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    standIn_->resize(360, 120);
    standIn_->show();
}
