#pragma once

#include "players/PFLPlayer.h"

#include <QWidget>

class QLabel;
class QSlider;
class QStatusBar;
class QToolButton;

// The pre-listen window: a small stay-on-top window over PFLPlayer with stop, restart, volume and position, and
// the name of what plays. Fixed texts. Closing it stops the player.
class TFPFLPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TFPFLPlayer(TimerSource* timers = nullptr, QWidget* parent = nullptr);

    void Play(const QString& fileName, quint32 kind) { player_.Play(fileName, kind); }
    void InitOutputDevice() { player_.InitOutputDevice(this); }
    void StopPlayer() { player_.StopPlayer(); }
    PFLPlayer& Player() { return player_; }
    // The volume bar's position, which the settings keep. Before the window's
    // first show the bar stands at its design value: the volume the settings read.
    int VolumePosition() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    PFLPlayer player_;
    bool firstShow_ = true;
    QToolButton* SBStop = nullptr;
    QToolButton* SBReload = nullptr;
    QSlider* VolumeCtrl = nullptr;
    QSlider* TB = nullptr;
    QStatusBar* SB = nullptr;
    QLabel* Label2 = nullptr;
};
