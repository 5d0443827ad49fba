#include "core/media/FolderScans.h"
#include "tests/core/media/ModelFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using namespace model_test;

namespace {

QStringList Names(const TFileDataList& list)
{
    QStringList names;
    for (const auto& data : list)
        names << data->Name;
    return names;
}

QStringList RelativePaths(const TFileDataList& list, const QString& base)
{
    QStringList paths;
    for (const auto& data : list)
        paths << data->FullPath.mid(base.size());
    return paths;
}

// A small library: one valid tone copied under several names, one broken MP3,
// a playlist, a text file and a video, in two levels of folders.
class ScanFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.path() + "/";
        ASSERT_TRUE(MakeWavOfLength(base_ + "b.wav", 1.0));
        const QByteArray tone = ReadAll(base_ + "b.wav");
        for (const char* name : {"Alpha.WAV", "charlie.wav", "sub/Zed.wav", "sub/deeper/x.wav", "Sub2/y.wav"})
            ASSERT_TRUE(WriteBytes(base_ + name, tone));
        ASSERT_TRUE(WriteBytes(base_ + "broken.mp3", QByteArray(4000, 'q')));
        ASSERT_TRUE(WriteBytes(base_ + "list.m3u", "b.wav\r\n"));
        ASSERT_TRUE(WriteBytes(base_ + "notes.txt", "text"));
        ASSERT_TRUE(WriteBytes(base_ + "clip.avi", "video"));
    }

    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString base_;
};

TEST_F(ScanFolder, OneFolderSortedWithoutRegardToCase)
{
    TFileDataList list;
    list.push_back(TOFileData::CreateFromPath("/stale/entry.mp3", false));
    // Five accepted files; the broken MP3 is counted but not listed.
    EXPECT_EQ(ScanFolderFiles(dir_.path(), list), 5);
    EXPECT_EQ(Names(list), (QStringList{"Alpha.WAV", "b.wav", "charlie.wav", "list.m3u"}));
    EXPECT_EQ(list.front()->FullPath, base_ + "Alpha.WAV");
    EXPECT_EQ(list.front()->Duration, 1);
    EXPECT_EQ(list.front()->Size, QFileInfo(base_ + "Alpha.WAV").size());
    EXPECT_EQ(list.back()->Duration, 0); // a playlist is listed, with no length
}

TEST_F(ScanFolder, FolderThatCannotBeListedGivesNothing)
{
    TFileDataList list;
    list.push_back(TOFileData::CreateFromPath("/stale/entry.mp3", false));
    EXPECT_EQ(ScanFolderFiles(base_ + "no such folder", list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ScanFolderFiles(base_ + "b.wav", list), 0);
}

TEST_F(ScanFolder, TreeListsOwnFilesBeforeSubfolders)
{
    TFileDataList list;
    ScanFolderTree(dir_.path(), "*.*", list);
    EXPECT_EQ(RelativePaths(list, base_), (QStringList{"Alpha.WAV", "b.wav", "charlie.wav", "list.m3u", "sub/Zed.wav",
                                                       "sub/deeper/x.wav", "Sub2/y.wav"}));
    TFileDataList masked;
    ScanFolderTree(base_, "*.WAV", masked);
    EXPECT_EQ(masked.size(), 6u);
    ScanFolderTree(base_, "a*", masked);
    EXPECT_EQ(RelativePaths(masked, base_), QStringList{"Alpha.WAV"});
}

TEST_F(ScanFolder, SymbolicLinksToFoldersAreNotFollowed)
{
    ASSERT_TRUE(QFile::link(base_, base_ + "sub/loop"));             // a loop back to the top
    ASSERT_TRUE(QFile::link(base_ + "Sub2", base_ + "aaa-link"));    // a second way into a folder
    ASSERT_TRUE(QFile::link(base_ + "b.wav", base_ + "linked.wav")); // links to files are files
    TFileDataList list;
    ScanFolderTree(base_, QString(), list);
    EXPECT_EQ(RelativePaths(list, base_), (QStringList{"Alpha.WAV", "b.wav", "charlie.wav", "linked.wav", "list.m3u",
                                                       "sub/Zed.wav", "sub/deeper/x.wav", "Sub2/y.wav"}));
}

TEST_F(ScanFolder, NamedPipesAreCountedNotOpened)
{
    // Opening a pipe would wait for a writer and freeze the scan.
    ASSERT_EQ(::mkfifo(QFile::encodeName(base_ + "pipe.mp3").constData(), 0600), 0);
    TFileDataList list;
    EXPECT_EQ(ScanFolderFiles(base_, list), 6);
    EXPECT_EQ(list.size(), 4u);
    ScanFolderTree(base_, "*.*", list);
    EXPECT_EQ(list.size(), 7u);
}

// Names written by an old system in its own encoding ("é" as the one byte E9)
// cannot be named by the program: they are left out, and counted.
TEST_F(ScanFolder, NamesThatAreNotUtf8AreLeftOutAndCounted)
{
    const QByteArray base = QFile::encodeName(base_);
    const QByteArray tone = ReadAll(base_ + "b.wav");
    ASSERT_EQ(::mkdir(base + "L\xe9gende", 0700), 0);
    for (const QByteArray& name : {QByteArray("caf\xe9.wav"), QByteArray("notes\xe9.txt"),
                                   QByteArray("sub/\xe9t\xe9.wav"), QByteArray("L\xe9gende/z.wav")}) {
        const int fd = ::open(base + name, O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.constData();
        ASSERT_EQ(::write(fd, tone.constData(), size_t(tone.size())), tone.size());
        ::close(fd);
    }
    struct Case {
        bool tree;
        const char* mask;
        std::vector<LeftOutNames> leftOut;
    };
    // The folder's own media files; with subfolders also theirs, and the subfolders themselves.
    for (const Case& c : {Case{false, "", {{base_, 1}}}, Case{true, "*.*", {{base_, 2}, {base_ + "sub/", 1}}},
                          Case{true, "caf*", {{base_, 2}}}, Case{true, "x*", {{base_, 1}}}}) {
        SCOPED_TRACE(std::string(c.tree ? "tree " : "folder ") + c.mask);
        TFileDataList list;
        std::vector<LeftOutNames> leftOut;
        if (c.tree)
            ScanFolderTree(base_, c.mask, list, &leftOut);
        else
            ScanFolderFiles(base_, list, &leftOut);
        EXPECT_EQ(leftOut, c.leftOut);
    }
    // What reads stays listed as before.
    TFileDataList list;
    ScanFolderFiles(base_, list);
    EXPECT_EQ(Names(list), (QStringList{"Alpha.WAV", "b.wav", "charlie.wav", "list.m3u"}));
}

TEST_F(ScanFolder, RunsOnWorkerThreadsAlike)
{
    TFileDataList here;
    ScanFolderTree(base_, "*.*", here);
    TFileDataList there[3];
    std::thread workers[3];
    for (int i = 0; i < 3; ++i)
        workers[i] = std::thread([&, i] { ScanFolderTree(base_, "*.*", there[i]); });
    for (auto& w : workers)
        w.join();
    for (const auto& list : there)
        EXPECT_EQ(RelativePaths(list, base_), RelativePaths(here, base_));
}

} // namespace
