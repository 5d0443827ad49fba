#pragma once

#include <QWidget>

class MixerLineControl;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class TLanguage;

// The mixer window: a small front end to the cards' mixers. The operator
// chooses a mixer device, a destination line and one of its lines, and sets
// that line's volume and mute (or select) state; changes made by other
// programs show at once.
class TFMixer : public QWidget {
    Q_OBJECT
public:
    explicit TFMixer(QWidget* parent = nullptr);

    MixerLineControl& Line() { return *line_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowLines();
    void ShowLevel();

    MixerLineControl* line_ = nullptr;
    bool firstShow_ = true;
    TLanguage* lang_ = nullptr;
    QComboBox* CBDevices = nullptr;
    QComboBox* CBDestination = nullptr;
    QComboBox* CBSources = nullptr;
    QSlider* TB = nullptr;
    QLabel* LVolume = nullptr;
    QLabel* LCannotsetvolume = nullptr;
    QCheckBox* CB = nullptr;
    QLabel* LMuteSelect = nullptr;
    QLabel* LCannotsetMuteSelect = nullptr;
};
