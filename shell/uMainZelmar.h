#pragma once

#include "core/uOptions.h"
#include "shell/SettingsStore.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class RadioGroup;
class TLanguage;
class TssVolumeController;

// The settings window: pages of controls bound to the options, the log view,
// skins, languages, launchers and the device and utility buttons. Its first
// show makes the first settings load; the load and save themselves live in
// SettingsStore, the window only shows and edits what they hold. The start-up
// makes the one instance and registers it as the program's FMainZelmar.
class TFMainZelmar : public QWidget, public SettingsView {
    Q_OBJECT
public:
    explicit TFMainZelmar(QWidget* parent = nullptr);
    ~TFMainZelmar() override;

    SettingsStore& Settings() { return store_; }
    SettingsStore::LoadResult LoadSettings(bool reload) { return store_.LoadSettings(reload); }
    bool SaveSettings() { return store_.SaveSettings(); }
    TLanguage* LangMain() const { return langMain_; }
    // The master volume, balance and mute of the machine's speakers.
    TssVolumeController& MasterVolume() { return *ssMainVolumeController1; }
    // Makes a window the main one of the layout: 0 settings, 1 folders,
    // 2 combinations, 3 scheduler, 4..6 channels 1..3. Asks first.
    void SetAsMainWindow(int index);
    // A picture chosen for the logo window, which shows it at once.
    void LMDBSetLogoClick();
    // The hourly voice set-up, with the entries of the options, modal.
    void BVoiceSetupClick();

    // SettingsView
    void ShowLogLevel(int level) override;
    void AttachLogMemo() override;
    void ShowFirstPages() override;
    void ShowSkins(const QStringList& skinNames) override;
    void ShowOptions() override;
    void ShowTitleAndPlayers(const QString& title) override;
    void ShowMasterVolume(int volume, int balance) override;
    void ShowReadHoursOClock(bool read) override;
    void ShowLaunchers(const LauncherList& launchers) override;
    bool ApplyLanguage(const QString& language) override;
    void ShowPagesWhole() override;

    // The operator's commands.
    void BLanguageSetClick();
    // The mute group: tag -1 all (the master), 0 the hour signals, 1..3 a channel.
    void CBSilenciarCanalesClick(int tag, bool mute);
    void BViewLogClick();
    void BClearLogClick();
    void BSkinLoadClick();
    // Launcher n (1..12).
    void BCommandClick(int n);
    void LMDBWindowsMixerClick();
    void HomePageClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListInstalledLanguages();
    struct ChannelControls {
        QCheckBox* fixedVolume = nullptr;
        QSlider* fixedVolumeLevel = nullptr;
        QSpinBox* fadeInterval = nullptr;
        QCheckBox* crossfadeEnabled = nullptr;
        QSpinBox* crossfadeInterval = nullptr;
        QSpinBox* crossfadeMin = nullptr;
        QPushButton* device = nullptr;
    };

    void BuildMenu(QVBoxLayout* layout);
    QWidget* BuildMainPage();
    QWidget* BuildSoundPage();
    QWidget* BuildSoundGlobalPage();
    QWidget* BuildMixerPage();
    QWidget* BuildSoundChannelPage(int channel);
    QWidget* BuildLanguagesPage();
    QWidget* BuildLogPage();
    QWidget* BuildSkinsPage();
    QWidget* BuildLaunchersPage();
    QWidget* BuildUtilsPage();
    QWidget* BuildDevicesPage();
    QWidget* BuildFadePage();
    QWidget* BuildFadeChannelPage(int channel);
    QWidget* BuildAutoProgPage();
    QWidget* BuildVoicePage();
    void BindToOptions();
    void BindChannel(int channel);
    void BindCommands();
    void ShowLauncherFailure();
    void BindDeviceButtons();
    void BindMasterVolume();
    void TBMainVolumenChange(int position);
    void TBMainBalanceChange(int position);
    void ShowMasterVolumeChangedOutside();
    void AppendLogLine(const QString& line);

    SettingsStore store_;
    bool firstShow_ = true;
    TLanguage* langMain_ = nullptr;

    QTabWidget* PCMain = nullptr;
    QTabWidget* PCSound = nullptr;
    QTabWidget* PCFade = nullptr;
    QCheckBox* CBPlayAtStartup = nullptr;
    QCheckBox* CBMainFixVolume = nullptr;
    QCheckBox* CBAll = nullptr;
    QCheckBox* CB1 = nullptr;
    QCheckBox* CB2 = nullptr;
    QCheckBox* CB3 = nullptr;
    QCheckBox* CBHourSignals = nullptr;
    QSlider* TBMainVolumen = nullptr;
    QSlider* TBMainBalance = nullptr;
    QLabel* LVolume = nullptr;
    QLabel* LBalance = nullptr;
    TssVolumeController* ssMainVolumeController1 = nullptr;
    QListWidget* LBLanguages = nullptr;
    QPushButton* BLanguageSet = nullptr;
    QPlainTextEdit* MemoLog = nullptr;
    RadioGroup* RGLogLevel = nullptr;
    QListWidget* LBSkin = nullptr;
    QCheckBox* CBSetPCDatetimeAtStartup = nullptr;
    QPushButton* BPFLDevice = nullptr;
    QPushButton* LMDBWindowsMixer = nullptr;
    QPushButton* LMDBMixer = nullptr;
    QPushButton* LMDBDevInfo = nullptr;
    QPushButton* LMDBSetFonts = nullptr;
    QAction* MISearchFiles = nullptr;
    QSpinBox* SEAutoProg[AutoProgTabCount + 1] = {};
    QCheckBox* CBReadHoursOClock = nullptr;
    ChannelControls channels_[ChannelCount + 1];
};
