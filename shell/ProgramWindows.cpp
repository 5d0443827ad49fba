#include "shell/ProgramWindows.h"

#include "core/HandedOverFiles.h"
#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/audio/AudioEngine.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/SystemSourceLineMixer.h"
#include "core/uGeneralCommon.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "library/uCombinations.h"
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
#include "shell/SettingsSchema.h"
#include "shell/uMainZelmar.h"
#include "shell/uSplash.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

ProgramWindows::ProgramWindows() = default;

ProgramWindows::~ProgramWindows()
{
    TheProgram().ChannelWindows = {};
    TheProgram().ChannelPlayers = {};
    TheProgram().FMainZelmar = nullptr;
    TheProgram().FProgramationMain = nullptr;
    TheProgram().VisualWindow = nullptr;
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
    // Later windows may refer to earlier ones while they go.
    while (!windows_.empty())
        windows_.pop_back();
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

    // The login window's creation opens the day's log; until it exists, the
    // program body does.
    OpenLogWithoutLogin();
    InstallMachine();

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
    PlacePFLPlayer(Create<TFPFLPlayer>());
    PlaceEffects(Create<TFFX>());
    PlaceLineInDialog(Create<TFLineInEvent>());
    TheProgram().FProgramationInform = Create<TFProgramationInform>();
    TheProgram().VisualWindow = Create<TFVisualSonique>();
    PlaceStreamStatus(Create<TFNetRadio>());
    PlaceStreamDialog(Create<TFNetURLData>());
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

    FinishStartUp();
}

// The machine's own services, where the registry has none yet: a test that
// starts the program puts its fakes in first, and they stay.
void ProgramWindows::InstallMachine()
{
    Program& program = TheProgram();
    if (!program.LineMixer)
        program.LineMixer = &SystemSourceLineMixer::Shared();
    if (!program.RecordInput)
        program.RecordInput = [](int device, bool on) { return SetRecordInput(device, on); };
    if (!program.OpenOutputDevice)
        program.OpenOutputDevice = [](int slot, void* window) { return InitPlayerOutputDevice(slot, window); };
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
    TheProgram().AskLineInEvent = [lineIn](QWidget*) -> std::optional<QString> {
        if (const std::optional<TLineInEvent> event = lineIn->Ask())
            return event->ItemText;
        return std::nullopt;
    };
}

void ProgramWindows::PlaceStreamDialog(TFNetURLData* stream)
{
    TheProgram().AskURL = [stream](QWidget*) { return stream->Ask(); };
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
        return QString::number(window ? window->Player().Volume() : Options.Volume[PFLPlayer::Slot]);
    });
}

void ProgramWindows::PlaceEffects(TFFX* effects)
{
    TheProgram().ShowEffects = [effects](int channel) { effects->ShowForChannel(channel); };
    TheProgram().ApplyEffects = [effects] { effects->ApplyEffects(); };
}

// Stream entries play through the sound engine's stream start, reporting to the stream status window.
void ProgramWindows::PlaceStreamStatus(TFNetRadio* status)
{
    TheProgram().ShowStreamStatus = [status] {
        status->show();
        status->raise();
    };
    TheProgram().PlayURL = [](int slot, const QString& url, int dspHandle, int& lengthSeconds, QString& errorText) {
        return PlayURLWithStatus(slot, url, dspHandle, lengthSeconds, errorText);
    };
}

// The settings load lays the windows out and ends the start through the
// start-up, which holds the windows and the splash.
void ProgramWindows::SetUpSettingsWindow()
{
    SettingsStore::StartUpSteps steps;
    steps.layOutFirstInstall = [this] {
        TileChannelWindows();
        ShowScheduler();
    };
    steps.firstLoadDone = [this] { CloseSplash(); };
    TheProgram().FMainZelmar->Settings().SetStartUpSteps(std::move(steps));
}

// At a first installation nothing has a place yet and the windows bar, which
// would tile the windows, is not part of the program: the channel windows are
// shown side by side so the operator can reach them at once, below the
// settings window, which stays on top and would hide them. The settings
// window is still being shown here, so the tiling waits for its final size.
void ProgramWindows::TileChannelWindows()
{
    QWidget* settings = TheProgram().FMainZelmar;
    auto tile = [settings] {
        const int top = settings && settings->isVisible() ? settings->frameGeometry().bottom() + 1 : 0;
        int left = 0;
        for (ChannelWindow* w : TheProgram().ChannelWindows) {
            if (!w)
                continue;
            w->move(left, top);
            w->show();
            left += w->frameGeometry().width();
        }
    };
    if (!settings) {
        tile();
        return;
    }
    QTimer::singleShot(0, settings, tile);
}

// The scheduler sends programs once its window has been shown. At a first
// installation nothing has a saved place, and a window's saved visibility is on
// unless it was saved off.
void ProgramWindows::ShowScheduler()
{
    if (TFProgramationMain* scheduler = TheProgram().FProgramationMain)
        scheduler->show();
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
        WriteLogLine(LogEvents::FileHandedOver(), QStringLiteral("File handed over: ") + path);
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

void ProgramWindows::FinishStartUp()
{
    if (TFMainZelmar* settings = TheProgram().FMainZelmar) {
        // What the login does when nobody has to log in: show the settings
        // window, whose first show loads the settings and frees the splash.
        settings->show();
        return;
    }
    CloseSplash();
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
