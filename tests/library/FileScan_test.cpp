// The file scan on its own thread: what it finds in which order, folders it
// cannot enter, loops of symbolic links, and stopping.

#include "library/FileScan.h"
#include "library/FileSearch.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Collects what the scan reports. FilesFound batches are appended to found. Ready stores the final
// list and marks the scan ended.
class FileScanTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    FileScan scan;
    QStringList found;
    QStringList ready;
    bool ended = false;

    void SetUp() override
    {
        QObject::connect(&scan, &FileScan::FilesFound, [this](const QStringList& paths) { found += paths; });
        QObject::connect(&scan, &FileScan::Ready, [this](const QStringList& paths) {
            ready = paths;
            ended = true;
        });
    }

    // Creates an empty file, making its parent folders first.
    void Touch(const QString& relative)
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString Path(const QString& relative) const { return root.path() + "/" + relative; }

    // Strips the root folder and the slash after it, so paths compare as relative names.
    QStringList Relative(const QStringList& paths) const
    {
        QStringList names;
        for (const QString& p : paths)
            names << p.mid(root.path().size() + 1);
        return names;
    }

    // Clears the results before each run, starts the scan, and processes events until Ready
    // arrives. A start that fails, or a run that never ends, fails the test.
    void Scan(const QStringList& masks, bool subDirs = true, const QString& folder = QString())
    {
        scan.SetPaths({folder.isEmpty() ? root.path() : folder});
        scan.SetFilters(masks);
        scan.SetSubDirs(subDirs);
        found.clear();
        ended = false;
        ASSERT_TRUE(scan.Start());
        ASSERT_TRUE(RunEventsUntil([this] { return ended; }));
    }
};

TEST_F(FileScanTest, EachMaskWalksTheTreeAFolderBeforeItsSubfolders)
{
    for (const char* name :
         {"b.mp3", "A.MP3", "x.wav", "sub/c.mp3", "sub/deep/d.mp3", "sub/e.wav", "z/f.mp3", "notes.txt"})
        Touch(name);
    ASSERT_TRUE(QDir(root.path()).mkdir("album.mp3")); // a folder matches a mask too
    Scan({"*.mp3", "*.wav"});
    // Every .mp3 match across the whole tree comes before any .wav, and a folder's own entries
    // come before its subfolders'. A.MP3 matching *.mp3 shows that matching ignores case.
    const QStringList expected = {"A.MP3",          "album.mp3", "b.mp3", "sub/c.mp3",
                                  "sub/deep/d.mp3", "z/f.mp3",   "x.wav", "sub/e.wav"};
    EXPECT_EQ(Relative(found).join('|').toStdString(), expected.join('|').toStdString());
    // Ready carries the same list that the batches delivered.
    EXPECT_EQ(ready, found);
    EXPECT_FALSE(scan.Busy());

    Scan({"*.mp3"}, false);
    // Without subfolders, only the top folder's matches remain.
    EXPECT_EQ(Relative(found).join('|').toStdString(), "A.MP3|album.mp3|b.mp3");
}

TEST_F(FileScanTest, MissingFoldersAndEmptyMasksEndAtOnceWithNothing)
{
    Touch("a.mp3");
    // A folder that does not exist still ends the scan, with no files found.
    Scan({"*.mp3"}, true, Path("no such folder"));
    EXPECT_TRUE(found.isEmpty());
    EXPECT_TRUE(ended);
    Scan({});
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(FileScanTest, LoopsOfLinksAreWalkedOnceAndClosedFoldersPassedOver)
{
    Touch("music/a.mp3");
    Touch("music/inner/b.mp3");
    // The link from music/inner back to music makes a loop. b.mp3 must still appear only once.
    ASSERT_TRUE(QFile::link(Path("music"), Path("music/inner/back")));
    Touch("closed/c.mp3");
    Touch("open/d.mp3");
    // The folder gets no permissions at all, so the scan cannot enter it.
    ASSERT_TRUE(QFile::setPermissions(Path("closed"), QFileDevice::Permissions()));
    Scan({"*.mp3"});
    QStringList expected = {"music/a.mp3", "music/inner/b.mp3", "open/d.mp3"};
    if (geteuid() == 0) // a folder closed to its owner is still open to root
        expected.insert(0, "closed/c.mp3");
    EXPECT_EQ(Relative(found).join('|').toStdString(), expected.join('|').toStdString());
    // Permissions are restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(Path("closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FileScanTest, StoppingEndsTheScanAtOnceAndNothingArrivesAfterIt)
{
    // 200 folders of 20 files each, 4000 files, keep the scan busy long enough to be stopped.
    for (int folder = 0; folder < 200; ++folder)
        for (int file = 0; file < 20; ++file)
            Touch(QStringLiteral("f%1/song%2.mp3").arg(folder).arg(file));
    scan.SetPaths({root.path()});
    scan.SetFilters({"*.mp3"});
    ASSERT_TRUE(scan.Start());
    EXPECT_FALSE(scan.Start()); // a second start while busy does nothing
    scan.Stop();
    EXPECT_FALSE(scan.Busy());
    // Events are processed for a while with a condition that is never true, so any late signal
    // would reach found or ended.
    RunEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_FALSE(ended);

    // A new search after a stop runs to its end on its own.
    Scan({"song1*.mp3"}, true);
    // "song1*.mp3" matches song1 and song10 to song19, 11 files in each of the 200 folders: 2200
    // in all.
    EXPECT_EQ(found.size(), 200 * 11);
}

} // namespace
