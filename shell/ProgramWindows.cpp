#include "shell/ProgramWindows.h"

#include "core/HandedOverFiles.h"
#include "core/LogEvents.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/SystemClock.h"
#include "core/WindowFrames.h"
#include "core/audio/AlsaAudioMixer.h"
#include "core/audio/AudioEngine.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/SystemSourceLineMixer.h"
#include "core/uGeneralCommon.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "core/widgets/DialogOwner.h"
#include "library/UThemeInfo.h"
#include "library/uCombinations.h"
#include "library/uFSearchFiles.h"
#include "library/uFolders.h"
#include "library/uMessage.h"
#include "players/uChannel1.h"
#include "players/uChannel2.h"
#include "players/uChannel3.h"
#include "players/uFX.h"
#include "players/uLineInEvent.h"
#include "players/uNetRadio.h"
#include "players/uNetURLData.h"
#include "players/uPFLPlayer.h"
#include "players/uVisualSonique.h"
#include "scheduler/uProgramationEditProgram.h"
#include "scheduler/uProgramationInform.h"
#include "scheduler/uProgramationMain.h"
#include "scheduler/uProgramationMsg.h"
#include "shell/DesktopAssociations.h"
#include "shell/SettingsSchema.h"
#include "shell/SkinStyle.h"
#include "shell/uAbout.h"
#include "shell/uClock.h"
#include "shell/uDDE.h"
#include "shell/uDevicesInfo.h"
#include "shell/uFontsColorsChoose.h"
#include "shell/uLogo.h"
#include "shell/uMainZelmar.h"
#include "shell/uMixer.h"
#include "shell/uSelectDevice.h"
#include "shell/uSplash.h"
#include "shell/uUserPassword.h"
#include "shell/uVoiceSetup.h"
#include "shell/uWeather.h"
#include "shell/uWindowsBar.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

ProgramWindows::ProgramWindows() = default;

ProgramWindows::~ProgramWindows()
{
    TheProgram().ChannelWindows = {};
    TheProgram().ChannelPlayers = {};
    TheProgram().FMainZelmar = nullptr;
    TheProgram().ChangeUser = nullptr;
    TheProgram().CurrentUserName = nullptr;
    TheProgram().FWindowsBar = nullptr;
    TheProgram().FClock = nullptr;
    TheProgram().FLogo = nullptr;
    TheProgram().FAbout = nullptr;
    TheProgram().FVoiceSetup = nullptr;
    TheProgram().FWeather = nullptr;
    TheProgram().FSearchFiles = nullptr;
    TheProgram().FFontsColorsChoose = nullptr;
    TheProgram().FSelectDevice = nullptr;
    TheProgram().FDeviceInformation = nullptr;
    TheProgram().FMixer = nullptr;
    TheProgram().FThemeInfo = nullptr;
    TheProgram().ShowThemeInfo = nullptr;
    TheProgram().ToggleSearchWindow = nullptr;
    TheProgram().ShowSearchWindow = nullptr;
    TheProgram().FProgramationMain = nullptr;
    TheProgram().VisualWindow = nullptr;
    TheProgram().ShowVisualization = nullptr;
    TheProgram().PFLPlay = nullptr;
    TheProgram().PFLInitOutputDevice = nullptr;
    TheProgram().ShowEffects = nullptr;
    TheProgram().ApplyEffects = nullptr;
    TheProgram().ShowStreamStatus = nullptr;
    TheProgram().PlayURL = nullptr;
    TheProgram().FProgramationEditProgram = nullptr;
    TheProgram().FProgramationInform = nullptr;
    TheProgram().FProgramationMsg = nullptr;
    TheProgram().AskLineInEvent = nullptr;
    TheProgram().AskURL = nullptr;
    TheProgram().TrenBlock = nullptr;
    ForgetCombinations();
    TheProgram().FFolders = nullptr;
    TheProgram().FMessage = nullptr;
    TheProgram().PickJingle = nullptr;
    TheProgram().AutoProgWeight = nullptr;
    TheProgram().ReloadAllFolders = nullptr;
    TheProgram().ReloadActiveFolder = nullptr;
    TheProgram().AutoProgram = nullptr;
    TheProgram().SetHourSignalsMuted = nullptr;
    // Later windows may refer to earlier ones while they go.
    while (!windows_.empty())
        windows_.pop_back();
    if (machineMixers_ && TheProgram().Mixers == machineMixers_.get())
        TheProgram().Mixers = nullptr;
}

void ProgramWindows::ShowSplash()
{
    splash_ = std::make_unique<TFSplash>();
    splash_->ShowSplash();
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
    // FMyAbout. Each is created here with Create<TF..>() in that order and
    // registered in the program's registry under its instance name (the
    // channel windows by number); creating a window only builds it, its first
    // show does the expensive set-up.

    InstallMachine();
    SkinStyle::UseOwnPalette();
    // Its creation sets up the paths, the users file, the day's log and the
    // file associations.
    login_ = Create<TFUserPassword>();
    TheProgram().ChangeUser = [login = login_] { login->ShowChangeUser(); };
    TheProgram().CurrentUserName = [login = login_] { return login->CurrentUserName(); };

    TheProgram().FMainZelmar = Create<TFMainZelmar>();
    SetUpSettingsWindow();
    TheProgram().SetAsMainWindow = [](int index) {
        if (TFMainZelmar* settings = TheProgram().FMainZelmar)
            settings->SetAsMainWindow(index);
    };
    PlaceChannel(Create<TFChannel1>(), PlacedWindow::Channel1);
    // A channel's tren blocks live with its window; block drops find them here.
    TheProgram().TrenBlock = ChannelTrenBlock;
    PlaceCombinations(Create<TFCombinations>());
    TheProgram().FSearchFiles = Create<TFSearchFiles>();
    TheProgram().FFontsColorsChoose = Create<TFFontsColorsChoose>();
    TheProgram().FWindowsBar = Create<TFWindowsBar>();
    TheProgram().FSelectDevice = Create<TFSelectDevice>();
    TFPFLPlayer* pfl = Create<TFPFLPlayer>();
    PlacePFLPlayer(pfl);
    TheProgram().FDeviceInformation = Create<TFDeviceInformation>();
    TheProgram().FMixer = Create<TFMixer>();
    PlaceEffects(Create<TFFX>());
    PlaceLineInDialog(Create<TFLineInEvent>());
    TheProgram().FProgramationInform = Create<TFProgramationInform>();
    TheProgram().VisualWindow = Create<TFVisualSonique>();
    TheProgram().ShowVisualization = [] {
        if (QWidget* visual = TheProgram().VisualWindow) {
            visual->show();
            RestoreIfMinimized(visual);
        }
    };
    TheProgram().FWeather = Create<TFWeather>();
    PlaceStreamStatus(Create<TFNetRadio>(), pfl);
    PlaceStreamDialog(Create<TFNetURLData>());
    TheProgram().FVoiceSetup = Create<TFVoiceSetup>();
    // The windows up to the voice set-up come before this call.
    TheProgram().FCombinations->SetRunMode(0);
    // Channels 2 and 3 come after the windows between them in the order above.
    PlaceChannel(Create<TFChannel2>(), PlacedWindow::Channel2);
    PlaceChannel(Create<TFChannel3>(), PlacedWindow::Channel3);
    TheProgram().FProgramationMain = Create<TFProgramationMain>();
    if (TFMainZelmar* settings = TheProgram().FMainZelmar)
        settings->Settings().SetPlacedWindow(PlacedWindow::ProgramationMain, TheProgram().FProgramationMain);
    TheProgram().FProgramationEditProgram = Create<TFProgramationEditProgram>();
    TheProgram().FProgramationMsg = Create<TFProgramationMsg>();
    PlaceFolders(Create<TFFolders>());
    TheProgram().FAbout = Create<TFAbout>();
    TheProgram().FLogo = Place(Create<TFLogo>(), PlacedWindow::Logo);
    TheProgram().FClock = Place(Create<TFClock>(), PlacedWindow::Clock);
    TheProgram().SetHourSignalsMuted = [](bool muted) {
        if (TFClock* clock = TheProgram().FClock)
            clock->SetHourSignalsMuted(muted);
    };
    TheProgram().FThemeInfo = Create<TFThemeInfo>();
    LinkLibraryWindows();
    TheProgram().FMessage = Create<TFMessage>();
    TheProgram().FAbout->SetCreditsBox(Create<TFMyAbout>());

    FinishStartUp();
}

// The machine's own services, where the registry has none yet: a test that
// starts the program puts its fakes in first, and they stay. The machine's
// mixers are left out when the environment asks for none (ZELMAR_MIXER=none:
// a program that must leave the machine's volumes alone).
void ProgramWindows::InstallMachine()
{
    Program& program = TheProgram();
    if (!program.Mixers && qEnvironmentVariable("ZELMAR_MIXER") != QLatin1String("none")) {
        machineMixers_ = std::make_unique<AlsaAudioMixer>();
        program.Mixers = machineMixers_.get();
    }
    if (!program.LineMixer)
        program.LineMixer = &SystemSourceLineMixer::Shared();
    if (!program.RecordInput)
        program.RecordInput = [](int device, bool on) { return SetRecordInput(device, on); };
    if (!program.OpenOutputDevice)
        program.OpenOutputDevice = [](int slot, void* window) { return InitPlayerOutputDevice(slot, window); };
    if (!program.RegisterFileAssociations)
        program.RegisterFileAssociations = RegisterFileAssociationsInBackground;
    if (!program.ShiftSystemClock)
        program.ShiftSystemClock = ShiftRealTimeClock;
}

// The channel and its window join the registry; the settings keep the
// window's place and visibility, and save its knob as the channel's volume.
void ProgramWindows::PlaceChannel(ChannelWindow* channel, PlacedWindow place)
{
    const int number = channel->ChannelNumber();
    TheProgram().ChannelWindows[number] = channel;
    TheProgram().ChannelPlayers[number] = &channel->Channel();
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    if (!settings)
        return;
    settings->Settings().SetPlacedWindow(place, channel);
    const QPointer<ChannelWindow> window(channel);
    settings->Settings().SetWindowValueSource(SettingsSources::ChannelVolume(number), [window, number] {
        return QString::number(window ? window->VolumePosition() : Options.Volume[number]);
    });
}

// The line-in and stream dialogs make the items the channels' "Line" and
// "URL" commands and the program editor add.
void ProgramWindows::PlaceLineInDialog(TFLineInEvent* lineIn)
{
    TheProgram().AskLineInEvent = [lineIn](QWidget* parent) -> std::optional<QString> {
        if (const std::optional<TLineInEvent> event = lineIn->Ask(parent))
            return event->ItemText;
        return std::nullopt;
    };
}

void ProgramWindows::PlaceStreamDialog(TFNetURLData* stream)
{
    TheProgram().AskURL = [stream](QWidget* parent) { return stream->Ask(parent); };
}

// The combinations window keeps the combinations for the whole program: the
// channels resolve combination items and save their lists through it, the
// program editor lists them. Its place is kept with the other large windows.
void ProgramWindows::PlaceCombinations(TFCombinations* window)
{
    Program& program = TheProgram();
    program.FCombinations = window;
    CombinationsEditor* editor = &window->Editor();
    program.CombinationExists = [editor](const QString& name) { return editor->CombinationExists(name); };
    program.AddCombination = [editor](const QString& name, const QList<TTemaData>& entries) {
        editor->AddCombination(name, entries);
    };
    program.CombinationFiles = [editor](const QString& name, QStringList& files, QStringList& durations) {
        return editor->GetCombinationFiles(name, files, durations);
    };
    program.ListCombinations = [editor](QStringList& names, QStringList& indices) {
        editor->ListCombinations(names, indices);
    };
    if (TFMainZelmar* settings = program.FMainZelmar)
        settings->Settings().SetPlacedWindow(PlacedWindow::Combinations, window);
}

void ProgramWindows::ForgetCombinations()
{
    Program& program = TheProgram();
    program.FCombinations = nullptr;
    program.CombinationExists = nullptr;
    program.AddCombination = nullptr;
    program.CombinationFiles = nullptr;
    program.ListCombinations = nullptr;
}

// Items go to the pre-listen player; the settings save its volume bar as the PFL volume.
void ProgramWindows::PlacePFLPlayer(TFPFLPlayer* pfl)
{
    TheProgram().PFLPlay = [pfl](const QString& fileName, quint32 kind) { pfl->Play(fileName, kind); };
    TheProgram().PFLInitOutputDevice = [pfl] { pfl->InitOutputDevice(); };
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    if (!settings)
        return;
    const QPointer<TFPFLPlayer> window(pfl);
    settings->Settings().SetWindowValueSource(SettingsSources::ChannelVolume(PFLPlayer::Slot), [window] {
        return QString::number(window ? window->VolumePosition() : Options.Volume[PFLPlayer::Slot]);
    });
}

void ProgramWindows::PlaceEffects(TFFX* effects)
{
    TheProgram().ShowEffects = [effects](int channel) { effects->ShowForChannel(channel); };
    TheProgram().ApplyEffects = [effects] { effects->ApplyEffects(); };
}

// Stream entries play through the sound engine's stream start, reporting to
// the stream status window, which comes up in front of every window whatever
// became of it. It stands clear of the pre-listen player, which would hide it
// while a station is pre-listened.
void ProgramWindows::PlaceStreamStatus(TFNetRadio* status, const TFPFLPlayer* pfl)
{
    TheProgram().ShowStreamStatus = [status, pfl = QPointer<const TFPFLPlayer>(pfl)] {
        status->setWindowState(status->windowState() & ~Qt::WindowMinimized);
        status->show();
        KeepClearOf(status, pfl);
        status->raise();
    };
    TheProgram().PlayURL = [](int slot, const QString& url, int dspHandle, int& lengthSeconds, QString& errorText,
                              std::function<void(bool ok)> started) {
        return PlayURLWithStatus(slot, url, dspHandle, lengthSeconds, errorText,
                                 [started = std::move(started)](bool ok, int, const QString&) {
                                     if (started)
                                         started(ok);
                                 });
    };
}

// The folders are the channels' jingle source and keep their place in the
// settings; the auto-programming takes the weights the settings window shows.
void ProgramWindows::PlaceFolders(TFFolders* folders)
{
    TheProgram().FFolders = folders;
    TheProgram().PickJingle = [](int& counter, bool random, bool fromSelected) -> const TOFileData* {
        TFFolders* jingleSource = TheProgram().FFolders;
        return jingleSource ? jingleSource->PickJingle(counter, random, fromSelected) : nullptr;
    };
    TheProgram().AutoProgWeight = [](int tab) {
        TFMainZelmar* settings = TheProgram().FMainZelmar;
        return settings ? settings->Settings().ShownValue(SettingsRows::FirstAutoProgWeight + tab - 1)
                        : Options.AutoProgWeight[tab];
    };
    // The windows bar's folder commands.
    TheProgram().ReloadAllFolders = [] {
        if (TFFolders* all = TheProgram().FFolders)
            all->ReloadAllFolders();
    };
    TheProgram().ReloadActiveFolder = [] {
        if (TFFolders* all = TheProgram().FFolders)
            all->ReloadActiveFolder();
    };
    TheProgram().AutoProgram = [](int channel, int everySongs, int everySeconds, bool random, bool fromSelected) {
        if (TFFolders* all = TheProgram().FFolders)
            all->AutoProgram(channel, everySongs, everySeconds, random, fromSelected);
    };
    if (TFMainZelmar* settings = TheProgram().FMainZelmar)
        settings->Settings().SetPlacedWindow(PlacedWindow::Folders, folders);
}

// The settings load lays the windows out and ends the start through the
// start-up, which holds the windows and the splash.
void ProgramWindows::SetUpSettingsWindow()
{
    SettingsStore::StartUpSteps steps;
    steps.firstLoadDone = [this] {
        CloseSplash();
        ReportUnansweredSoundSystems(TheProgram().FMainZelmar);
    };
    TheProgram().FMainZelmar->Settings().SetStartUpSteps(std::move(steps));
}

void ProgramWindows::CloseSplash()
{
    if (!splash_)
        return;
    splash_->hide();
    splash_.reset();
}

QWidget* ProgramWindows::MainWindow() const
{
    return login_;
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
        LogHandOver(path);
        ChannelOneHandOvers()->Add(path);
    }
    RaiseMainWindow();
}

// Files queued from the desktop are only appended to channel 1's list; the
// program stays where it is on the screen.
void ProgramWindows::ReceiveMacros(const QString& macros)
{
    for (const QString& path : FilesOfMacros(macros))
        ReceiveQueuedFile(path);
}

void ProgramWindows::ReceiveQueuedFile(const QString& path)
{
    LogHandOver(path);
    ChannelOneHandOvers()->Enqueue(path);
}

void ProgramWindows::LogHandOver(const QString& path)
{
    WriteLogLine(LogEvents::FileHandedOver(), QStringLiteral("File handed over: ") + path);
}

// The file search and the file information window serve the channels, and
// the settings keep the search's start folder.
void ProgramWindows::LinkLibraryWindows()
{
    Program& program = TheProgram();
    program.ToggleSearchWindow = [] {
        if (TFSearchFiles* search = TheProgram().FSearchFiles)
            search->ToggleVisible();
    };
    program.ShowSearchWindow = [] {
        if (TFSearchFiles* search = TheProgram().FSearchFiles)
            search->ShowInFront();
    };
    program.ShowThemeInfo = [](const TOFileData& file) {
        TFThemeInfo* information = TheProgram().FThemeInfo;
        if (!information)
            return;
        information->ShowFileInfo(file);
        // The window that asked is the one the operator works in.
        ExecOver(information, nullptr);
    };
    if (TFMainZelmar* settings = program.FMainZelmar)
        settings->Settings().SetWindowValueSource(SettingsSources::SearchInitialPath, [] {
            TFSearchFiles* search = TheProgram().FSearchFiles;
            return search ? search->GetInitialPath() : Options.LastSearchDir;
        });
}

// The login window is the first the operator sees; its first show offers the
// login, or goes on to the settings window when nobody has to log in.
void ProgramWindows::FinishStartUp()
{
    if (login_)
        login_->show();
    else
        CloseSplash();
}
