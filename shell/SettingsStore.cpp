#include "shell/SettingsStore.h"

#include "core/FailedSaves.h"
#include "core/IniFile.h"
#include "core/LogCategories.h"
#include "core/LogEvents.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/RegularFile.h"
#include "core/TextFiles.h"
#include "core/audio/AudioEngine.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/uGeneralCommon.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "core/uZelmarGeneral.h"
#include "library/uCombinations.h"
#include "library/uFolders.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uWindowsBar.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cstdlib>
#include <exception>

namespace {

const QString NetAgentName = QStringLiteral("Zelmar");
const QString ProgramTitle = QStringLiteral("Zelmar Professional");
const QString SkinMask = QStringLiteral("*.skn");
// A settings file that is no text is moved aside under this suffix, so the
// next save writes a whole file and the operator still has the old bytes.
const QString NotTextSuffix = QStringLiteral(".bad");

constexpr int FolderWindowIndex = 1;
constexpr int ModeMoveOnly = 0;
constexpr int ModePlaceAndSize = 1;
// The section that keeps the settings window's place and size.
constexpr const char* MainWindowSection = "main";

bool HasSavedSize(const IniFile& ini, const char* section)
{
    const QString name = QString::fromLatin1(section);
    return ini.ValueExists(name, QStringLiteral("width")) && ini.ValueExists(name, QStringLiteral("height"));
}

struct WindowPlace {
    PlacedWindow window;
    const char* section;
    int mode;
};

// The order in which the load puts the windows back in place.
const WindowPlace RestoreOrder[] = {
    {PlacedWindow::Clock, "Clock", ModeMoveOnly},
    {PlacedWindow::Logo, "Logo", ModeMoveOnly},
    {PlacedWindow::MainZelmar, MainWindowSection, ModePlaceAndSize},
    {PlacedWindow::Channel1, "channel1", ModePlaceAndSize},
    {PlacedWindow::Channel2, "channel2", ModePlaceAndSize},
    {PlacedWindow::Channel3, "channel3", ModePlaceAndSize},
    {PlacedWindow::Folders, "folders", ModePlaceAndSize},
    {PlacedWindow::Combinations, "combinations", ModePlaceAndSize},
    {PlacedWindow::ProgramationMain, "programation", ModePlaceAndSize},
};

// The order in which the save writes them ("Main" is the section "main").
const WindowPlace SaveOrder[] = {
    {PlacedWindow::MainZelmar, "Main", ModePlaceAndSize},
    {PlacedWindow::Clock, "Clock", ModeMoveOnly},
    {PlacedWindow::Logo, "Logo", ModeMoveOnly},
    {PlacedWindow::Channel1, "channel1", ModePlaceAndSize},
    {PlacedWindow::Channel2, "channel2", ModePlaceAndSize},
    {PlacedWindow::Channel3, "channel3", ModePlaceAndSize},
    {PlacedWindow::ProgramationMain, "programation", ModePlaceAndSize},
    {PlacedWindow::Combinations, "combinations", ModePlaceAndSize},
    {PlacedWindow::Folders, "folders", ModePlaceAndSize},
};

// Moves the file to the first free name "<file>.bad", "<file>.bad2", ... and
// returns that name; empty when it could not be moved.
QString MoveAside(const QString& fileName)
{
    constexpr int MaxTries = 1000;
    for (int n = 1; n <= MaxTries; ++n) {
        const QString aside = fileName + NotTextSuffix + (n == 1 ? QString() : QString::number(n));
        // rename() never replaces an existing file.
        if (QFile::rename(fileName, aside))
            return aside;
        if (!QFileInfo::exists(aside))
            return QString(); // the file itself cannot be moved
    }
    return QString();
}

} // namespace

SettingsStore::SettingsStore(SettingsView* view)
    : view_(view ? view : &noView_), halt_([] { std::exit(EXIT_FAILURE); }), sound_(TheSoundLibrary())
{}

SettingsStore::SoundLibraryStart SettingsStore::TheSoundLibrary()
{
    return {CheckBassVersion, [] {
                ConfigureBass();
                InitRecordDevices(RecordDevices);
                InitOutputDevices(OutputDevices);
            }};
}

// The order of these steps is the order the program has always started in:
// later steps rely on what earlier ones set (the devices on the options, the
// window layout on the players, the language on every window being there).
SettingsStore::LoadResult SettingsStore::LoadSettings(bool reload)
{
    // A change of user must not lose what the previous user set in this run.
    if (reload)
        SaveSettings();
    OpenSettingsFile();
    ReadRows(SettingsRows::LogLevel, SettingsRows::LogLevel);
    view_->ShowLogLevel(Log.Level);
    ReadStyles();
    CombinationsFileName = AppFolder() + QStringLiteral("combinations.dat");
    Options.NetAgent = NetAgentName;
    ReadRows(SettingsRows::FirstMainKey, SettingsRows::LastMainKey);
    SetFixedOptions();
    ReadRows(SettingsRows::FirstOption, SettingsRows::LastOption);
    ReadRows(SettingsRows::SntpMaxOffset, SettingsRows::SntpMaxOffset);
    Options.BeepWaveFile = AppFolder() + QStringLiteral("beeps6.wav");
    if (!CheckSoundLibrary()) {
        halted_ = true;
        halt_();
        return LoadResult::Halted;
    }
    if (!reload)
        OpenPlayers();
    view_->AttachLogMemo();
    ReadRows(SettingsRows::FirstVoiceHour, SettingsRows::LastVoiceHour);
    view_->ShowFirstPages();
    FillSkins();
    BringIntoControlRanges();
    view_->ShowOptions();
    TitlePrefix = ProgramTitle;
    view_->ShowTitleAndPlayers(TitlePrefix);
    LoadLaunchers();
    LayOutWindows();
    ShowMasterVolume();
    view_->ShowReadHoursOClock(Options.VoiceReadHourOClock);
    if (!reload)
        FinishFirstLoad();
    if (TFWindowsBar* bar = TheProgram().FWindowsBar)
        bar->ShowUserName();
    loaded_ = true;
    return LoadResult::Loaded;
}

// A settings file that cannot be read stays as it is and is never saved over:
// the operator's settings may still be in it. One that is no text is moved
// aside (never over an earlier one), so the next save writes a whole file.
void SettingsStore::OpenSettingsFile()
{
    saveRefused_ = false;
    QFile file;
    switch (OpenRegularFile(IniFileName, file)) {
    case RegularFileOpen::Missing:
        break;
    case RegularFileOpen::Refused:
        RefuseSaving(QString());
        break;
    case RegularFileOpen::Opened:
        if (!IsBinaryData(file.readAll()))
            break;
        file.close();
        if (const QString aside = MoveAside(IniFileName); !aside.isEmpty()) {
            qCWarning(LogSettings) << "the settings file" << IniFileName << "is no text; set aside as" << aside;
            ShowMessage(QStringLiteral("Error opening ") + IniFileName
                            + QStringLiteral(": it is no text file and was moved to ") + aside,
                        dialogParent_);
        } else {
            RefuseSaving(QStringLiteral(": it is no text file"));
        }
        break;
    }
    SettingsIni = std::make_unique<IniFile>(IniFileName);
    if (SettingsIni->ReadFailed() && !saveRefused_)
        RefuseSaving(QString());
}

void SettingsStore::RefuseSaving(const QString& reason)
{
    saveRefused_ = true;
    qCWarning(LogSettings) << "the settings file" << IniFileName << "cannot be read; it is not saved over" << reason;
    ShowMessage(QStringLiteral("Error opening ") + IniFileName + reason
                    + QStringLiteral(". The settings will not be saved over this file."),
                dialogParent_);
}

void SettingsStore::ReadRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const SettingsKey* key = FindSettingsKey(row);
        if (key && !key->firstLoadOnly)
            ReadSettingsKey(*SettingsIni, *key);
    }
}

void SettingsStore::ReadStyles()
{
    CreateStyleFonts();
    ReadStyleFonts(*SettingsIni);
    ReadStyleColors(*SettingsIni);
}

void SettingsStore::SetFixedOptions()
{
    Options.DrawRowLines = true;
    Options.DrawMarginLine = true;
    Options.UseThemeTags = false;
    Options.ShowExtensions = true;
}

bool SettingsStore::CheckSoundLibrary()
{
    if (sound_.checkVersion())
        return true;
    ShowBassError(QStringLiteral("Right media DLLs was not loaded"));
    return false;
}

// The players start without streams; each takes the device its settings name.
void SettingsStore::OpenPlayers()
{
    for (int p = FirstSlot; p <= LastSlot; ++p)
        Channels[p].Clear();
    for (int row = SettingsRows::FirstDevice; row <= SettingsRows::LastDevice; ++row)
        ReadSettingsKey(*SettingsIni, *FindSettingsKey(row));
    sound_.configureAndListDevices();
}

void SettingsStore::FillSkins()
{
    SkinsFolder = AppFolder() + QStringLiteral("skins/");
    skinNames_.clear();
    ListFolderFiles(SkinsFolder, SkinMask, skinNames_);
    view_->ShowSkins(skinNames_);
    skin_.SetFileName(SkinsFolder + Options.Skin);
    if (!skin_.Active())
        skin_.Activate();
}

// The controls of the settings window take only values in their ranges. Where
// a control's change handler stores its value back, the option is corrected;
// elsewhere only the control (and so the save) holds the corrected value.
void SettingsStore::BringIntoControlRanges()
{
    for (const SettingsKey& key : SettingsSchema()) {
        if (!key.range || !key.IsInteger())
            continue;
        int& value = *std::get<int*>(key.target);
        if (key.range->storesBack)
            value = key.range->Clamp(value);
        else
            shownValues_[key.row] = key.range->Clamp(value);
    }
}

void SettingsStore::LayOutWindows()
{
    ReadRows(SettingsRows::WindowsBarPosition, SettingsRows::WindowsBarPosition);
    if (!Options.FirstInstall) {
        RestoreWindowPositions();
        return;
    }
    Options.MainWindow = FolderWindowIndex;
    PlaceWindowsBar(BarArrangement::Tile);
}

// The bar goes to the edge the settings keep and then arranges the windows:
// tiled at a first installation, left where the settings put them otherwise.
void SettingsStore::PlaceWindowsBar(int arrangement)
{
    TFWindowsBar* bar = TheProgram().FWindowsBar;
    if (!bar)
        return;
    bar->SetArrangement(arrangement);
    bar->SetBarPosition(WindowsBarEdge);
    bar->show();
}

// The master-volume component belongs to the settings window, which sets it
// and shows it in its bars.
void SettingsStore::ShowMasterVolume()
{
    view_->ShowMasterVolume(ShownValue(SettingsRows::MasterVolume), ShownValue(SettingsRows::MasterBalance));
}

void SettingsStore::FinishFirstLoad()
{
    if (startUp_.firstLoadDone)
        startUp_.firstLoadDone();
    if (view_->ApplyLanguage(Options.Language))
        languageInUse_ = Options.Language;
    // A size of the settings window's own comes back with its place; without
    // one (and without the first installation's tiling) the window opens at
    // a size for its pages, now that they hold the language's texts.
    if (!Options.FirstInstall && !HasSavedSize(*SettingsIni, MainWindowSection))
        view_->ShowPagesWhole();
    // Needs: the "set as main window" menu item (SC_SETMAINWINDOW).
    // Files queued from the desktop before this load wait in channel 1's
    // hand-over list, which the channel takes from now on.
}

void SettingsStore::LoadLaunchers()
{
    launchers_ = ReadLaunchers(*SettingsIni);
    view_->ShowLaunchers(launchers_);
}

bool SettingsStore::SetLauncherCommand(int n, const QString& command)
{
    if (n < 1 || n > LauncherCount || !SettingsIni)
        return false;
    launchers_[size_t(n)].command = command;
    WriteLauncherCommand(*SettingsIni, n, command);
    return WriteFile();
}

bool SettingsStore::LoadSkin(const QString& skinName)
{
    if (skinName.isEmpty()) {
        skin_.Remove();
        Options.Skin.clear();
        return true;
    }
    const QString fileName = SkinsFolder + skinName;
    QString error;
    if (!skin_.Load(fileName, &error)) {
        ShowError(QStringLiteral("Error loading the skin ") + fileName + QStringLiteral(": ") + error, dialogParent_);
        return false;
    }
    Options.Skin = skinName;
    WriteLogLine(LogEvents::SkinLoaded(), fileName);
    return true;
}

void SettingsStore::RestoreWindowPositions()
{
    for (const WindowPlace& place : RestoreOrder)
        if (QWidget* w = PlacedWindowOf(place.window))
            LoadFormPosition(place.mode, *SettingsIni, w, QString::fromLatin1(place.section));
    PlaceWindowsBar(BarArrangement::None);
}

void SettingsStore::SaveWindowPositions()
{
    if (const TFWindowsBar* bar = TheProgram().FWindowsBar)
        WindowsBarEdge = bar->GetBarPosition();
    const SettingsKey* bar = FindSettingsKey(SettingsRows::WindowsBarPosition);
    WriteSettingsText(*SettingsIni, *bar, SavedText(*bar));
    for (const WindowPlace& place : SaveOrder)
        if (QWidget* w = PlacedWindowOf(place.window))
            SaveFormPosition(*SettingsIni, w, QString::fromLatin1(place.section));
}

bool SettingsStore::SaveSettings()
{
    if (!loaded_ || halted_ || !SettingsIni)
        return true;
    if (saveRefused_) {
        ReportFailedSave(SettingsIni->FileName(),
                         QStringLiteral("the file could not be read, so it is not written over"), dialogParent_);
        return false;
    }
    const bool combinationsSaved = SaveOtherWindows();
    SaveStyles();
    // A failing key drops the rest of its block; the window places are still
    // saved, and the file is still written with what was set.
    try {
        SaveSettingsBlock();
    } catch (const std::exception& e) {
        qCWarning(LogSettings) << "saving the settings stopped in the settings block:" << e.what();
    }
    try {
        SaveWindowPositions();
    } catch (const std::exception& e) {
        qCWarning(LogSettings) << "saving the settings stopped in the window places:" << e.what();
    }
    return WriteFile() && combinationsSaved;
}

bool SettingsStore::SaveOtherWindows()
{
    // A combinations file that cannot be written is reported by the combinations
    // window; the settings are saved all the same. The schedule is written at
    // every change, so the scheduler has nothing left to save here.
    if (TFCombinations* combinations = TheProgram().FCombinations)
        return combinations->SaveIfNamed();
    return true;
}

void SettingsStore::SaveStyles()
{
    WriteStyleFonts(*SettingsIni);
    WriteStyleColors(*SettingsIni);
}

void SettingsStore::SaveSettingsBlock()
{
    if (TFFolders* folders = TheProgram().FFolders)
        folders->SaveFolders(*SettingsIni);
    for (const SettingsKey* key : SettingsSaveOrder()) {
        if (key->row == SettingsRows::WindowsBarPosition)
            continue; // the window places' block writes it
        WriteSettingsText(*SettingsIni, *key, SavedText(*key));
        // The logo window reads its file at its first show; before that the
        // file's own choice stays.
        if (key->row == SettingsRows::LogLevel && !LogoFileName.isEmpty())
            SettingsIni->WriteString(QStringLiteral("logo"), QStringLiteral("file"), LogoFileName);
    }
}

QString SettingsStore::SavedText(const SettingsKey& key) const
{
    switch (key.save) {
    case SettingsSave::AlwaysFalse:
        return QStringLiteral("0");
    case SettingsSave::ShownValue:
        return QString::number(ShownValue(key.row));
    case SettingsSave::WindowValue: {
        const auto source = windowSources_.find(key.windowSource);
        if (source != windowSources_.end() && source->second)
            return source->second();
        return SettingsTargetText(key);
    }
    case SettingsSave::Value:
    case SettingsSave::Never:
        break;
    }
    return SettingsTargetText(key);
}

bool SettingsStore::WriteFile()
{
    if (SettingsIni->UpdateFile())
        return true;
    ReportFailedSave(SettingsIni->FileName(), SettingsIni->LastError(), dialogParent_);
    return false;
}

int SettingsStore::ShownValue(int row) const
{
    const auto it = shownValues_.find(row);
    if (it != shownValues_.end())
        return it->second;
    const SettingsKey* key = FindSettingsKey(row);
    return key && key->IsInteger() ? *std::get<int*>(key->target) : 0;
}

void SettingsStore::SetShownValue(int row, int value)
{
    const SettingsKey* key = FindSettingsKey(row);
    if (!key || !key->range || key->range->storesBack)
        return;
    shownValues_[row] = key->range->Clamp(value);
}

void SettingsStore::SetWindowValueSource(const QString& name, WindowValueSource source)
{
    windowSources_[name] = std::move(source);
}

void SettingsStore::SetPlacedWindow(PlacedWindow which, QWidget* window)
{
    windows_[size_t(which)] = window;
}

QWidget* SettingsStore::PlacedWindowOf(PlacedWindow which) const
{
    return windows_[size_t(which)];
}

namespace {

// A channel's own option; a number that names no channel changes nothing.
template <typename T, int First, int Last>
void SetChannelOption(TIndexedArray<T, First, Last>& option, int channel, T value)
{
    if (channel >= First && channel <= Last)
        option[channel] = value;
}

} // namespace

void SettingsStore::SetPlayAtStartup(bool on)
{
    Options.PlayAtStartup = on;
}

void SettingsStore::SetMainFixVolume(bool on)
{
    Options.MainFixVolume = on;
}

void SettingsStore::SetPCDatetimeAtStartup(bool on)
{
    Options.SetPCDatetimeAtStartup = on;
}

void SettingsStore::SetReadHoursOClock(bool on)
{
    Options.VoiceReadHourOClock = on;
}

void SettingsStore::SetLogLevel(int level)
{
    Log.Level = level;
}

void SettingsStore::SetFixedVolume(int channel, bool on)
{
    SetChannelOption(Options.FixVolume, channel, on);
}

void SettingsStore::SetFixedVolumeLevel(int channel, int volume)
{
    SetChannelOption(Options.FixDefVolume, channel, volume);
}

void SettingsStore::SetFadeInterval(int channel, int seconds)
{
    SetChannelOption(Options.FadeInterval, channel, seconds);
}

void SettingsStore::SetCrossfadeEnabled(int channel, bool on)
{
    SetChannelOption(Options.CrossfadeEnabled, channel, on);
}

void SettingsStore::SetCrossfadeInterval(int channel, int seconds)
{
    SetChannelOption(Options.CrossfadeInterval, channel, seconds);
}

void SettingsStore::SetCrossfadeMin(int channel, int seconds)
{
    SetChannelOption(Options.CrossfadeMin, channel, seconds);
}
