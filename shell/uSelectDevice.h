#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class TLanguage;

// The name the device window shows for a player: "Channel 1" .. "Channel 3",
// "PFL (prelisten)"; empty for any other number.
QString PlayerCaption(int player);

// The device selection window: the output device of one player (a channel or
// the pre-listen player) and whether the player feeds the streaming server.
// "OK" stores the choice for the next time the player opens its device;
// "Apply" stores it and has the player open the device at once.
class TFSelectDevice : public QWidget {
    Q_OBJECT
public:
    explicit TFSelectDevice(QWidget* parent = nullptr);

    // 1..3 the channels, 4 the pre-listen player.
    void SetPlayer(int player);
    int Player() const { return player_; }

    void BOkClick();
    void BApplyClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPlayerSettings();
    // False when no device is chosen: there is no name to store then.
    bool StorePlayerSettings();
    void ReopenPlayerDevice();

    bool firstShow_ = true;
    int player_ = 1;
    QStringList deviceNames_;
    TLanguage* lang_ = nullptr;
    QLabel* LInfo = nullptr;
    QComboBox* CBOutputDevices = nullptr;
    QCheckBox* CBOutputToShoutcastServer = nullptr;
};
