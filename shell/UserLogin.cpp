#include "shell/UserLogin.h"

#include "core/IniFile.h"
#include "core/LogCategories.h"
#include "core/MessageBoxes.h"
#include "core/ProgramFolder.h"
#include "core/RegularFile.h"
#include "core/TextFiles.h"
#include "core/uUserPasswords.h"
#include "core/uZelmarGeneral.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString PasswordKey = QStringLiteral("password");

QString DefaultSettingsFile()
{
    return AppFolder() + QLatin1String(SettingsFileName);
}

} // namespace

UserLogin::UserLogin() = default;
UserLogin::~UserLogin() = default;

QString UserLogin::UsersFileName() const
{
    return AppFolder() + QStringLiteral("users.dat");
}

QString UserLogin::NoLoginFileName() const
{
    return AppFolder() + QStringLiteral("nologin.txt");
}

bool UserLogin::SkipsLogin() const
{
    return QFileInfo::exists(NoLoginFileName());
}

// A users file that cannot be read, or is no text, is left exactly as it is:
// writing a new user into it would lose the users it may still hold.
void UserLogin::OpenUsersFile()
{
    IniFileName = DefaultSettingsFile();
    usersUnreadable_.clear();
    QFile file;
    switch (OpenRegularFile(UsersFileName(), file)) {
    case RegularFileOpen::Missing:
        break;
    case RegularFileOpen::Refused:
        usersUnreadable_ = QStringLiteral("it cannot be read");
        break;
    case RegularFileOpen::Opened:
        if (IsBinaryData(file.readAll()))
            usersUnreadable_ = QStringLiteral("it is no text file");
        break;
    }
    file.close();
    usersIni_ = std::make_unique<IniFile>(UsersFileName());
    if (usersUnreadable_.isEmpty() && usersIni_->ReadFailed())
        usersUnreadable_ = QStringLiteral("it cannot be read");
    users_.clear();
    if (usersUnreadable_.isEmpty())
        users_ = usersIni_->ReadSections();
    else
        qCWarning(LogSettings).noquote() << "the users file" << UsersFileName() << "is not used:" << usersUnreadable_;
}

UserLogin::Outcome UserLogin::Enter(const QString& userName, const QString& password)
{
    userName_ = userName;
    if (userName.isEmpty()) {
        EndWithoutLogin(EndReason::NoLogin);
        return Outcome::LeftWithoutLogin;
    }
    if (const QString error = UserNameError(userName); !error.isEmpty()) {
        ShowMessage(error, dialogParent_);
        return Outcome::Refused;
    }
    if (!CheckUsersFileReadable())
        return Outcome::Refused;
    // Names match without regard to case, as the users file's sections do; the
    // folder keeps the spelling the user was created with, so "Anna" and
    // "anna" never end up with two settings files.
    if (const std::optional<QString> known = KnownSpelling(userName))
        userName_ = *known;
    else if (!CreateUser(userName, password))
        return Outcome::Refused;
    const QString stored = usersIni_->ReadString(userName_, PasswordKey, QString());
    if (!CheckPassword(userName_, password, stored)) {
        ShowMessage(QStringLiteral("Invalid password"), dialogParent_);
        return Outcome::Refused;
    }
    if (PasswordNeedsRehash(stored))
        ReplaceOldPassword(userName_, password);
    if (!TakeUserSettingsFile(UserFolderPath(userName_)))
        return Outcome::Refused;
    if (steps_.hideWindow)
        steps_.hideWindow();
    if (changeUserMode_ == 1 && steps_.reloadSettings)
        steps_.reloadSettings();
    if (steps_.showSettings)
        steps_.showSettings();
    return Outcome::LoggedIn;
}

std::optional<QString> UserLogin::KnownSpelling(const QString& userName) const
{
    for (const QString& section : usersIni_->ReadSections())
        if (section.compare(userName, Qt::CaseInsensitive) == 0)
            return section;
    return std::nullopt;
}

bool UserLogin::CheckUsersFileReadable() const
{
    if (usersUnreadable_.isEmpty())
        return true;
    ShowError(QStringLiteral("Error opening ") + UsersFileName() + QStringLiteral(": ") + usersUnreadable_
                  + QStringLiteral(". It is left as it is; no user can log in until it is mended."),
              dialogParent_);
    return false;
}

// A new user repeats the password; only a match creates the user, and only
// once the users file is written.
bool UserLogin::CreateUser(const QString& userName, const QString& password)
{
    const std::optional<QString> again = steps_.askPasswordAgain ? steps_.askPasswordAgain() : std::nullopt;
    if (again.value_or(QString()) != password) {
        ShowMessage(QStringLiteral("Both passwords are not the same"), dialogParent_);
        return false;
    }
    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        ShowError(QStringLiteral("Error saving ") + UsersFileName() + QStringLiteral(": the password cannot be stored"),
                  dialogParent_);
        return false;
    }
    usersIni_->WriteString(userName, PasswordKey, hash);
    if (usersIni_->UpdateFile())
        return true;
    ShowError(QStringLiteral("Error saving ") + UsersFileName() + QStringLiteral(": ") + usersIni_->LastError(),
              dialogParent_);
    usersIni_->Reload();
    return false;
}

// A password kept in the older scrambled form is replaced by a hash once the
// user has shown to know it. A failure leaves the old form, which still works.
void UserLogin::ReplaceOldPassword(const QString& userName, const QString& password)
{
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return;
    usersIni_->WriteString(userName, PasswordKey, hash);
    if (usersIni_->UpdateFile())
        return;
    qCWarning(LogSettings).noquote() << "the password of a user could not be stored anew in" << UsersFileName() << ":"
                                     << usersIni_->LastError();
    usersIni_->Reload();
}

// The user's own settings file, made at the first login from the settings
// file in use; after a change of user that is the previous user's, saved first.
bool UserLogin::TakeUserSettingsFile(const QString& userFolder)
{
    const QString userIniFile = userFolder + QLatin1String(SettingsFileName);
    CreateFolder(userFolder);
    if (changeUserMode_ == 1 && steps_.saveSettings)
        steps_.saveSettings();
    if (!QFileInfo::exists(userIniFile)) {
        // Without a settings file to copy, the user starts from the defaults, as that file would.
        const bool copied =
            QFileInfo(userFolder).isDir() && (!QFileInfo::exists(IniFileName) || CopyFileTo(IniFileName, userIniFile));
        if (!copied) {
            ShowMessage(QStringLiteral("Error copying ") + IniFileName + QStringLiteral(" to ") + userIniFile,
                        dialogParent_);
            return false;
        }
    }
    IniFileName = userIniFile;
    return true;
}

void UserLogin::EndWithoutLogin(EndReason reason)
{
    userName_.clear();
    if (changeUserMode_ == 1) {
        if (reason == EndReason::NoLogin) {
            IniFileName = DefaultSettingsFile();
            if (steps_.reloadSettings)
                steps_.reloadSettings();
        }
        if (steps_.hideWindow)
            steps_.hideWindow();
        return;
    }
    if (steps_.hideWindow)
        steps_.hideWindow();
    if (steps_.showSettings)
        steps_.showSettings();
}
