/*
 * Tests IniFile, the settings-file reader and writer, against files written byte by byte through
 * the fixture's temporary program folder. Each test builds an IniFile on one path, reads through
 * the Read* calls, changes through Write*, DeleteKey and EraseSection, and saves with UpdateFile,
 * which reports failure through its result and LastError. They cover how names match, how values
 * and numbers are parsed, how a save keeps the original lines, text and order, and how a failed
 * read or save leaves the file on disk unchanged.
 */
#include "core/IniFile.h"
#include "core/TextFiles.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

// Each test gets its own TempProgramFolder, so files written by one test are never seen by
// another.
class IniFileTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // Every test that writes "test.ini" through the folder reads it back through this same path.
    QString Path() const { return folder.FilePath(QStringLiteral("test.ini")); }
};

// Section and key names match regardless of case. For a repeated key or section, the first one in
// the file is used, so "[main]" adds no second entry to ReadSections.
TEST_F(IniFileTest, NamesMatchWithoutCaseAndFirstMatchWins)
{
    folder.WriteFile("test.ini", "[Main]\r\nLanguage=english\r\nlanguage=espanol\r\n[main]\r\nlanguage=galego\r\n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("MAIN", "LANGUAGE", "x"), "english");
    EXPECT_EQ(ini.ReadSections(), QStringList{"Main"});
}

TEST_F(IniFileTest, ValuesAreVerbatimApartFromSurroundingBlanks)
{
    // Only blanks around a value are dropped. Quotes, backslashes, ';' and '=' inside it stay as
    // written.
    folder.WriteFile("test.ini", "[a]\nquoted=\"C:\\x y\" \nsemi= a;b=c \nempty=\n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("a", "quoted", ""), "\"C:\\x y\"");
    EXPECT_EQ(ini.ReadString("a", "semi", ""), "a;b=c");
    // A key written with nothing after '=' exists and reads as "", not as the default.
    EXPECT_EQ(ini.ReadString("a", "empty", "d"), "");
    EXPECT_TRUE(ini.ValueExists("a", "empty"));
    EXPECT_EQ(ini.ReadString("a", "missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("nosection", "quoted", "d"), "d");
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    // ReadInteger accepts decimal with surrounding blanks, "$" and "0x" hex, so "$1F" gives 31 and
    // "0x10" gives 16. Trailing junk ("12abc"), an empty value or a value too big for int ("g")
    // gives the default 5.
    folder.WriteFile("test.ini", "[n]\na=42\nb= -7 \nc=12abc\nd=$1F\ne=0x10\nf=\ng=99999999999\nt=1\nz=0\nw=yes\n");
    IniFile ini(Path());
    struct Case {
        const char* key;
        int expected;
    };
    for (const Case& c : {Case{"a", 42}, Case{"b", -7}, Case{"c", 5}, Case{"d", 31}, Case{"e", 16}, Case{"f", 5},
                          Case{"g", 5}, Case{"missing", 5}})
        EXPECT_EQ(ini.ReadInteger("n", c.key, 5), c.expected) << c.key;
    // The same out-of-range value reads in full as a 64-bit number.
    EXPECT_EQ(ini.ReadInt64("n", "g", 0), 99999999999LL);
    EXPECT_TRUE(ini.ReadBool("n", "t", false));
    EXPECT_FALSE(ini.ReadBool("n", "z", true));
    EXPECT_TRUE(ini.ReadBool("n", "w", true)); // not a number: the default
    // A value that is not a number gives whichever default is passed, as the previous line shows.
    EXPECT_FALSE(ini.ReadBool("n", "w", false));
}

TEST_F(IniFileTest, SaveKeepsUnknownKeysCommentsAndOrder)
{
    // The file starts with a comment line, has a key the program does not know ("Future"), and
    // uses CRLF line ends and a blank line between sections.
    folder.WriteFile("test.ini", "; station settings\r\n[Main]\r\nFuture=kept\r\nvolume=10\r\n\r\n[Other]\r\nx=1\r\n");
    {
        // The inner block ends this IniFile's life before the file is read back.
        IniFile ini(Path());
        // Changing "VOLUME" in "main" rewrites the existing "volume" line and keeps its spelling.
        // The expected text shows a new key going after the section's last key, before the blank
        // line, and a new section going at the end of the file.
        ini.WriteInteger("main", "VOLUME", 80);
        ini.WriteBool("Main", "muted", true);
        ini.WriteString("New", "key", "v");
        ASSERT_TRUE(ini.UpdateFile()) << qPrintable(ini.LastError());
    }
    EXPECT_EQ(folder.ReadFile("test.ini"),
              "; station "
              "settings\r\n[Main]\r\nFuture=kept\r\nvolume=80\r\nmuted=1\r\n\r\n[Other]\r\nx=1\r\n[New]\r\nkey=v\r\n");
}

TEST_F(IniFileTest, EraseDeleteAndSectionListing)
{
    // No file exists yet, so WasRead is false and every section starts out empty.
    IniFile ini(Path());
    EXPECT_FALSE(ini.WasRead());
    ini.WriteString("s", "a", "1");
    ini.WriteString("s", "B", "2");
    ini.WriteString("t", "c", "3");
    // Keys are listed in the order they were written and with their own case, even when the
    // section is asked for as "S".
    EXPECT_EQ(ini.ReadSection("S"), (QStringList{"a", "B"}));
    EXPECT_EQ(ini.ReadSectionValues("s"), (QStringList{"a=1", "B=2"}));
    // Deleting "b" removes the key stored as "B", because key lookup ignores case.
    ini.DeleteKey("s", "b");
    EXPECT_FALSE(ini.ValueExists("s", "B"));
    ini.EraseSection("T");
    EXPECT_FALSE(ini.SectionExists("t"));
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(Path());
    EXPECT_EQ(again.ReadSectionValues("s"), QStringList{"a=1"});
}

TEST_F(IniFileTest, ALineBreakInAValueCannotStartANewKey)
{
    IniFile ini(Path());
    // Each CR and LF in the value becomes a space, so "one\r\nsecret=1" is saved as "one
    // secret=1" on one line, and no second key is created.
    ini.WriteString("s", "title", "one\r\nsecret=1");
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(Path());
    EXPECT_FALSE(again.ValueExists("s", "secret"));
    EXPECT_EQ(again.ReadString("s", "title", ""), "one  secret=1");
}

TEST_F(IniFileTest, FailedWriteIsReported)
{
    // The folder does not exist, so the save fails and LastError is not empty.
    IniFile ini(folder.FilePath("no/such/folder/x.ini"));
    ini.WriteString("s", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(ini.LastError().isEmpty());
}

TEST_F(IniFileTest, ReadsWindows1252AndUtf8)
{
    // This file has no byte-order mark and is not valid UTF-8, and the expected text shows it read
    // as Windows-1252.
    folder.WriteFile("test.ini", "[s]\nname=Caf\xe9 \x80\n");
    IniFile latin(Path());
    EXPECT_EQ(latin.ReadString("s", "name", ""), QString::fromUtf8("Café €"));
    // A file that starts with the UTF-8 byte-order mark is read as UTF-8.
    folder.WriteFile("test.ini", "\xEF\xBB\xBF[s]\nname=Caf\xc3\xa9\n");
    IniFile utf8(Path());
    EXPECT_EQ(utf8.ReadString("s", "name", ""), QString::fromUtf8("Café"));
}

TEST_F(IniFileTest, AFullDiskLeavesTheOldFileWhole)
{
    // The file's known contents, to compare against after each failed save.
    const QByteArray good = "[main]\r\nlanguage=english\r\nvolume=80\r\n";
    folder.WriteFile("test.ini", good);
    // Small files (buffered until the flush) and large ones (written at once) fail differently.
    for (const int valueLength : {40, 200000}) {
        // The two lengths go through the save differently, as the comment above says. Both must
        // fail the same way.
        IniFile ini(Path());
        ini.WriteString("main", "skin", QString(valueLength, QLatin1Char('x')));
        {
            // While this limit is in force, the process may write no more than 16 bytes to a file,
            // so each save fails.
            const ScopedFileSizeLimit fullDisk(16);
            EXPECT_FALSE(ini.UpdateFile()) << valueLength;
        }
        EXPECT_FALSE(ini.LastError().isEmpty());
        // After the failure, the change is still pending and the file on disk is untouched, with
        // no temporary file left beside it.
        EXPECT_TRUE(ini.IsModified());
        EXPECT_EQ(folder.ReadFile("test.ini"), good) << valueLength;
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"test.ini"}) << "no temporary file left";
        // Reloading drops the pending change, so that the destructor does not save it once the
        // limit is lifted.
        ini.Reload(); // the destructor would save the change, on a disk with room again
    }
}

TEST_F(IniFileTest, ASaveKeepsTheBytesOfLinesItDidNotChange)
{
    // One line from an older Windows tool in an otherwise UTF-8 file.
    const QByteArray utf8Line = "device=Caf\xc3\xa9 USB";
    // A line in Windows-1252 among UTF-8 lines. Each line is read in its own encoding.
    const QByteArray latinLine = "title=Caf\xe9";
    folder.WriteFile("test.ini", "[main]\r\n" + utf8Line + "\r\n" + latinLine + "\r\nvolume=10\r\n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("main", "device", ""), QString::fromUtf8("Café USB"));
    EXPECT_EQ(ini.ReadString("main", "title", ""), QString::fromUtf8("Café"));
    // Saving rewrites only the changed "volume" line and the new "user" line, which is written in
    // UTF-8. The two untouched lines keep their original bytes.
    ini.WriteInteger("main", "volume", 80);
    ini.WriteString("main", "user", QString::fromUtf8("José"));
    ASSERT_TRUE(ini.UpdateFile()) << qPrintable(ini.LastError());
    EXPECT_EQ(folder.ReadFile("test.ini"),
              "[main]\r\n" + utf8Line + "\r\n" + latinLine + "\r\nvolume=80\r\nuser=Jos\xc3\xa9\r\n");
    IniFile again(Path());
    EXPECT_EQ(again.ReadString("main", "device", ""), QString::fromUtf8("Café USB"));
    EXPECT_EQ(again.ReadString("main", "user", ""), QString::fromUtf8("José"));
}

TEST_F(IniFileTest, WhatCannotBeReadIsNeitherWaitedOnNorSavedOver)
{
    // A named pipe at the file's path would block a plain read. ReturnsWithoutWaitingOnPipe checks
    // that opening and saving return without waiting on it.
    ASSERT_TRUE(MakeNamedPipe(Path()));
    ASSERT_TRUE(ReturnsWithoutWaitingOnPipe(Path(), [this] {
        IniFile ini(Path());
        EXPECT_FALSE(ini.WasRead());
        // A path that exists but cannot be read is flagged by ReadFailed, and UpdateFile then
        // refuses to save over it.
        EXPECT_TRUE(ini.ReadFailed());
        ini.WriteString("s", "k", "v");
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_FALSE(ini.LastError().isEmpty());
    }));
    // The same holds for a folder with an .ini name: the save fails and the folder stays a folder.
    QDir(folder.Path()).mkdir("folder.ini");
    IniFile ini(folder.FilePath("folder.ini"));
    EXPECT_TRUE(ini.ReadFailed());
    ini.WriteString("s", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(QFileInfo(folder.FilePath("folder.ini")).isDir());
    // A file that does not exist is not a read failure. It only means there are no settings yet.
    IniFile missing(folder.FilePath("missing.ini"));
    EXPECT_FALSE(missing.ReadFailed());
}

TEST(TextFiles, SplitLinesAcceptsEveryLineEnd)
{
    // CRLF, LF and a lone CR each end a line, and a final line end adds no empty last line. Empty
    // text gives no lines at all.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines(""), QStringList{});
}

} // namespace
