#include "shell/uUserPassword.h"

#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/WindowMessages.h"
#include "core/uLog.h"
#include "core/uZelmarGeneral.h"
#include "core/widgets/WindowControls.h"
#include "shell/ProgramExit.h"
#include "shell/uMainZelmar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The day's log is open from the start. The first settings load sets the
// level; until then the program folder's settings file gives it, so that the
// log records the day from the first moment.
void OpenDailyLog()
{
    QString error;
    if (!StartLog(&error))
        ShowError(error);
    const IniFile settings(IniFileName);
    Log.Level = settings.ReadInteger(QStringLiteral("log"), QStringLiteral("level"), LogLevelSimple);
}

} // namespace

TFUserPassword::TFUserPassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FUserPassword"));
    setWindowTitle(QStringLiteral("Zelmar"));
    CBUser = Named<QComboBox>(QStringLiteral("CBUser"));
    CBUser->setEditable(true);
    CBUser->setInsertPolicy(QComboBox::NoInsert);
    EPassword = Named<QLineEdit>(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    BEntrar = Named<QPushButton>(QStringLiteral("BEntrar"), QStringLiteral("Enter"));
    BEntrar->setDefault(true);
    BCancel = Named<QPushButton>(QStringLiteral("BCancel"), QStringLiteral("Cancel"));
    BClose = Named<QPushButton>(QStringLiteral("BClose"), QStringLiteral("Close"));

    auto* layout = new QGridLayout(this);
    // The window keeps the size its controls need: window managers offer no
    // maximise on a window that cannot be resized (maximised, it filled the
    // screen and stood on top of everything).
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Named<QLabel>(QStringLiteral("LUser"), QStringLiteral("User")), 0, 0);
    layout->addWidget(CBUser, 0, 1);
    layout->addWidget(Named<QLabel>(QStringLiteral("LPassword"), QStringLiteral("Password")), 1, 0);
    layout->addWidget(EPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BEntrar);
    buttons->addWidget(BCancel);
    buttons->addWidget(BClose);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(BEntrar, &QPushButton::clicked, this, &TFUserPassword::BEntrarClick);
    connect(BCancel, &QPushButton::clicked, this, &TFUserPassword::BCancelClick);
    connect(BClose, &QPushButton::clicked, this, &TFUserPassword::BCloseClick);
    ConnectSteps();

    if (TheProgram().RegisterFileAssociations)
        TheProgram().RegisterFileAssociations();
    SetDefaultPaths();
    login_.OpenUsersFile();
    CBUser->addItems(login_.Users());
    CBUser->setCurrentText(QString());
    OpenDailyLog();
}

TFUserPassword::~TFUserPassword() = default;

// What the login does to the rest of the program: the settings window is
// reached through the program's registry.
void TFUserPassword::ConnectSteps()
{
    UserLogin::Steps steps;
    steps.hideWindow = [this] { hide(); };
    steps.showSettings = [] {
        if (TFMainZelmar* settings = TheProgram().FMainZelmar) {
            settings->show();
            settings->raise();
        }
    };
    steps.saveSettings = [] {
        TFMainZelmar* settings = TheProgram().FMainZelmar;
        return !settings || settings->SaveSettings();
    };
    steps.reloadSettings = [] {
        if (TFMainZelmar* settings = TheProgram().FMainZelmar)
            settings->LoadSettings(true);
    };
    steps.askPasswordAgain = [this]() -> std::optional<QString> {
        if (!TheProgram().InputPassword)
            return std::nullopt;
        return TheProgram().InputPassword(this, QStringLiteral("New user"),
                                          QStringLiteral("Please reenter the password"));
    };
    login_.SetSteps(std::move(steps));
    login_.SetDialogParent(this);
}

void TFUserPassword::ShowChangeUser()
{
    login_.SetChangeUserMode(1);
    show();
    raise();
    activateWindow();
}

void TFUserPassword::BEntrarClick()
{
    login_.Enter(CBUser->currentText(), EPassword->text());
}

void TFUserPassword::BCancelClick()
{
    login_.EndWithoutLogin(UserLogin::EndReason::Cancelled);
}

// Only offered before the first change of user, when no settings have been
// loaded: the program ends at once, with nothing to save.
void TFUserPassword::BCloseClick()
{
    QCoreApplication::exit(0);
}

void TFUserPassword::reject()
{
    login_.EndWithoutLogin(UserLogin::EndReason::Escaped);
}

bool TFUserPassword::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(WM_SKIPLOGIN)) {
        login_.EndWithoutLogin(UserLogin::EndReason::NoLogin);
        return true;
    }
    return QDialog::event(event);
}

void TFUserPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstShow_) {
        firstShow_ = false;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        if (login_.SkipsLogin())
            PostWindowMessage(this, WM_SKIPLOGIN);
    }
    if (login_.ChangeUserMode() == 1)
        BClose->hide();
    EPassword->clear();
    CBUser->setFocus();
}

// The window's close is the program's exit: it asks first and saves.
void TFUserPassword::closeEvent(QCloseEvent* event)
{
    event->ignore();
    RequestProgramExit(this);
}
