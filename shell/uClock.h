#pragma once

#include "shell/StationClock.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TLanguage;

// The clock: a small, borderless, stay-on-top LED clock the operator drags
// anywhere by its face, with its options (the hour signals, their period, the
// PC clock from the time server) folded away below it. The hour signals, the
// spoken hour and the time sync live in StationClock. The start-up makes the
// one instance and registers it as FClock.
class TFClock : public QWidget {
    Q_OBJECT
public:
    explicit TFClock(QWidget* parent = nullptr);

    StationClock& Clock() { return clock_; }
    TLanguage* LangClock() const { return lang_; }
    // The settings window's mute box: ticks the hour-signal box off or on.
    void SetHourSignalsMuted(bool mute);
    QString DisplayedTime() const;
    bool OptionsShown() const;

    void BClockOptionsClick();
    void CBSHMinutosChange();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunFirstShow();
    void Fold();
    void Unfold();

    StationClock clock_;
    bool firstShow_ = true;
    // The options were opened above the face, for want of room below it.
    bool openedUpwards_ = false;
    TLanguage* lang_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QWidget* PTop = nullptr;
    QWidget* PBottom = nullptr;
    QLabel* LEDClock = nullptr;
    QToolButton* BClockOptions = nullptr;
    QCheckBox* CBSHActivadas = nullptr;
    QLabel* LMinutesSH = nullptr;
    QComboBox* CBSHMinutos = nullptr;
    QPushButton* LMDBGetSNTPTime = nullptr;
};
