// The login without its window: the users file, the user's own folder and
// settings file, and what a login or a change of user asks of the rest of
// the program (recorded as steps).

#include "shell/UserLogin.h"

#include "core/IniFile.h"
#include "core/uUserPasswords.h"
#include "core/uZelmarGeneral.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

class UserLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // IniFileName is global. Clearing it lets Open point it at the program folder's settings,
        // as the first test checks.
        IniFileName.clear();
        UserLogin::Steps s;
        // Each step records only its name, so the tests check which steps ran and in what order.
        s.hideWindow = [this] { steps << "hide"; };
        s.showSettings = [this] { steps << "show settings"; };
        // Writes saved=1 into whatever IniFileName names at that moment, the previous user's file,
        // and returns whether it was written. A later copy holding saved=1 proves the save came
        // before the copy.
        s.saveSettings = [this] {
            steps << "save";
            // The previous user's settings as the save leaves them.
            IniFile settings(IniFileName);
            settings.WriteString("main", "saved", "1");
            return settings.UpdateFile();
        };
        // Records the absolute path so it compares equal to UserSettings.
        s.reloadSettings = [this] { steps << "reload " + QFileInfo(IniFileName).absoluteFilePath(); };
        // Returns what the test set; std::nullopt stands for a cancelled second entry.
        s.askPasswordAgain = [this] { return passwordAgain; };
        login.SetSteps(std::move(s));
    }

    void Open() { login.OpenUsersFile(); }

    // A user already in the users file.
    void AddUser(const QString& name, const QString& password)
    {
        // Writes a hashed password into users.dat before Open reads it. ASSERT inside a void
        // helper ends only the helper, not the test.
        IniFile users(folder.FilePath("users.dat"));
        users.WriteString(name, "password", HashPassword(password));
        ASSERT_TRUE(users.UpdateFile());
    }

    QString Stored(const QString& name) const
    {
        // Empty when the user has no password entry.
        return IniFile(folder.FilePath("users.dat")).ReadString(name, "password", "");
    }

    QString UserSettings(const QString& name) const { return folder.FilePath("users/" + name + "/Zelmarprof.ini"); }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    UserLogin login;
    QStringList steps;
    std::optional<QString> passwordAgain;
};

TEST_F(UserLoginTest, ANewUserGetsAHashedPasswordAFolderAndACopyOfTheSettingsInUse)
{
    // The program folder's settings, which the new user's file must copy byte for byte.
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nlanguage=galego\r\n");
    Open();
    EXPECT_EQ(IniFileName, folder.FilePath("Zelmarprof.ini"));
    passwordAgain = "on air";
    ASSERT_EQ(login.Enter("anna", "on air"), UserLogin::Outcome::LoggedIn);

    // An argon2 hash, with the plain password nowhere in users.dat.
    EXPECT_TRUE(Stored("anna").startsWith("$argon2")) << qPrintable(Stored("anna"));
    EXPECT_TRUE(CheckPassword("anna", "on air", Stored("anna")));
    EXPECT_FALSE(folder.ReadFile("users.dat").contains("on air"));
    EXPECT_EQ(folder.ReadFile("users/anna/Zelmarprof.ini"), "[main]\r\nlanguage=galego\r\n");
    EXPECT_EQ(IniFileName, UserSettings("anna"));
    EXPECT_EQ(login.CurrentUserName(), "anna");
    // A first login runs no save or reload, only hide and then show settings.
    EXPECT_EQ(steps, (QStringList{"hide", "show settings"}));
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // The next start: the user is listed, and the user's own file is used as it is.
    folder.WriteFile("users/anna/Zelmarprof.ini", "[main]\r\nlanguage=catala\r\n");
    UserLogin next;
    next.OpenUsersFile();
    EXPECT_EQ(next.Users(), QStringList{"anna"});
    ASSERT_EQ(next.Enter("anna", "on air"), UserLogin::Outcome::LoggedIn);
    EXPECT_EQ(folder.ReadFile("users/anna/Zelmarprof.ini"), "[main]\r\nlanguage=catala\r\n");
}

TEST_F(UserLoginTest, ANewUserIsCreatedOnlyWhenThePasswordIsTypedTheSameTwice)
{
    Open();
    // Only the last case creates bob, so the first two find no folder. A cancelled second entry
    // counts as empty text, which matches only an empty password.
    const struct {
        const char* password;
        std::optional<QString> again;
        bool created;
    } cases[] = {
        {"a", QString("b"), false},
        {"a", std::nullopt, false}, // cancelled: the empty text
        {"", std::nullopt, true},   // an empty password, cancelled, matches
    };
    for (const auto& c : cases) {
        boxes.Clear();
        passwordAgain = c.again;
        const UserLogin::Outcome outcome = login.Enter("bob", c.password);
        EXPECT_EQ(outcome == UserLogin::Outcome::LoggedIn, c.created) << c.password;
        EXPECT_EQ(QFileInfo::exists(folder.FilePath("users/bob")), c.created);
        if (!c.created) {
            EXPECT_EQ(boxes.Texts(), QStringList{"Both passwords are not the same"});
        }
    }
}

TEST_F(UserLoginTest, AWrongPasswordNeverLogsInNorChangesAnything)
{
    AddUser("anna", "right");
    Open();
    // The bytes before the attempts, to show that no attempt rewrites the file.
    const QByteArray users = folder.ReadFile("users.dat");
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(login.Enter("anna", "wrong"), UserLogin::Outcome::Refused);
    EXPECT_EQ(boxes.Texts(), QStringList(3, "Invalid password"));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(folder.ReadFile("users.dat"), users);
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath("users")));
    EXPECT_EQ(IniFileName, folder.FilePath("Zelmarprof.ini"));

    // Three failures do not lock the user out.
    EXPECT_EQ(login.Enter("anna", "right"), UserLogin::Outcome::LoggedIn);
}

TEST_F(UserLoginTest, AnOldScrambledPasswordIsReplacedByAHashAfterAGoodLogin)
{
    // A commented users.dat with two scrambled passwords, to check that an upgrade touches only
    // one entry.
    folder.WriteFile("users.dat", ("; the station's users\r\n[anna]\r\npassword=" + ScramblePassword("pw")
                                   + "\r\n[bob]\r\npassword=" + ScramblePassword("other") + "\r\n")
                                      .toUtf8());
    Open();
    // Passwords match case-sensitively, and a refusal leaves the scrambled form in place.
    EXPECT_EQ(login.Enter("anna", "PW"), UserLogin::Outcome::Refused);
    EXPECT_EQ(Stored("anna"), ScramblePassword("pw"));

    // Only a good login upgrades the entry, to a hash that needs no further rehash.
    ASSERT_EQ(login.Enter("anna", "pw"), UserLogin::Outcome::LoggedIn);
    EXPECT_TRUE(Stored("anna").startsWith("$argon2"));
    EXPECT_TRUE(CheckPassword("anna", "pw", Stored("anna")));
    EXPECT_FALSE(PasswordNeedsRehash(Stored("anna")));
    // What the login did not touch keeps its bytes.
    EXPECT_TRUE(folder.ReadFile("users.dat").startsWith("; the station's users\r\n[anna]\r\n"));
    EXPECT_EQ(Stored("bob"), ScramblePassword("other"));
}

TEST_F(UserLoginTest, NamesThatCouldLeaveTheUsersFolderAreRefused)
{
    Open();
    passwordAgain = "x";
    // Path parts, a parent folder, INI section brackets, '=', a tab and a leading space are each
    // refused with that name's UserNameError text.
    for (const char* name : {"../outside", "a/b", "..", "[x]", "a=b", "tab\tname", " anna"}) {
        boxes.Clear();
        EXPECT_EQ(login.Enter(name, "x"), UserLogin::Outcome::Refused) << name;
        EXPECT_EQ(boxes.Texts(), QStringList{UserNameError(name)}) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath("users.dat")));
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath("users")));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.Path()).absoluteFilePath("../outside")));
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(UserLoginTest, AnEmptyNameOrCancelGoesOnWithTheProgramFoldersSettings)
{
    Open();
    // Cancel and Escape both go on with the program folder's settings: hide, then show settings.
    for (const UserLogin::EndReason reason : {UserLogin::EndReason::Cancelled, UserLogin::EndReason::Escaped}) {
        steps.clear();
        login.EndWithoutLogin(reason);
        EXPECT_EQ(steps, (QStringList{"hide", "show settings"}));
    }
    steps.clear();
    // An empty name does the same, and the password is not looked at.
    EXPECT_EQ(login.Enter("", "ignored"), UserLogin::Outcome::LeftWithoutLogin);
    EXPECT_EQ(steps, (QStringList{"hide", "show settings"}));
    EXPECT_EQ(IniFileName, folder.FilePath("Zelmarprof.ini"));
    EXPECT_TRUE(login.CurrentUserName().isEmpty());
}

TEST_F(UserLoginTest, AUsersFileThatIsNoTextIsLeftAsItIs)
{
    static const char bytes[] = "[anna]\r\npassword=\0\x01\x02\r\n";
    // The length drops only the literal's terminating NUL, so the embedded NUL and control bytes
    // stay in the file.
    const QByteArray binary(bytes, sizeof bytes - 1);
    folder.WriteFile("users.dat", binary);
    Open();
    // The file lists no users, and a new user is refused with an opening error while the file
    // keeps its bytes.
    EXPECT_TRUE(login.Users().isEmpty());
    passwordAgain = "x";
    EXPECT_EQ(login.Enter("carla", "x"), UserLogin::Outcome::Refused);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Error opening " + folder.FilePath("users.dat")))
        << qPrintable(boxes.Texts()[0]);
    EXPECT_EQ(folder.ReadFile("users.dat"), binary);
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath("users")));
    // Without a login the program still starts.
    EXPECT_EQ(login.Enter("", ""), UserLogin::Outcome::LeftWithoutLogin);
}

TEST_F(UserLoginTest, DuplicateSectionsListTheUserOnceAndTheFirstHolds)
{
    // Two sections whose names differ only in case; the test expects names compared without case
    // and the first section to win.
    folder.WriteFile("users.dat", ("[Anna]\r\npassword=" + HashPassword("first")
                                   + "\r\n[anna]\r\npassword=" + HashPassword("second") + "\r\n")
                                      .toUtf8());
    Open();
    EXPECT_EQ(login.Users(), QStringList{"Anna"});
    EXPECT_EQ(login.Enter("anna", "second"), UserLogin::Outcome::Refused);
    ASSERT_EQ(login.Enter("ANNA", "first"), UserLogin::Outcome::LoggedIn);
    // One folder for the user, however the name is typed.
    EXPECT_EQ(IniFileName, UserSettings("Anna"));
    EXPECT_EQ(login.CurrentUserName(), "Anna");
}

TEST_F(UserLoginTest, AChangeOfUserSavesThePreviousUserFirstAndStartsTheNewOneFromThoseSettings)
{
    AddUser("bob", "b");
    folder.WriteFile("users/anna/Zelmarprof.ini", "[main]\r\nlanguage=galego\r\n");
    Open();
    // Anna's settings are in use, and SetChangeUserMode(1) makes this login a change of user.
    IniFileName = UserSettings("anna");
    login.SetChangeUserMode(1);

    ASSERT_EQ(login.Enter("bob", "b"), UserLogin::Outcome::LoggedIn);
    // Save runs first, while IniFileName still names anna's file, then hide, reload bob's file and
    // show settings.
    EXPECT_EQ(steps, (QStringList{"save", "hide", "reload " + UserSettings("bob"), "show settings"}));
    const IniFile bob(UserSettings("bob"));
    // Bob's file is a copy of anna's made after the save: it has her language and the saved mark.
    EXPECT_EQ(bob.ReadString("main", "language", ""), "galego");
    EXPECT_EQ(bob.ReadString("main", "saved", ""), "1");

    // Cancel and Escape keep the settings in use; the name goes.
    steps.clear();
    login.EndWithoutLogin(UserLogin::EndReason::Cancelled);
    // Cancel during a change only hides; with no reload, bob's file stays in use.
    EXPECT_EQ(steps, QStringList{"hide"});
    EXPECT_EQ(IniFileName, UserSettings("bob"));
    EXPECT_TRUE(login.CurrentUserName().isEmpty());

    // An empty name goes back to the program folder's settings.
    steps.clear();
    EXPECT_EQ(login.Enter("", ""), UserLogin::Outcome::LeftWithoutLogin);
    // Returning to the program folder's settings reloads them before hiding, the reverse of a
    // login's order.
    EXPECT_EQ(steps, (QStringList{"reload " + folder.FilePath("Zelmarprof.ini"), "hide"}));
}

TEST_F(UserLoginTest, AUsersFileThatCannotBeWrittenCreatesNoUser)
{
    Open();
    passwordAgain = "x";
    {
        // Files may grow to only 16 bytes inside this block, too small for the users file; the
        // limit ends with the block.
        ScopedFileSizeLimit fullDisk(16);
        EXPECT_EQ(login.Enter("anna", "x"), UserLogin::Outcome::Refused);
    }
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Error saving " + folder.FilePath("users.dat")));
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath("users")));
    EXPECT_TRUE(steps.isEmpty());
    // Nothing of the refused user stays behind in memory either.
    boxes.Clear();
    passwordAgain = "y";
    // A retry with another password succeeds and stores a hash of "y", so nothing of the refused
    // "x" was kept.
    ASSERT_EQ(login.Enter("anna", "y"), UserLogin::Outcome::LoggedIn);
    EXPECT_TRUE(CheckPassword("anna", "y", Stored("anna")));
}

TEST_F(UserLoginTest, TheUsersSettingsFileComesFromTheDefaultsOrTheCopyFailsLoudly)
{
    // No settings file to copy: the user starts from the defaults, as that file would.
    Open();
    passwordAgain = "x";
    // With no program folder settings to copy, the user still gets a folder and a settings path.
    ASSERT_EQ(login.Enter("anna", "x"), UserLogin::Outcome::LoggedIn);
    EXPECT_EQ(IniFileName, UserSettings("anna"));
    EXPECT_TRUE(QFileInfo(folder.FilePath("users/anna")).isDir());

    // A user folder that cannot be made: the copy fails and the login stays.
    folder.WriteFile("Zelmarprof.ini", "[main]\r\n");
    // A plain file at users/carla stops the folder from being made.
    folder.WriteFile("users/carla", "a file where the folder should be");
    // The program folder's settings are in use again, so the copy has a source.
    IniFileName = folder.FilePath("Zelmarprof.ini");
    steps.clear();
    EXPECT_EQ(login.Enter("carla", "x"), UserLogin::Outcome::Refused);
    EXPECT_EQ(boxes.Texts(),
              QStringList{"Error copying " + folder.FilePath("Zelmarprof.ini") + " to " + UserSettings("carla")});
    EXPECT_EQ(IniFileName, folder.FilePath("Zelmarprof.ini"));
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(UserLoginTest, NoLoginFileSkipsTheLogin)
{
    EXPECT_FALSE(login.SkipsLogin());
    folder.WriteFile("nologin.txt", "");
    // The presence of nologin.txt in the program folder, even with no content, skips the login.
    EXPECT_TRUE(login.SkipsLogin());
}

} // namespace
