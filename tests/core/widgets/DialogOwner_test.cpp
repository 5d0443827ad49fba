// Which window a box or dialog belongs to, and that it stands above every
// window while it waits. The desktop check (tests/shell/DesktopWindows_test)
// sees the same on a real window manager's stacking.

#include "core/widgets/DialogOwner.h"
#include "core/MessageBoxes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

bool Active(QWidget* window)
{
    window->activateWindow();
    return RunEventsUntil([window] { return QApplication::activeWindow() == window; }, 10000);
}

TEST(DialogOwner, TheWindowThatAsksWhileShownElseTheActiveOneNeverAHiddenOne)
{
    QWidget shown;
    QWidget active;
    QWidget hidden;
    auto* button = new QPushButton(&shown);
    shown.show();
    active.show();
    ASSERT_TRUE(Active(&active));

    EXPECT_EQ(DialogOwner(button), &shown);
    EXPECT_EQ(DialogOwner(&hidden), &active);
    EXPECT_EQ(DialogOwner(nullptr), &active);
    shown.showMinimized();
    EXPECT_EQ(DialogOwner(button), &active) << "a minimised window is no owner";
    active.hide();
    shown.hide();
    EXPECT_EQ(DialogOwner(button), nullptr);

    // A splash goes on its own when the start ends: nothing belongs to it.
    QWidget splash(nullptr, Qt::SplashScreen);
    splash.show();
    ASSERT_TRUE(Active(&splash));
    EXPECT_EQ(DialogOwner(&splash), nullptr);
}

TEST(DialogOwner, ADialogMadeOnItsOwnIsLentToItsWindowAndStaysOnTop)
{
    QWidget window;
    window.show();
    QDialog dialog; // made once at start, with no parent, like the program's dialogs
    StackOverOwner(&dialog, &window);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), window.windowHandle());
    EXPECT_EQ(dialog.parentWidget(), nullptr) << "the window does not take it over";
}

// A real box (no recorder): it is made over its window and on top of all.
TEST(DialogOwner, AMessageBoxBelongsToItsWindowAndStaysOnTop)
{
    QWidget window;
    window.show();
    QPointer<QWidget> seenParent;
    bool onTop = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seenParent = box->parentWidget();
            onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            box->close();
        }
    });
    look.start(5);
    ShowError(QStringLiteral("No mixer present in the system !"), &window);
    EXPECT_EQ(seenParent, &window);
    EXPECT_TRUE(onTop);
}

// The window a box waits over goes (the start's splash ended by the start
// going on inside the box's wait): the box goes with it, its default is the
// answer and nothing else is freed twice.
TEST(DialogOwner, ABoxWhoseWindowGoesWhileItWaitsAnswersItsDefault)
{
    auto* window = new QWidget;
    window->show();
    QTimer::singleShot(50, window, [window] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            delete window;
    });
    EXPECT_TRUE(AskYesNo(QStringLiteral("Ok to exit?"), window, true));
}

} // namespace
