// Skins are Qt style sheets: what counts as one, and the skins the program ships.

#include "shell/SkinStyle.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>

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

} // namespace
