// Every dialog and box of the program wide enough for the window manager to
// show its whole title (as openbox does in tests/shell/WindowManager_test for
// the scheduler's and the exit's), in every language: the program's own
// dialogs and its warning box as each language titles them, the scheduler's
// date dialogs, the message boxes, and Qt's own dialogs behind the program's
// hooks.

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/uLanguage.h"
#include "core/uStyleFonts.h"
#include "core/widgets/DesktopDialogs.h"
#include "core/widgets/TitleBarRoom.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/uProgramationMain.h"
#include "scheduler/uProgramationMsg.h"
#include "shell/ProgramWindows.h"
#include "shell/uMainZelmar.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// What a window lacks of the width its title needs; empty when it has it.
QString TitleFault(const QWidget* window)
{
    const int needed =
        std::min(WidthForWholeTitle(window->windowTitle()), window->screen()->availableGeometry().width());
    if (window->width() >= needed)
        return QString();
    return QStringLiteral("%1 \"%2\" is %3 px wide, its title needs %4")
        .arg(window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                            : window->objectName(),
             window->windowTitle())
        .arg(window->width())
        .arg(needed);
}

// Looks at the dialog the action opens, once it shows, and closes it.
QString FaultOfDialogOpenedBy(const std::function<void()>& open)
{
    QString fault = QStringLiteral("no dialog opened");
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        look.stop();
        fault = TitleFault(dialog);
        dialog->reject();
    });
    look.start(10);
    open();
    return fault;
}

class DialogTitlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& language : LanguageNames)
            folder.CopyProgramDataFile(language + QStringLiteral(".lng"));
        startup::WriteSilentSettings(folder.Path());
        {
            MessageBoxRecorder startBoxes; // the machine's missing mixer
            windows = std::make_unique<ProgramWindows>();
            windows->CreateWindows();
            ASSERT_TRUE(startup::SettingsLoaded());
        }
        // The desktop's own dialogs behind the program's hooks, as the start installs them.
        InstallDesktopDialogs();
    }

    void TearDown() override
    {
        windows.reset();
        CloseTestLog();
    }

    TempProgramFolder folder;
    startup::MachineKeptAway machine;
    std::unique_ptr<ProgramWindows> windows;
};

// The program's own dialogs and its warning box, shown in each language.
TEST_F(DialogTitlesTest, EveryDialogOfTheProgramHasRoomForItsWholeTitleInEveryLanguage)
{
    QList<QWidget*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(window))
            dialogs << window;
    dialogs << TheProgram().FProgramationMsg;
    ASSERT_GE(dialogs.size(), 10);
    for (const QString& language : LanguageNames) {
        startup::SetLanguage(language);
        for (QWidget* dialog : std::as_const(dialogs)) {
            const bool shown = dialog->isVisible();
            dialog->show();
            QCoreApplication::processEvents();
            const QString fault = TitleFault(dialog);
            EXPECT_TRUE(fault.isEmpty()) << qPrintable(language) << ": " << qPrintable(fault);
            if (!shown)
                dialog->hide();
        }
    }
}

// The dialogs made as they are asked for: their titles in each language, or
// the longest the program gives them.
TEST_F(DialogTitlesTest, EveryDialogMadeWhenAskedHasRoomForItsWholeTitle)
{
    TFProgramationMain* scheduler = TheProgram().FProgramationMain;
    scheduler->show();
    Program& program = TheProgram();
    // A title of the program's in the language set.
    QString longTitle;
    const QDate day(2026, 12, 14);
    TStyleFont font;
    QColor colour(Qt::red);
    const struct {
        const char* name;
        std::function<void()> open;
    } asked[] = {
        {"go to date", [&] { AskCalendarDate(scheduler, day, scheduler->DialogTexts()); }},
        {"range", [&] { AskCalendarRange(scheduler, day, day, scheduler->DialogTexts()); }},
        {"message box", [&] { ShowMessage(QStringLiteral("1"), scheduler); }},
        {"question", [&] { AskYesNo(QStringLiteral("?"), scheduler); }},
        {"text", [&] { program.InputText(scheduler, longTitle, QStringLiteral("1")); }},
        {"password", [&] { program.InputPassword(scheduler, longTitle, QStringLiteral("1")); }},
        {"folder", [&] { program.SelectFolder(scheduler, longTitle, folder.Path()); }},
        {"files", [&] { program.OpenFiles(scheduler, QString()); }},
        {"file to save", [&] { program.SaveFile(scheduler, QString(), QString()); }},
        {"font", [&] { program.ChooseFont(scheduler, font); }},
        {"colour", [&] { program.ChooseColor(scheduler, colour); }},
    };
    for (const QString& language : LanguageNames) {
        startup::SetLanguage(language);
        longTitle = TitlePrefix + QStringLiteral(" - ")
                    + TheProgram().FMainZelmar->LangMain()->MessageText(QStringLiteral("choose one directory"));
        for (const auto& dialog : asked) {
            const QString fault = FaultOfDialogOpenedBy(dialog.open);
            EXPECT_TRUE(fault.isEmpty()) << qPrintable(language) << ", " << dialog.name << ": " << qPrintable(fault);
        }
    }
}

} // namespace
