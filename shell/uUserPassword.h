#pragma once

#include "shell/UserLogin.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The login window: the program's first window and so its main one; closing
// it is the program's exit. Its creation sets up the program's paths, the
// users file, the day's log and the desktop's file associations; its first
// show offers the login (or goes on without one when "nologin.txt" is there),
// then it hides and the settings window takes over. The windows bar brings it
// back to change the user. It keeps its own English texts: the language is
// known only after the login. The start-up makes the one instance
// (FUserPassword); the logic lives in UserLogin.
class TFUserPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFUserPassword(QWidget* parent = nullptr);
    ~TFUserPassword() override;

    UserLogin& Login() { return login_; }
    QString CurrentUserName() const { return login_.CurrentUserName(); }
    void SetChangeUserMode(int mode) { login_.SetChangeUserMode(mode); }
    // The windows bar's "Change user": the window shows again in change-user mode.
    void ShowChangeUser();

    void BEntrarClick();
    void BCancelClick();
    void BCloseClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The Escape key.
    void reject() override;

private:
    void ConnectSteps();

    UserLogin login_;
    bool firstShow_ = true;
    QComboBox* CBUser = nullptr;
    QLineEdit* EPassword = nullptr;
    QPushButton* BEntrar = nullptr;
    QPushButton* BCancel = nullptr;
    QPushButton* BClose = nullptr;
};
