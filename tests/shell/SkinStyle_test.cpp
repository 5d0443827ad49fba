// Skins are Qt style sheets: what counts as one, and the skins the program ships.

#include "shell/SkinStyle.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

TEST(SkinStyleTest, OnlyAStyleSheetIsASkin)
{
    const struct {
        const char* text;
        bool sheet;
    } cases[] = {
        {"QPushButton { color: red; }", true},
        {"/* no rules yet */", true},
        {"QWidget { color: red; } QLabel#LTitle { font-weight: bold }", true},
        {"Remember to buy coffee {", false},
        {"QWidget { color: red; ", false},
        {"just some words", false},
        {"QWidget } color: red; {", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkinStyle::IsStyleSheet(QString::fromUtf8(c.text)), c.sheet) << c.text;
}

TEST(SkinStyleTest, TheShippedSkinsAreStyleSheets)
{
    const QDir skins(qEnvironmentVariable("ZELMAR_SOURCE_DIR") + "/data/program/skins");
    const QStringList files = skins.entryList({"*.skn"}, QDir::Files);
    EXPECT_TRUE(files.contains("light.skn"));
    EXPECT_TRUE(files.contains("dark.skn"));
    for (const QString& file : files) {
        QString sheet;
        QString error;
        EXPECT_TRUE(SkinStyle::ReadStyleSheet(skins.filePath(file), sheet, &error)) << qPrintable(file + ": " + error);
    }
}

TEST(SkinStyleTest, AFailedLoadKeepsTheSkinInUse)
{
    TempProgramFolder folder;
    folder.WriteFile("good.skn", "QLabel { color: blue; }");
    folder.WriteFile("bad.skn", "not a sheet {");
    SkinStyle skin;
    ASSERT_TRUE(skin.Load(folder.FilePath("good.skn")));
    QString error;
    EXPECT_FALSE(skin.Load(folder.FilePath("bad.skn"), &error));
    EXPECT_EQ(error, "it is no style sheet");
    EXPECT_FALSE(skin.Load(folder.FilePath("missing.skn"), &error));
    EXPECT_EQ(error, "the file does not exist");
    EXPECT_EQ(skin.FileName(), folder.FilePath("good.skn"));
    EXPECT_EQ(qApp->styleSheet(), "QLabel { color: blue; }");

    // The settings name a file that is no sheet: the program keeps its own look.
    skin.SetFileName(folder.FilePath("bad.skn"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(skin.Active());
}

// Qt opens a skin's pictures as it draws the windows: a picture that is a named pipe without a writer held the
// drawing, and the start with it, for ever. A skin that names one, a link to one or a device is refused; a missing
// picture only shows nothing.
TEST(SkinStyleTest, ASkinWhosePictureIsNoRegularFileIsRefused)
{
    TempProgramFolder folder;
    const QString pipe = folder.FilePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, folder.FilePath("pipe.png")));
    folder.WriteFile("logo.png", "any bytes: Qt shows nothing it cannot decode");
    const struct {
        const char* sheet;
        QString picture;
        bool used;
    } cases[] = {
        {"QPushButton { image: url(%1); }", pipe, false},
        {"QWidget { background-image: url(\"%1\"); }", folder.FilePath("pipe.png"), false},
        {"QLabel#LTitle { border-image: url(%1) 0 0 0 0 stretch stretch; }", "/dev/zero", false},
        {"QToolButton { qproperty-icon: url(%1); }", pipe, false},
        {"@media screen { QLabel { image: url(%1); } }", pipe, false},
        {"QPushButton { image: url(%1); }", folder.FilePath("logo.png"), true},
        {"QPushButton { image: url(%1); }", folder.FilePath("missing.png"), true},
    };
    SkinStyle skin;
    for (const auto& c : cases) {
        const QString sheet = QString::fromLatin1(c.sheet).arg(c.picture);
        SCOPED_TRACE(sheet.toStdString());
        qApp->setStyleSheet(QString());
        folder.WriteFile("skin.skn", sheet.toUtf8());
        QString error;
        EXPECT_EQ(skin.Load(folder.FilePath("skin.skn"), &error), c.used);
        EXPECT_EQ(qApp->styleSheet().toStdString(), c.used ? sheet.toStdString() : std::string());
        if (!c.used) {
            EXPECT_EQ(error, "the picture " + c.picture + " is no file that can be read");
        }
    }

    // The skin the settings name at the start: the program keeps its own look and its windows are drawn.
    folder.WriteFile("skin.skn", QString("QPushButton { image: url(%1); }").arg(pipe).toUtf8());
    qApp->setStyleSheet(QString());
    skin.SetFileName(folder.FilePath("skin.skn"));
    EXPECT_FALSE(skin.Activate());
    QPushButton button("On air");
    button.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

} // namespace
