#include "core/media/M3UPlaylist.h"
#include "core/TextFiles.h"
#include "core/media/MediaStream.h"
#include "tests/core/media/ModelFixtures.h"
#include "tests/support/FileFaults.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace model_test;

namespace {

class M3U : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.path() + "/";
        for (const char* name : {"lists/song.mp3", "x/y.wav", "lists/sub/deep.ogg", "top.wma", "lists/a b.mp3"})
            ASSERT_TRUE(WriteBytes(base_ + name, "audio"));
    }

    QStringList Read(const QString& relative, QSet<QString>* set = nullptr)
    {
        QStringList list{"stale entry"};
        EXPECT_TRUE(ReadM3U(base_ + relative, list, set));
        return list;
    }

    QTemporaryDir dir_;
    QString base_;
};

TEST_F(M3U, ReadsExistingMediaFilesRelativeToThePlaylist)
{
    const QByteArray text = "#EXTM3U\r\n"
                            "#EXTINF:123,Singer - Song\r\n"
                            "song.mp3\r\n" +
                            (base_ + "x/y.wav\r\n").toUtf8() +
                            "readme.txt\r\n"
                            "ab\r\n"
                            "missing.mp3\r\n"
                            "sub/deep.ogg\n"
                            "../top.wma\r"
                            "a b.mp3";
    ASSERT_TRUE(WriteBytes(base_ + "lists/mix.m3u", text));
    EXPECT_EQ(Read("lists/mix.m3u"),
              (QStringList{base_ + "lists/song.mp3", base_ + "x/y.wav", base_ + "lists/sub/deep.ogg",
                           base_ + "lists/../top.wma", base_ + "lists/a b.mp3"}));
}

TEST_F(M3U, LinesAreNotTrimmedButWindowsSeparatorsWork)
{
    ASSERT_TRUE(WriteBytes(base_ + "lists/win.m3u", " song.mp3\r\nsong.mp3 \r\nsub\\deep.ogg\r\n\xEF\xBB\xBF\r\n"));
    EXPECT_EQ(Read("lists/win.m3u"), (QStringList{base_ + "lists/sub/deep.ogg"}));
}

TEST_F(M3U, NamesInOtherEncodingsAreFound)
{
    const QString name = QString::fromUtf8("lists/can\xC3\xA7\xC3\xA3o.mp3");
    ASSERT_TRUE(WriteBytes(base_ + name, "audio"));
    // One playlist in UTF-8, one written by an old Windows tool in Windows-1252.
    ASSERT_TRUE(WriteBytes(base_ + "lists/utf8.m3u", "can\xC3\xA7\xC3\xA3o.mp3\r\n"));
    ASSERT_TRUE(WriteBytes(base_ + "lists/ansi.m3u", "can\xE7\xE3o.mp3\r\n"));
    EXPECT_EQ(Read("lists/utf8.m3u"), QStringList{base_ + name});
    EXPECT_EQ(Read("lists/ansi.m3u"), QStringList{base_ + name});
}

TEST_F(M3U, MissingPlaylistGivesEmptyList)
{
    EXPECT_TRUE(Read("lists/none.m3u").isEmpty());
    ASSERT_TRUE(QDir(base_).mkpath("lists/folder.m3u"));
    EXPECT_TRUE(Read("lists/folder.m3u").isEmpty());
}

TEST_F(M3U, PlaylistsThatListThemselvesAreReadOnce)
{
    ASSERT_TRUE(WriteBytes(base_ + "lists/self.m3u", "self.m3u\r\nsong.mp3\r\n./self.m3u\r\n"));
    EXPECT_EQ(Read("lists/self.m3u"), QStringList{base_ + "lists/song.mp3"});

    // a.m3u -> b.m3u -> a.m3u: expanding with one set reads each playlist once.
    ASSERT_TRUE(WriteBytes(base_ + "lists/a.m3u", "b.m3u\r\nsong.mp3\r\n"));
    ASSERT_TRUE(WriteBytes(base_ + "lists/b.m3u", "a.m3u\r\nsub/deep.ogg\r\nb.m3u\r\n"));
    QSet<QString> read;
    EXPECT_EQ(Read("lists/a.m3u", &read), (QStringList{base_ + "lists/b.m3u", base_ + "lists/song.mp3"}));
    EXPECT_EQ(Read("lists/b.m3u", &read), QStringList{base_ + "lists/sub/deep.ogg"});
    EXPECT_TRUE(Read("lists/a.m3u", &read).isEmpty());
    // Without a set each read stands alone: b lists a (not itself).
    EXPECT_EQ(Read("lists/b.m3u"), (QStringList{base_ + "lists/a.m3u", base_ + "lists/sub/deep.ogg"}));
}

TEST_F(M3U, HugeOrBinaryPlaylistsStayBounded)
{
    // One line far longer than any file name, binary junk, then a good line.
    QByteArray text(3 * 1024 * 1024, 'a');
    text += ".mp3\r\n";
    for (int i = 0; i < 256; ++i)
        text += char(i);
    text += "\nsong.mp3\n";
    ASSERT_TRUE(WriteBytes(base_ + "lists/huge.m3u", text));
    EXPECT_EQ(Read("lists/huge.m3u"), QStringList{base_ + "lists/song.mp3"});

    // Many lines naming one file: the list has a ceiling.
    QByteArray many;
    for (int i = 0; i < 120000; ++i)
        many += "song.mp3\n";
    ASSERT_TRUE(WriteBytes(base_ + "lists/many.m3u", many));
    EXPECT_EQ(Read("lists/many.m3u").size(), 100000);
}

// A playlist, media file or peak file named by someone else may be a named
// pipe: reading it must neither wait for a writer nor take it for a file.
TEST_F(M3U, NamedPipesAreRefusedWithoutWaiting)
{
    const QString pipe = base_ + "lists/pipe.m3u";
    ASSERT_TRUE(MakeNamedPipe(pipe));
    EXPECT_TRUE(ReturnsWithoutWaitingOnPipe(pipe, [this] { EXPECT_EQ(Read("lists/pipe.m3u"), QStringList{}); }));
    EXPECT_TRUE(ReturnsWithoutWaitingOnPipe(pipe, [&] {
        QFile file;
        EXPECT_FALSE(OpenMediaFile(pipe, file));
    }));
    EXPECT_TRUE(ReturnsWithoutWaitingOnPipe(pipe, [&] {
        QString text;
        EXPECT_FALSE(ReadTextFile(pipe, text));
    }));
}

} // namespace
