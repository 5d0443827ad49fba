// The login window driven by its controls on the offscreen platform, with
// the settings window it hands over to: logging in, leaving without a login,
// and a change of user that saves one user's settings and loads the other's.

#include "shell/uUserPassword.h"

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uUserPasswords.h"
#include "core/uZelmarGeneral.h"
#include "shell/uMainZelmar.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Each test gets a fresh program: options reset, a program folder holding a main ini, stubbed
// password re-entry and file-association hooks, and a settings window registered as FMainZelmar
// before any login window is made.
class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options and IniFileName live outside the fixture and are written by a login, so a value
        // left from an earlier test would decide the path checks.
        Options = TOptions{};
        IniFileName.clear();
        // This ini is what the window loads when the login is skipped or left with Escape.
        folder.WriteFile("Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\n");
        Program p;
        // The re-entry prompt records "caption: prompt" and answers with passwordAgain, which is
        // empty unless a test sets it.
        p.InputPassword = [this](QWidget*, const QString& caption, const QString& prompt) {
            askedFor << caption + ": " + prompt;
            return passwordAgain;
        };
        // Counting calls lets a test check that creating the login window registers the
        // associations exactly once.
        p.RegisterFileAssociations = [this] { ++associationSteps; };
        program.emplace(std::move(p));
        settings = std::make_unique<TFMainZelmar>();
        // Loading the settings runs this pair of stubs: the first answers true and the second does
        // nothing.
        settings->Settings().SetSoundLibraryStart({[] { return true; }, [] {}});
        program->Get().FMainZelmar = settings.get();
    }

    void TearDown() override
    {
        // The windows are destroyed first, then events still posted for them are dropped, so none
        // arrive after the program is reset.
        login.reset();
        settings.reset();
        QCoreApplication::removePostedEvents(nullptr);
        program.reset();
        CloseTestLog();
    }

    void MakeLogin()
    {
        login = std::make_unique<TFUserPassword>();
        login->show();
        // Delivering the events posted by construction and show lets a test see the window's
        // settled state, such as hiding itself when nologin.txt exists.
        QCoreApplication::sendPostedEvents();
    }

    template <typename W>
    W* Control(const char* name) const
    {
        return NamedChild<W>(login.get(), name);
    }

    // The same path a user takes; a name missing from the list reaches the new-user prompt.
    void Enter(const QString& user, const QString& password)
    {
        Control<QComboBox>("CBUser")->setCurrentText(user);
        Control<QLineEdit>("EPassword")->setText(password);
        Control<QPushButton>("BEntrar")->click();
    }

    void AddUser(const QString& name, const QString& password)
    {
        // Users live in users.dat as one section per name holding the hashed password; ASSERT_TRUE
        // ends only this helper, and the test reports the failure.
        IniFile users(folder.FilePath("users.dat"));
        users.WriteString(name, "password", HashPassword(password));
        ASSERT_TRUE(users.UpdateFile());
    }

    TempProgramFolder folder;
    // boxes records every message box with its parent and answers with the answers queued in it.
    MessageBoxRecorder boxes;
    std::optional<ScopedProgram> program;
    std::unique_ptr<TFMainZelmar> settings;
    std::unique_ptr<TFUserPassword> login;
    std::optional<QString> passwordAgain;
    QStringList askedFor;
    int associationSteps = 0;
};

TEST_F(LoginWindowTest, ItsCreationSetsUpTheProgramAndListsTheUsers)
{
    AddUser("anna", "a");
    AddUser("bob", "b");
    MakeLogin();
    EXPECT_EQ(login->objectName(), "FUserPassword");
    EXPECT_EQ(login->windowTitle(), "Zelmar");
    EXPECT_EQ(associationSteps, 1);
    EXPECT_FALSE(Log.Closed);
    EXPECT_TRUE(Log.FileName.startsWith(folder.FilePath("logs/")));
    auto* users = Control<QComboBox>("CBUser");
    ASSERT_EQ(users->count(), 2);
    EXPECT_EQ(users->itemText(0), "anna");
    EXPECT_TRUE(users->currentText().isEmpty());
    EXPECT_EQ(Control<QLineEdit>("EPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(LoginWindowTest, ARightPasswordOpensTheUsersOwnSettingsAndAWrongOneDoesNot)
{
    AddUser("anna", "on air");
    folder.WriteFile("users/anna/Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\nplayatstartup=1\r\n");
    MakeLogin();
    Enter("anna", "off air");
    EXPECT_EQ(boxes.Texts(), QStringList{"Invalid password"});
    // The message box's parent is the login window.
    EXPECT_EQ(boxes.Requests()[0].parent, login.get()) << "the box stands over the login window";
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(settings->Settings().IsLoaded());

    Enter("anna", "on air");
    EXPECT_FALSE(login->isVisible());
    ASSERT_TRUE(settings->isVisible());
    ASSERT_TRUE(settings->Settings().IsLoaded());
    // After a login, the settings file is the user's own ini under users/<name>.
    EXPECT_EQ(IniFileName, folder.FilePath("users/anna/Zelmarprof.ini"));
    EXPECT_TRUE(settings->findChild<QCheckBox*>("CBPlayAtStartup")->isChecked());
    EXPECT_EQ(login->CurrentUserName(), "anna");
}

TEST_F(LoginWindowTest, ANoLoginFileSkipsTheLogin)
{
    folder.WriteFile("nologin.txt", "");
    MakeLogin();
    EXPECT_FALSE(login->isVisible());
    ASSERT_TRUE(settings->Settings().IsLoaded());
    EXPECT_EQ(IniFileName, folder.FilePath("Zelmarprof.ini"));
    EXPECT_TRUE(login->CurrentUserName().isEmpty());
}

TEST_F(LoginWindowTest, EscapeAtTheStartGoesOnWithoutALogin)
{
    MakeLogin();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(login.get(), &escape);
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(settings->Settings().IsLoaded());
    EXPECT_EQ(IniFileName, folder.FilePath("Zelmarprof.ini"));
}

TEST_F(LoginWindowTest, AChangeOfUserSavesTheFirstUsersSettingsAndLoadsTheSeconds)
{
    AddUser("anna", "a");
    AddUser("bob", "b");
    folder.WriteFile("users/anna/Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\n[channel1]\r\nfadeinterval=3\r\n");
    folder.WriteFile("users/bob/Zelmarprof.ini", "[main]\r\nfirstinstall=0\r\n[channel1]\r\nfadeinterval=9\r\n");
    MakeLogin();
    EXPECT_FALSE(Control<QPushButton>("BClose")->isHidden());
    Enter("anna", "a");
    // Anna's ini sets channel 1's fade interval to 3.
    ASSERT_EQ(Options.FadeInterval[1], 3);
    settings->findChild<QCheckBox*>("CBPlayAtStartup")->click();

    login->ShowChangeUser();
    EXPECT_TRUE(login->isVisible());
    // During a change of user BClose is hidden and the password field is empty.
    EXPECT_TRUE(Control<QPushButton>("BClose")->isHidden());
    EXPECT_TRUE(Control<QLineEdit>("EPassword")->text().isEmpty());
    Enter("bob", "b");
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(IniFileName, folder.FilePath("users/bob/Zelmarprof.ini"));
    EXPECT_EQ(Options.FadeInterval[1], 9);
    EXPECT_EQ(settings->findChild<QSpinBox*>("SEFadeInterval1")->value(), 9);
    // Bob's ini has no playatstartup, so anna's checked box does not carry over.
    EXPECT_FALSE(Options.PlayAtStartup);
    EXPECT_EQ(IniFile(folder.FilePath("users/anna/Zelmarprof.ini")).ReadString("main", "playatstartup", ""), "1");

    // A new user starts from the settings of the user before.
    settings->findChild<QSpinBox*>("SEFadeInterval1")->setValue(7);
    // Carla is not in users.dat, so the password is asked again and answered with "c" through the
    // stub. Her options start from bob's, including the 7, and bob's file is saved with that 7.
    login->ShowChangeUser();
    passwordAgain = "c";
    Enter("carla", "c");
    EXPECT_EQ(askedFor, QStringList{"New user: Please reenter the password"});
    EXPECT_EQ(IniFileName, folder.FilePath("users/carla/Zelmarprof.ini"));
    EXPECT_EQ(Options.FadeInterval[1], 7);
    EXPECT_EQ(IniFile(folder.FilePath("users/bob/Zelmarprof.ini")).ReadString("channel1", "fadeinterval", ""), "7");

    // Cancel keeps the user's settings.
    login->ShowChangeUser();
    // Cancel hides the window without loading anything and shows no box.
    Control<QPushButton>("BCancel")->click();
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(IniFileName, folder.FilePath("users/carla/Zelmarprof.ini"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(LoginWindowTest, ClosingTheWindowAsksFirst)
{
    MakeLogin();
    // Answering No to the exit question keeps the window open.
    boxes.QueueAnswer(MbNo);
    login->close();
    EXPECT_EQ(boxes.Texts(), QStringList{"Ok to exit?"});
    EXPECT_EQ(boxes.Requests()[0].parent, login.get());
    EXPECT_TRUE(login->isVisible());
}

} // namespace
