// The desktop's "Enqueue" macros: how received text is cut into macros and
// which files they name.

#include "shell/uDDE.h"

#include <gtest/gtest.h>

namespace {

TEST(MacroText, TwoMacrosBackToBackArriveAsTwo)
{
    EXPECT_EQ(SplitMacroLine("[Open(\"/m/a.mp3\")][Open(\"/m/b.mp3\")]"),
              (QStringList{"[Open(\"/m/a.mp3\")]", "[Open(\"/m/b.mp3\")]"}));
    // Blanks around a macro go, except after the last piece of its line.
    EXPECT_EQ(SplitMacroLine(" \t[Open(\"a\")][Open(\"b\")]  "), (QStringList{"[Open(\"a\")]", "[Open(\"b\")]  "}));
    EXPECT_EQ(SplitMacroLine(" [Open(\"a\")] [Open(\"b\")]"), (QStringList{" [Open(\"a\")] [Open(\"b\")]"}));
    // Every line is cut on its own.
    EXPECT_EQ(SplitMacros("[Open(\"a\")]\r\n[Open(\"b\")][Open(\"c\")]\n"),
              (QStringList{"[Open(\"a\")]", "[Open(\"b\")]", "[Open(\"c\")]"}));
}

TEST(MacroText, TheFileOfAnOpenMacro)
{
    const struct {
        const char* macro;
        std::optional<QString> file;
    } cases[] = {
        {"[Open(\"/music/a b.mp3\")]", QString("/music/a b.mp3")},
        {"[Open(\"/music/\xc3\xa4.ogg\")]  ", QString::fromUtf8("/music/\xc3\xa4.ogg")},
        // Cut short: everything after the opening quote is the name.
        {"[Open(\"/music/cut.mp3", QString("/music/cut.mp3")},
        {"[Open(/music/no quotes.mp3)]", std::nullopt},
        {"[Open(\"\")]", std::nullopt},
        {"[Play(\"/music/a.mp3\")]", std::nullopt},
        {"[open(\"/music/a.mp3\")]", std::nullopt},
        {" [Open(\"/music/a.mp3\")]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenMacroFile(QString::fromUtf8(c.macro)), c.file) << c.macro;
}

TEST(MacroText, FilesOfAReceivedTextInOrder)
{
    EXPECT_EQ(FilesOfMacros("[Open(\"/a.mp3\")][Close()][Open(\"/b.wav\")]\n[Open(\"/c.ogg"),
              (QStringList{"/a.mp3", "/b.wav", "/c.ogg"}));
    EXPECT_TRUE(FilesOfMacros("garbage without macros").isEmpty());
}

TEST(MacroText, AStartThatQueuesItsFilesSendsTheirMacros)
{
    const QList<QByteArray> arguments{"zelmarprof", "--enqueue", "/m/a b.mp3", "/m/\xc3\xa4.ogg"};
    const std::optional<QList<QByteArray>> files = FilesToEnqueue(arguments);
    ASSERT_TRUE(files);
    EXPECT_EQ(*files, arguments.mid(2));
    const QList<QByteArray> macros = OpenMacros(*files, 1000);
    EXPECT_EQ(macros, QList<QByteArray>{"[Open(\"/m/a b.mp3\")][Open(\"/m/\xc3\xa4.ogg\")]"});
    EXPECT_EQ(FilesOfMacros(QString::fromUtf8(macros.first())),
              (QStringList{"/m/a b.mp3", QString::fromUtf8("/m/\xc3\xa4.ogg")}));
    // Too long for one hand-over, the macros go in pieces that split none of them.
    const struct {
        qsizetype maxBytes;
        QList<QByteArray> pieces;
    } cases[] = {
        {30, {"[Open(\"/a\")][Open(\"/bb\")]", "[Open(\"/ccc\")]"}},
        {12, {"[Open(\"/a\")]", "[Open(\"/bb\")]", "[Open(\"/ccc\")]"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenMacros({"/a", "/bb", "/ccc"}, c.maxBytes), c.pieces) << c.maxBytes;
    EXPECT_EQ(OpenMacros({}, 10), QList<QByteArray>{QByteArray()});

    // Such a start has no file to open; any other start keeps its first argument.
    EXPECT_EQ(ArgumentsWithFileToOpen({"zelmarprof", "--enqueue", "/m/a.mp3"}), QStringList{"zelmarprof"});
    EXPECT_EQ(ArgumentsWithFileToOpen({"zelmarprof", "/m/a.mp3"}), (QStringList{"zelmarprof", "/m/a.mp3"}));
    EXPECT_FALSE(FilesToEnqueue({"zelmarprof", "/m/a.mp3"}));
    EXPECT_FALSE(FilesToEnqueue({"zelmarprof"}));
}

} // namespace
