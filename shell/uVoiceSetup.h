#pragma once

#include "shell/VoiceTrial.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QToolButton;

// The hourly voice set-up: for each hour 0 to 23 a text to speak or a sound
// file to play, each browsed for and tried out from here. The settings window
// loads the entries and shows it modally; "OK" takes the edits back into the
// options (the settings save writes them). The start-up makes the one
// instance and registers it as FVoiceSetup.
class TFVoiceSetup : public QDialog {
    Q_OBJECT
public:
    static constexpr int Hours = 24;

    explicit TFVoiceSetup(QWidget* parent = nullptr);

    VoiceTrial& Trial() { return trial_; }
    // Entry n into the edit of hour n, for every hour.
    void LoadVoiceEntries();
    QLineEdit* Entry(int hour) const { return edits_[size_t(hour)]; }

    // Browse (hour from the button's tag; one outside 1..23 means hour 0).
    void BNClick(int tag);
    // Try the edit's text out.
    void BPClick(int tag);
    void BOkClick();

private:
    static int HourOfTag(int tag);

    VoiceTrial trial_;
    std::array<QLineEdit*, Hours> edits_{};
};
