#pragma once

#include "shell/Launchers.h"
#include "shell/PlacedWindow.h"
#include "shell/SettingsSchema.h"
#include "shell/SkinStyle.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>

class QWidget;

// What the settings load shows in the settings window, step by step. The
// window implements it; the load calls it in the order of its steps.
class SettingsView {
public:
    virtual ~SettingsView() = default;
    virtual void ShowLogLevel(int level) = 0;
    virtual void AttachLogMemo() = 0;
    virtual void ShowFirstPages() = 0;
    virtual void ShowSkins(const QStringList& skinNames) = 0;
    // Options and the store's shown values into the controls.
    virtual void ShowOptions() = 0;
    virtual void ShowTitleAndPlayers(const QString& title) = 0;
    virtual void ShowMasterVolume(int volume, int balance) = 0;
    virtual void ShowReadHoursOClock(bool read) = 0;
    // The launcher buttons' visibility and captions.
    virtual void ShowLaunchers(const LauncherList& launchers) = 0;
    // Lists the languages whose file is there, selects the language and
    // translates the windows; false when the list does not offer it, and
    // nothing is applied then.
    virtual bool ApplyLanguage(const QString& language) = 0;
    // The window has no size of its own in the settings: it takes one that
    // shows each of its pages whole, in the language and skin in use.
    virtual void ShowPagesWhole() = 0;
};

// The view of a store that runs without a settings window: it shows nothing
// and offers every language.
class NoSettingsView : public SettingsView {
public:
    void ShowLogLevel(int) override {}
    void AttachLogMemo() override {}
    void ShowFirstPages() override {}
    void ShowSkins(const QStringList&) override {}
    void ShowOptions() override {}
    void ShowTitleAndPlayers(const QString&) override {}
    void ShowMasterVolume(int, int) override {}
    void ShowReadHoursOClock(bool) override {}
    void ShowLaunchers(const LauncherList&) override {}
    bool ApplyLanguage(const QString&) override { return true; }
    void ShowPagesWhole() override {}
};

// Loads the settings file into Options (and the other globals the settings
// feed) and saves them back: the first load at the settings window's first
// show, a reload after a change of user, the save at the end of the program.
class SettingsStore {
public:
    enum class LoadResult {
        Loaded,
        Halted, // the sound engine is not the one the program needs: the program ends
    };

    explicit SettingsStore(SettingsView* view = nullptr);

    // The first load (reload false) or a reload for the settings file now
    // named by IniFileName. A reload first saves the settings to the file
    // they came from, then keeps the players, their devices, the sound
    // library and the language in use from the first load.
    LoadResult LoadSettings(bool reload);
    // Writes every setting the program owns back to the settings file, and
    // the combinations to theirs. Does nothing before the first load, so an
    // early close cannot write empty settings over the file. False (after
    // telling the operator) when either file could not be written.
    bool SaveSettings();

    void RestoreWindowPositions();
    void SaveWindowPositions();

    bool IsLoaded() const { return loaded_; }
    // The language the windows show: the first load's, until it is set anew.
    const QString& LanguageInUse() const { return languageInUse_; }
    void SetLanguageInUse(const QString& language) { languageInUse_ = language; }
    const QStringList& SkinNames() const { return skinNames_; }
    // The skin of the program, set from the settings by every load.
    SkinStyle& Skin() { return skin_; }
    // The operator loads a skin of the skins folder: it styles the program at
    // once and is the skin from now on. A file that holds no style sheet is
    // reported and the skin in use stays. False when it was not loaded. An
    // empty name is no skin: the program's own look, from now on.
    bool LoadSkin(const QString& skinName);

    // The launchers of the settings file, read by every load.
    const LauncherList& Launchers() const { return launchers_; }
    // Stores launcher n's command line in the settings file at once. False
    // (after telling the operator) when the file could not be written.
    bool SetLauncherCommand(int n, const QString& command);

    // The value a control of the settings window holds for a row saved from
    // that control (master volume and balance, auto-programming weights),
    // already in the control's range.
    int ShownValue(int row) const;
    void SetShownValue(int row, int value);

    // A window that keeps a value the save writes (the file search's start
    // folder, a player's volume) gives it through a source named as the
    // schema's windowSource. Without one the save writes the option.
    using WindowValueSource = std::function<QString()>;
    void SetWindowValueSource(const QString& name, WindowValueSource source);

    // The windows that exist; the positions steps act on these only.
    void SetPlacedWindow(PlacedWindow which, QWidget* window);
    QWidget* PlacedWindowOf(PlacedWindow which) const;

    // How a halt ends the program; tests replace it.
    void SetHaltHandler(std::function<void()> halt) { halt_ = std::move(halt); }

    // What the start-up does at the end of the first load: the splash goes.
    // A store without it does nothing there.
    struct StartUpSteps {
        std::function<void()> firstLoadDone;
    };
    void SetStartUpSteps(StartUpSteps steps) { startUp_ = std::move(steps); }
    // The window the settings' boxes stand over.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // The settings window's controls change the options through these, as the
    // operator edits them; the next save writes them.
    void SetPlayAtStartup(bool on);
    void SetMainFixVolume(bool on);
    void SetPCDatetimeAtStartup(bool on);
    void SetReadHoursOClock(bool on);
    void SetLogLevel(int level);
    // Per channel 1..3; another number changes nothing.
    void SetFixedVolume(int channel, bool on);
    void SetFixedVolumeLevel(int channel, int volume);
    void SetFadeInterval(int channel, int seconds);
    void SetCrossfadeEnabled(int channel, bool on);
    void SetCrossfadeInterval(int channel, int seconds);
    void SetCrossfadeMin(int channel, int seconds);

    // The sound engine's start: the version check of every load, and the
    // configuration and device lists of the first load. Tests replace it so
    // that no test opens the machine's sound cards.
    struct SoundLibraryStart {
        std::function<bool()> checkVersion;
        std::function<void()> configureAndListDevices;
    };
    static SoundLibraryStart TheSoundLibrary();
    void SetSoundLibraryStart(SoundLibraryStart start) { sound_ = std::move(start); }

private:
    void OpenSettingsFile();
    void RefuseSaving(const QString& reason);
    void ReadRows(int first, int last);
    void ReadStyles();
    void SetFixedOptions();
    bool CheckSoundLibrary();
    void OpenPlayers();
    void FillSkins();
    void LoadLaunchers();
    void BringIntoControlRanges();
    void LayOutWindows();
    void PlaceWindowsBar(int arrangement);
    void ShowMasterVolume();
    void FinishFirstLoad();

    bool SaveOtherWindows();
    void SaveStyles();
    void SaveSettingsBlock();
    QString SavedText(const SettingsKey& key) const;
    bool WriteFile();

    NoSettingsView noView_;
    SettingsView* view_;
    bool loaded_ = false;
    bool halted_ = false;
    bool saveRefused_ = false; // the file could not be read: it is never saved over
    QString languageInUse_;
    QStringList skinNames_;
    SkinStyle skin_;
    QWidget* dialogParent_ = nullptr;
    LauncherList launchers_;
    std::map<int, int> shownValues_;
    std::map<QString, WindowValueSource> windowSources_;
    std::array<QWidget*, PlacedWindowCount> windows_{};
    std::function<void()> halt_;
    SoundLibraryStart sound_;
    StartUpSteps startUp_;
};
