/*
 * Tests for the logo window and the about box. LogoTest writes an ini file into a temporary folder
 * and builds a settings window from it. It registers a TFLogo both as the settings' placed logo
 * window and as the program's FLogo, then checks where the logo lands, which file it shows and
 * what the save writes back. The AboutBox test sends key presses to TFAbout. A zero-delay timer,
 * queued before each press, looks at the credits box, notes the page it shows and closes it.
 */
#include "core/IniFile.h"
#include "core/Program.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "shell/uAbout.h"
#include "shell/uLogo.h"
#include "shell/uMainZelmar.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace {

class LogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options and LogoFileName live outside the fixture, so each test resets them to keep an
        // earlier test's logo choice from leaking in.
        Options = TOptions{};
        LogoFileName.clear();
        IniFileName = folder.FilePath("Zelmarprof.ini");
        // The fallback tests expect this picture: its path in LogoFileName and its 320x120 size on
        // the logo window.
        MakePicture("logo.bmp", QSize(320, 120), "BMP");
    }
    void TearDown() override { LogoFileName.clear(); }

    QString MakePicture(const QString& name, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(folder.FilePath(name), format));
        return folder.FilePath(name);
    }
    // The settings window loaded from the file, with the logo window registered.
    void StartSettings(const QByteArray& file)
    {
        folder.WriteFile("Zelmarprof.ini", file);
        settings = std::make_unique<TFMainZelmar>();
        // The sound library start gets callbacks that report success and do nothing.
        settings->Settings().SetSoundLibraryStart({[] { return true; }, [] {}});
        // The logo is registered before show(), because the tests read its place from the file as
        // soon as StartSettings returns.
        settings->Settings().SetPlacedWindow(PlacedWindow::Logo, &logo);
        program.Get().FMainZelmar = settings.get();
        program.Get().FLogo = &logo;
        settings->show();
    }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ScopedProgram program{Program{}};
    TFLogo logo;
    std::unique_ptr<TFMainZelmar> settings;
};

TEST_F(LogoTest, AGoneFileFallsBackToTheProgramsLogoWhichTheSaveWritesBack)
{
    // The logo's file and its place share one section.
    StartSettings("[main]\r\nfirstinstall=0\r\n[logo]\r\nfile=" + folder.FilePath("gone.png").toUtf8()
                  + "\r\nleft=40\r\ntop=50\r\n");
    // gone.png does not exist, so the logo takes logo.bmp's 320x120 but keeps the left/top of the
    // same section.
    EXPECT_EQ(logo.pos(), QPoint(40, 50));
    EXPECT_EQ(logo.size(), QSize(320, 120));
    EXPECT_EQ(LogoFileName, folder.FilePath("logo.bmp"));
    ASSERT_TRUE(settings->SaveSettings());
    EXPECT_EQ(IniFile(IniFileName).ReadString("logo", "file", ""), folder.FilePath("logo.bmp"));
}

TEST_F(LogoTest, ANewPictureResizesTheWindowInPlaceAndANonPictureChangesNothing)
{
    StartSettings("[main]\r\nfirstinstall=0\r\n[logo]\r\nleft=10\r\ntop=20\r\n");
    program.Get().OpenFile = [this](QWidget*, const QString&, const QString&) {
        return MakePicture("station.png", QSize(200, 90), "PNG");
    };
    // The replaced OpenFile hands back a new 200x90 PNG: the window takes that size and stays at
    // 10,20.
    settings->LMDBSetLogoClick();
    EXPECT_EQ(logo.size(), QSize(200, 90));
    EXPECT_EQ(logo.pos(), QPoint(10, 20));

    folder.WriteFile("notes.png", "this is no picture");
    LogoFileName = folder.FilePath("notes.png");
    logo.LoadLogo();
    // Text named .png loads no picture, so the size and the shown pixmap stay those of
    // station.png.
    EXPECT_EQ(logo.size(), QSize(200, 90));
    EXPECT_FALSE(logo.findChild<QLabel*>("Image1")->pixmap().isNull());

    // A named pipe is never opened: it counts as a missing file.
    ASSERT_EQ(mkfifo(folder.FilePath("pipe.png").toLocal8Bit().constData(), 0600), 0);
    LogoFileName = folder.FilePath("pipe.png");
    logo.LoadLogo();
    // The pipe case ends like a gone file: back to logo.bmp and 320x120, with no message box.
    EXPECT_EQ(logo.size(), QSize(320, 120));
    EXPECT_EQ(LogoFileName, folder.FilePath("logo.bmp"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(LogoTest, ALogoNeverShownKeepsTheFileChoiceOfTheSettings)
{
    // With visible=0 the logo is never shown, so the save writes the settings' path back even
    // though that file is not there.
    StartSettings("[main]\r\nfirstinstall=0\r\n[logo]\r\nfile=/stations/logo.png\r\nvisible=0\r\n");
    EXPECT_FALSE(logo.isVisible());
    ASSERT_TRUE(settings->SaveSettings());
    EXPECT_EQ(IniFile(IniFileName).ReadString("logo", "file", ""), "/stations/logo.png");
}

TEST(AboutBox, CtrlAltAOpensTheCreditsOnTheAuthorPage)
{
    TFAbout about;
    TFMyAbout credits;
    about.SetCreditsBox(&credits);
    credits.Pages()->setCurrentIndex(1);
    int opened = 0;
    int pageShown = -1;
    // The timer is queued before the key event, so it runs inside processEvents. If the press
    // opened nothing, it counts nothing.
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QTimer::singleShot(0, &credits, [&] {
            if (!credits.isVisible())
                return;
            ++opened;
            pageShown = credits.Pages()->currentIndex();
            credits.accept();
        });
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, modifiers);
        QCoreApplication::sendEvent(&about, &key);
        QCoreApplication::processEvents();
    };
    // With Shift added the combination must not open the credits.
    press(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 0);
    press(Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(opened, 1);
    // The page was set to 1 above, so 0 here shows that opening moves back to the author page.
    EXPECT_EQ(pageShown, 0);
    EXPECT_EQ(credits.Pages()->tabText(0), "Author");
    EXPECT_EQ(about.findChild<QLabel*>("LRelease")->text(), "Zelmar 1.9");
    EXPECT_EQ(about.windowTitle(), "About Zelmar");
}

} // namespace
