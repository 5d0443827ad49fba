#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class TLanguage;

// The warning box: tells the operator, on top of every window, that a program
// is about to be sent. Not modal: the operator goes on working and closes it
// with "Ok". A warning that comes while it is open replaces the texts.
class TFProgramationMsg : public QWidget {
    Q_OBJECT
public:
    explicit TFProgramationMsg(QWidget* parent = nullptr);

    void SetWarningTexts(const QString& line1, const QString& line2, const QString& line3, const QString& line4);
    QString WarningText(int line) const;
    TLanguage* LangProgramationMsg() const { return lang_; }

    void BOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The title in the window's language: at the first show and after "Set language".
    void ShowTitle();

    bool firstShow_ = true;
    TLanguage* lang_ = nullptr;
    QLabel* LInfo[4] = {};
    QPushButton* BOk = nullptr;
};
