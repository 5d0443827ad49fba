#pragma once

#include "core/TranslatedWindows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class AudioMixer;
class ChannelPlayer;
class ChannelWindow;
class QColor;
class QRandomGenerator;
class QUrl;
class QWidget;
class SourceLineMixer;
class TFAbout;
class TFClock;
class TFCombinations;
class TFDeviceInformation;
class TFFolders;
class TFFontsColorsChoose;
class TFLogo;
class TFMainZelmar;
class TFMessage;
class TFMixer;
class TFProgramationEditProgram;
class TFProgramationInform;
class TFProgramationMain;
class TFProgramationMsg;
class TFSearchFiles;
class TFSelectDevice;
class TFThemeInfo;
class TFVisualSonique;
class TFVoiceSetup;
class TFWeather;
class TFWindowsBar;
class TOFileData;
class SteadyClock;
class TimerSource;
class WallClock;
struct TStyleFont;
struct TTemaData;

// The one way a part of the program reaches the rest of the program and the
// machine: this registry, reached through TheProgram(). No part takes its
// timers, mixer or neighbours as constructor arguments, default links or
// globals of its own; it asks here.
//
// The start-up (shell/ProgramWindows.cpp) builds every part in the program's
// order, registers it here, and puts the machine's own services in (the ALSA
// mixer, the recording inputs, the output devices). A test builds the parts it
// needs over fakes and installs them with ScopedProgram, so nothing it runs
// reaches the real clock, mixer, devices or dialogs.
//
// The registry holds parts and services, not data. The program's named data
// records stay global records, as every part has always shared them: the
// options (Options), the player slots (Channels), the log (Log), the style
// fonts and colours, the device tables (RecordDevices, OutputDevices) and the
// play counter (PlayCounter).
//
// A window other parts call is registered under its instance name
// (FMainZelmar), so a reader finds it under the window's own name; the
// three channel windows are the exception, kept by number in ChannelWindows
// (FChannel1 is ChannelWindows[1]) because their callers pick them by number.
//
// Nothing here is owned. A null part is one that does not exist (yet): its
// callers leave the action out, as when its window is missing. A part in a
// lower layer than the caller (core < players < library < scheduler < shell)
// is reached by its class; a part above the caller is reached through a
// function member declared here, which the part's own layer fills.
//
// Thread: main thread only. Audio and worker threads reach the program through
// posted events that carry copies of their data.
struct Program {
    // ---- The machine ---------------------------------------------------------------------
    // The local date and time (the system clock unless a test moves its own).
    WallClock* Clock = nullptr;
    // The time that really passes (the machine's monotonic clock unless a test
    // moves its own), which no setting of the wall clock moves.
    SteadyClock* Steady = nullptr;
    // Timers of the event loop (a test fires its own).
    TimerSource* Timers = nullptr;
    // Shuffles and random picks (a test seeds its own).
    QRandomGenerator* Random = nullptr;
    // The cards' input lines (line and microphone); null switches nothing.
    SourceLineMixer* LineMixer = nullptr;
    // The cards' mixers (lines, volumes, mutes) of the mixer window, the device
    // report and the master volume; null: the machine has no mixer.
    AudioMixer* Mixers = nullptr;
    // Switches a recording device's microphone input (device number, on); true
    // when it could. Null switches nothing.
    std::function<bool(int device, bool on)> RecordInput;
    // Opens a player slot's output device for a window; false (after telling
    // the operator) when it cannot. Null opens nothing.
    std::function<bool(int slot, void* window)> OpenOutputDevice;

    // Dialogs of the desktop: several existing files, one existing file (the
    // dialog opening on initialFolder, the desktop's choice when empty), a line
    // of text (nothing when cancelled). A test gives the ones it uses; a null one
    // leaves its command out.
    std::function<QStringList(QWidget* parent, const QString& filter)> OpenFiles;
    std::function<QString(QWidget* parent, const QString& filter, const QString& initialFolder)> OpenFile;
    std::function<std::optional<QString>(QWidget* parent, const QString& caption, const QString& prompt)> InputText;
    // A password, its characters hidden (nothing when cancelled).
    std::function<std::optional<QString>(QWidget* parent, const QString& caption, const QString& prompt)> InputPassword;
    // Opens an address in the desktop's web browser, without waiting for it;
    // when nothing can open it, `failed` gets what was missing, in words an
    // operator can pass on.
    std::function<void(const QUrl& address, std::function<void(const QString& reason)> failed)> OpenUrl;
    // Makes the program the desktop's opener of the audio files it plays, in
    // the user's own folders; null registers nothing.
    std::function<void()> RegisterFileAssociations;
    // An existing folder, the dialog opening on initialFolder (empty when cancelled).
    std::function<QString(QWidget* parent, const QString& title, const QString& initialFolder)> SelectFolder;
    // Moves the machine's real-time clock by an offset in microseconds: 0 when
    // it was set, else the system's error number (EPERM without the privilege).
    // Called on a worker thread. Null sets nothing and reports EPERM.
    std::function<int(qint64 offsetMicroseconds)> ShiftSystemClock;
    // A file name to save to (empty when cancelled); an existing file is replaced only when the operator agrees.
    std::function<QString(QWidget* parent, const QString& filter, const QString& defaultSuffix)> SaveFile;
    // A font of the lists (face, size, style and text colour) and a colour; false when cancelled.
    std::function<bool(QWidget* parent, TStyleFont& font)> ChooseFont;
    std::function<bool(QWidget* parent, QColor& color)> ChooseColor;

    // ---- The program's parts -------------------------------------------------------------
    // The settings window.
    TFMainZelmar* FMainZelmar = nullptr;
    // The windows "Set language" translates at once, in their order.
    TranslatedWindows Languages;
    // The combinations window (its editor keeps the combinations for every part).
    TFCombinations* FCombinations = nullptr;
    // The file search and the file information windows.
    TFSearchFiles* FSearchFiles = nullptr;
    TFThemeInfo* FThemeInfo = nullptr;
    // The fonts and colours dialog, and the device selection, device information and mixer windows.
    TFFontsColorsChoose* FFontsColorsChoose = nullptr;
    TFSelectDevice* FSelectDevice = nullptr;
    TFDeviceInformation* FDeviceInformation = nullptr;
    TFMixer* FMixer = nullptr;
    // The scheduler window (with the scheduler it shows).
    TFProgramationMain* FProgramationMain = nullptr;
    // The scheduler's program editor, schedule report and warning box.
    TFProgramationEditProgram* FProgramationEditProgram = nullptr;
    TFProgramationInform* FProgramationInform = nullptr;
    TFProgramationMsg* FProgramationMsg = nullptr;
    // The folders window (the folder tabs, the jingles, the emergency key).
    TFFolders* FFolders = nullptr;
    // The progress window of the folder scans.
    TFMessage* FMessage = nullptr;
    // The windows bar: the screen edge, the arrangements, the user name.
    TFWindowsBar* FWindowsBar = nullptr;
    // The clock: the hour signals' mute.
    TFClock* FClock = nullptr;
    // The logo window: loads the logo picture the settings chose.
    TFLogo* FLogo = nullptr;
    // The hourly voice set-up, opened from the settings window.
    TFVoiceSetup* FVoiceSetup = nullptr;
    // The weather window, shown and hidden by the windows bar.
    TFWeather* FWeather = nullptr;
    // The about box, opened from the settings window's menu.
    TFAbout* FAbout = nullptr;
    // The three channels (index 1..3; 0 unused) and their windows.
    std::array<ChannelPlayer*, 4> ChannelPlayers{};
    std::array<ChannelWindow*, 4> ChannelWindows{};

    // The visualisation window: the channel it shows draws into it.
    TFVisualSonique* VisualWindow = nullptr;

    // A channel by its number 1..3; null when it does not exist.
    ChannelPlayer* Channel(int number) const;

    // ---- Calls into parts that lie above their callers ------------------------------------
    // The pre-listen player plays a file (kind 0) or an internet stream (kind 7).
    std::function<void(const QString& fileName, quint32 kind)> PFLPlay;
    // The pre-listen player re-opens its output device (after a change of device).
    std::function<void()> PFLInitOutputDevice;
    // The file information window, shown modally, for a file read without error.
    std::function<void(const TOFileData& file)> ShowThemeInfo;
    // Shows or hides the file search window (restored when minimised): the windows bar's button.
    std::function<void()> ToggleSearchWindow;
    // Shows the file search window in front, restored when minimised: the menus' "Search".
    std::function<void()> ShowSearchWindow;
    // The effects window for a channel.
    std::function<void(int channel)> ShowEffects;
    // Channel 1's stream started: the effects window applies its effects to it.
    std::function<void()> ApplyEffects;
    // A stream entry starts: the stream status window is shown.
    std::function<void()> ShowStreamStatus;
    // Starts a stream entry's address on a slot (ChannelPlayURL with the status
    // window's callbacks bound): its length in seconds and an error text come back.
    // False when it failed at once; otherwise `started` tells later, on the main
    // thread, whether the station answered (never for a start cancelled by a
    // later play, halt or stop on the slot).
    std::function<bool(int slot, const QString& url, int dspHandle, int& lengthSeconds, QString& errorText,
                       std::function<void(bool ok)> started)>
        PlayURL;
    // The line-in event dialog: the item string of the event, nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> AskLineInEvent;
    // The stream address dialog: the address and its length in seconds, nothing when cancelled.
    std::function<std::optional<std::pair<QString, int>>(QWidget* parent)> AskURL;
    // Combinations: whether a name exists, and adding one made of list entries.
    std::function<bool(const QString& name)> CombinationExists;
    std::function<void(const QString& name, const QList<TTemaData>& entries)> AddCombination;
    // The files and lengths of a combination by its name; false when there is none.
    std::function<bool(const QString& name, QStringList& files, QStringList& durations)> CombinationFiles;
    // The combinations' names and their places among all nodes of the tree (the program editor's chooser).
    std::function<void(QStringList& names, QStringList& indices)> ListCombinations;
    // A tren block of a channel (block 1..8): its caption and its files, in order.
    std::function<bool(int channel, int block, QString& caption, QStringList& files)> TrenBlock;
    // A jingle of the folders' jingle tab, picked in turn (counter, which the
    // pick moves on) or at random, from all its files or its selected ones;
    // null when the tab offers none. The folders keep the file.
    std::function<const TOFileData*(int& counter, bool random, bool fromSelected)> PickJingle;
    // The auto-programming weight of a folder tab (1..6) as the settings window shows it now.
    std::function<int(int tab)> AutoProgWeight;
    // The login window asks for another user (the windows bar's "Change user").
    std::function<void()> ChangeUser;
    // The user logged in; empty when nobody is.
    std::function<QString()> CurrentUserName;
    // The clock's hour signals muted or not (the settings window's mute group).
    std::function<void(bool muted)> SetHourSignalsMuted;
    // Makes a window the main one of the layout: 0 settings, 1 folders,
    // 2 combinations, 3 scheduler, 4..6 channels 1..3.
    std::function<void(int index)> SetAsMainWindow;
    // The windows bar's calls into the folders and the visualisation, which
    // the start-up fills as those windows join the program: every folder tab
    // rebuilt (FreeFolders, then LoadFolders), the active tab reloaded, the
    // auto-programming of a channel (a count of -1 is not used), the
    // visualisation window shown.
    std::function<void()> ReloadAllFolders;
    std::function<void()> ReloadActiveFolder;
    std::function<void(int channel, int everySongs, int everySeconds, bool random, bool fromSelected)> AutoProgram;
    std::function<void()> ShowVisualization;
};

// The program's registry. Its clock, timers and random generator start as the
// machine's, its dialogs as the desktop's once they are installed
// (core/widgets/DesktopDialogs); everything else starts empty, the machine's
// mixer, inputs and output devices too, until the start-up puts them in.
Program& TheProgram();

// Replaces the program's registry for a scope (a test, a rig) and puts the
// previous one back at its end. Members left unset in the replacement take the
// machine's clock, timers and random generator; dialogs, the mixer, the
// recording inputs and the output devices stay unset, so no test ever opens a
// dialog or touches a device it did not ask for.
class ScopedProgram {
public:
    explicit ScopedProgram(Program replacement);
    ~ScopedProgram();
    ScopedProgram(const ScopedProgram&) = delete;
    ScopedProgram& operator=(const ScopedProgram&) = delete;

    Program& Get() { return TheProgram(); }

private:
    Program previous_;
};
