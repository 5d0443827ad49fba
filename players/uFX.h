#pragma once

#include "players/EffectsControl.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The effects window: equaliser, reverb and the three sample effects for one channel while it plays. Its texts are
// fixed (no translation). Closing it only hides it; the effects stay on the stream they were put on.
class TFFX : public QWidget {
    Q_OBJECT
public:
    explicit TFFX(QWidget* parent = nullptr);

    // Shows the window for the channel; on a playing channel its stream gets the effects, all neutral.
    void ShowForChannel(int channel);
    // The channel's new stream gets the equaliser and reverb (only while the window is shown).
    void ApplyEffects();
    EffectsControl& Control() { return control_; }

    // The Defaults button: every control back to neutral, each running its handler.
    void BDefaultsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSlider* MakeBandBar(const QString& name);

    EffectsControl control_;
    QSlider* TB125 = nullptr;
    QSlider* TB1000 = nullptr;
    QSlider* TB8000 = nullptr;
    QSlider* TBReverb = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* CBRotate = nullptr;
    QCheckBox* CBEcho = nullptr;
    QCheckBox* CBFlanger = nullptr;
    QPushButton* BDefaults = nullptr;
    QPushButton* BClose = nullptr;
    QLabel* LChannel = nullptr;
};
