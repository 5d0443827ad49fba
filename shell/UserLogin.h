#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class IniFile;
class QWidget;

// The login: who uses the program, and so which settings file it runs on.
// Users and their passwords live in the program folder's "users.dat" (one
// section per user, the key "password" holding a salted hash); each user has
// a folder "users/<name>/" with a settings file of their own, copied at the
// first login from the settings file then in use. A "nologin.txt" in the
// program folder skips the login. Without a login the program runs on the
// program folder's settings file.
//
// The window (TFUserPassword) shows it and passes the operator's commands on;
// what the login does to the rest of the program (hide the window, show the
// settings window, save and reload the settings) it does through Steps.
// Passwords are never logged or shown. Main thread only.
class UserLogin {
public:
    // Why the window was left without a login.
    enum class EndReason {
        NoLogin = 0,   // an empty user name, or "nologin.txt"
        Cancelled = 1, // the Cancel button
        Escaped = 2,   // the Escape key
    };

    // How an Enter ended.
    enum class Outcome {
        LoggedIn,
        LeftWithoutLogin, // an empty user name
        Refused,          // a message told why; the window stays for another attempt
    };

    struct Steps {
        std::function<void()> hideWindow;
        // At start-up: the settings window's first show makes the first load.
        std::function<void()> showSettings;
        // A change of user: the settings of the user before are saved first.
        std::function<bool()> saveSettings;
        // A change of user: the settings are loaded again from IniFileName.
        std::function<void()> reloadSettings;
        // A new user types the password once more; nothing when cancelled.
        std::function<std::optional<QString>()> askPasswordAgain;
    };

    UserLogin();
    ~UserLogin();
    UserLogin(const UserLogin&) = delete;
    UserLogin& operator=(const UserLogin&) = delete;

    void SetSteps(Steps steps) { steps_ = std::move(steps); }
    // The window the login's boxes stand over.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // Reads the users file of the program folder and sets the settings file
    // in use to the program folder's.
    void OpenUsersFile();
    // The users of the users file, each once, as they were created.
    const QStringList& Users() const { return users_; }
    // True when "nologin.txt" is in the program folder.
    bool SkipsLogin() const;

    // The login with the name and password typed (Enter).
    Outcome Enter(const QString& userName, const QString& password);
    // Leaves without a login. At start-up every reason goes on to the
    // settings window with the program folder's settings file. After a
    // change of user, an empty name returns to that file, while Cancel and
    // Escape keep the settings in use.
    void EndWithoutLogin(EndReason reason);

    // 1 once the windows bar asked for a change of user; 0 at start.
    int ChangeUserMode() const { return changeUserMode_; }
    void SetChangeUserMode(int mode) { changeUserMode_ = mode; }
    // The user of the last login; empty when nobody is logged in.
    const QString& CurrentUserName() const { return userName_; }

    QString UsersFileName() const;
    QString NoLoginFileName() const;

private:
    bool CheckUsersFileReadable() const;
    // The user's name as the users file spells it; nothing for a new user.
    std::optional<QString> KnownSpelling(const QString& userName) const;
    bool CreateUser(const QString& userName, const QString& password);
    void ReplaceOldPassword(const QString& userName, const QString& password);
    bool TakeUserSettingsFile(const QString& userFolder);

    Steps steps_;
    QWidget* dialogParent_ = nullptr;
    std::unique_ptr<IniFile> usersIni_;
    QString usersUnreadable_; // why the users file cannot be used; empty when it can
    QStringList users_;
    int changeUserMode_ = 0;
    QString userName_;
};
