#pragma once

#include "players/ChannelPlayer.h"

#include <QWidget>
#include <array>
#include <memory>

class ChannelListBox;
class MenuEditItem;
class ChannelListModel;
class ChannelSoundBox;
class ChannelSpeedButton;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class TFTren;
class TKnob;
class TLanguage;
class TNKScrollLabel;
class TFVisualSonique;

// One of the three channel windows. It owns its channel (the list, the times
// and the playback, ChannelPlayer), shows what the channel reports and
// passes the operator's commands on: the transport buttons, the list and its
// menu, drops, the volume knob, the microphone and line input, the output
// device. Closing the window only hides it; it lives as long as the program.
// What touches the machine (the mixer, the microphone input, the output
// device, the timers) comes from the program's registry.
class ChannelWindow : public QWidget {
    Q_OBJECT
public:
    // formName is the window's name in the language files ("FChannel1").
    ChannelWindow(int channelNumber, const QString& formName, QWidget* parent = nullptr);
    ~ChannelWindow() override;

    ChannelPlayer& Channel() { return *channel_; }
    const ChannelPlayer& Channel() const { return *channel_; }
    int ChannelNumber() const { return channelNumber_; }

    // The operations the other windows call.
    int AddItem(const QString& item, bool keep) { return channel_->AddItem(item, keep); }
    void InsertItem(int index, const QString& item, bool keep) { channel_->InsertItem(index, item, keep); }
    int CurrentIndex() const { return channel_->CurrentIndex(); }
    void PlayItemNow(int index) { channel_->PlayItemNow(index); }
    // Mutes the channel by its knob; unmuting gives the knob its position back.
    void SetMuted(bool mute);
    // Opens the channel's output device, then moves the channel on.
    void InitOutputDevice() { channel_->InitOutputDevice(this); }
    void MicOn() { channel_->MicOn(); }
    void MicOff(bool wait) { channel_->MicOff(wait); }
    // The list's fonts, colours and row height from the channel-list styles.
    void ApplyStyle();
    // The channel's tren block window 1..8 ("A".."H"); null before the first show.
    TFTren* Tren(int block) const;
    // Saves every tren block's place and list; each block whose list could not
    // be written is reported (ReportFailedSave). False when one could not.
    bool SaveTrenBlocks();

    // The set-up of the first show, once: language, caption, an emptied
    // list, the volume of the settings, the output device. A window that has
    // not been shown yet runs it when the channel is needed without it.
    void EnsureSetUp();
    bool IsSetUp() const { return !firstShow_; }
    TLanguage* LangChannel() const { return langChannel_; }
    int ScopeMode() const { return scopeMode_; }
    int VolumePosition() const;

    // The operator's commands, as the buttons and menu items give them.
    void BPlayPauseClick();
    void BStopClick();
    void BFadeOutClick();
    void PMStopAllClick();
    void LBDblClick();
    void BLineinClick();
    void BMicClick();
    void VolumeCtrlChange();
    void PSoundClick();
    void LPitchClick();
    void TDrawSoundTimer();
    void PMDelThemesClick();
    void PMDelAllThemesClick();
    void PMSelectAllClick();
    void PMRemoveSelectionClick();
    void PMRandomizeSelectionClick();
    void PMSaveListAsCombinationClick();
    void PMInsertFileClick();
    void PMInsertLabelClick();
    void PMInsertLineinClick();
    void PMInsertPlayListClick();
    void PMInsertURLClick();
    void PMThemePFLClick();
    void PMThemeInformationClick();
    void PMThemeSearchClick();
    void PMLaunchClick();
    void PMSetAsMainWindowClick();
    void BFxClick();
    // The jingle menu: opened below the jingle button, both numbers emptied
    // each time; a number is refused (with a message) outside its range.
    void BInsertMouseDown();
    void PMIndicativosPopup();
    bool PMInsertIndicativosEverySongsAcceptText(const QString& text);
    bool PMInsertIndicativosEverySecondsAcceptText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building (ChannelWindow.cpp).
    void BuildControls();
    QWidget* BuildButtonRow();
    QWidget* BuildTimesRow();
    QWidget* BuildInfoRow();
    QWidget* BuildPositionRow();
    QWidget* BuildTransportRow();
    void BuildListMenu();
    void BuildJingleMenu();
    QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption, void (ChannelWindow::*handler)());
    void ConnectChannel();
    void ShowDisplay();
    void ShowOnAirLamp(bool on);
    void ShowCaption();
    void EnableLinkedItems();
    QStringList TranslatableProperties() const;
    void RunFirstShow();
    void OpenTrenBlocks();

    // Commands (ChannelWindowCommands.cpp).
    void EntriesDropped(const QList<int>& rows, int position);
    void FilesDropped(const QStringList& files);
    void SpeedButtonDropped(int tag);
    void SpeedButtonAction(int tag);
    void TrenButtonDoubleClicked(int tag);
    void LibraryItemsDropped(int source, const QStringList& items);
    bool InsertJinglesBy(const QString& text, int lowest, int highest, void (ChannelPlayer::*insert)(int, bool, bool));
    const TTemaData* FocusedEntry() const;
    const TTemaData* FocusedFileEntry();
    // The visualisation window when it is shown and shows this channel.
    TFVisualSonique* ShownVisualWindow() const;
    QString MessageText(const QString& id, const QString& english) const;

    const int channelNumber_;
    std::unique_ptr<ChannelPlayer> channel_;
    bool firstShow_ = true;
    int scopeMode_ = 2;

    TLanguage* langChannel_ = nullptr;
    ChannelListModel* model_ = nullptr;
    ChannelListBox* LB = nullptr;
    QLabel* STOnAir = nullptr;
    QLabel* LEDTiempoTotal = nullptr;
    QLabel* LEDTheTiempoTotal = nullptr;
    QLabel* LEDTiempoCuentaAtras = nullptr;
    QLabel* LTotal = nullptr;
    QLabel* LParcial = nullptr;
    TNKScrollLabel* LInfo = nullptr;
    QLabel* LBitRate = nullptr;
    QToolButton* BPlayPause = nullptr;
    QToolButton* BStop = nullptr;
    QToolButton* BFadeOut = nullptr;
    QToolButton* BRepeat = nullptr;
    QToolButton* BRnd = nullptr;
    QToolButton* BLinein = nullptr;
    QToolButton* BMic = nullptr;
    QToolButton* BInsert = nullptr;
    QPushButton* BFx = nullptr;
    QSlider* TB = nullptr;
    QPushButton* BMas = nullptr;
    QPushButton* BMenos = nullptr;
    QLabel* LPitch = nullptr;
    QSlider* TBPitchShift = nullptr;
    TKnob* VolumeCtrl = nullptr;
    QLabel* LVol = nullptr;
    QLabel* LVol2 = nullptr;
    ChannelSoundBox* PSound = nullptr;
    QMenu* PMCanal = nullptr;
    QMenu* PMIndicativos = nullptr;
    MenuEditItem* PMInsertIndicativosEverySongs = nullptr;
    MenuEditItem* PMInsertIndicativosEverySeconds = nullptr;
    QAction* PMIndicativoRandom = nullptr;
    QAction* PMIndicativoFromSelectedThemes = nullptr;
    QTimer* TDrawSound = nullptr;
    QList<QAction*> linkedItems_;
    std::array<TFTren*, 8> trens_{};
};
