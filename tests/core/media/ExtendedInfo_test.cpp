/*
 * Tests that a TExtendedFile record is saved to and loaded from an ini sidecar named after the
 * media file with ".zmr" added, holding a [main] section of fields and a [comments] section of a
 * count plus keys l1, l2 and so on. They cover a round trip and the order of keys in the file,
 * what a shorter comment list leaves behind, sidecars with other case, CR LF lines and odd counts,
 * and failed writes. Sidecars that are binary, read-only or a pipe must be reported and left
 * untouched.
 */
#include "core/IniFile.h"
#include "core/media/ExtendedFileInfo.h"
#include "tests/core/media/ModelFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace model_test;

namespace {

// Every field gets a value other than its default, and one comment holds " = ", so a round trip
// shows that values containing the separator survive.
TExtendedFile FullRecord()
{
    TExtendedFile r;
    r.PublicityCampaign = "Summer";
    r.Commercial = "Bakery Ltd";
    r.BeginDateTime = "01/06/2026 08:00";
    r.EndDateTime = "31/08/2026 20:00";
    r.Category = "Ads";
    r.Rythm = "Fast";
    r.Bmp = "/pics/bakery.bmp";
    r.Year = "2026";
    r.Localization = "Studio 2";
    r.Blocked = true;
    r.Comments = QStringList{"first line", "second = with equals", "third"};
    return r;
}

void ExpectSame(const TExtendedFile& a, const TExtendedFile& b)
{
    EXPECT_EQ(a.PublicityCampaign, b.PublicityCampaign);
    EXPECT_EQ(a.Commercial, b.Commercial);
    EXPECT_EQ(a.BeginDateTime, b.BeginDateTime);
    EXPECT_EQ(a.EndDateTime, b.EndDateTime);
    EXPECT_EQ(a.Category, b.Category);
    EXPECT_EQ(a.Rythm, b.Rythm);
    EXPECT_EQ(a.Bmp, b.Bmp);
    EXPECT_EQ(a.Year, b.Year);
    EXPECT_EQ(a.Localization, b.Localization);
    EXPECT_EQ(a.Blocked, b.Blocked);
    EXPECT_EQ(a.Comments, b.Comments);
}

TEST(ExtendedFileInfo, SidecarSitsBesideTheMediaFile)
{
    EXPECT_EQ(TExtendedFileInfo("/music/song.mp3").FileName(), "/music/song.mp3.zmr");
}

TEST(ExtendedFileInfo, MissingSidecarLoadsEmpty)
{
    QTemporaryDir dir;
    // The record starts full, so a successful Load with no sidecar must reset every field to the
    // default. It must also create no file.
    TExtendedFile record = FullRecord();
    TExtendedFileInfo info(dir.filePath("song.mp3"));
    EXPECT_TRUE(info.Load(record));
    ExpectSame(record, TExtendedFile{});
    EXPECT_FALSE(QFileInfo::exists(info.FileName()));
}

TEST(ExtendedFileInfo, SaveThenLoadRoundTripsInFileOrder)
{
    QTemporaryDir dir;
    TExtendedFileInfo info(dir.filePath("song.mp3"));
    ASSERT_TRUE(info.Save(FullRecord()));
    TExtendedFile loaded;
    ASSERT_TRUE(TExtendedFileInfo(dir.filePath("song.mp3")).Load(loaded));
    ExpectSame(loaded, FullRecord());

    QFile file(info.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Fragments that must appear in this order; the values of l2 and the fields before it are left
    // out so the check is only about order, not content.
    const QStringList order{
        "[main]",  "publicitycampaign=", "commercial=", "begindatetime=", "enddatetime=",  "category=",
        "rythm=",  "blocked=1",          "bmp=",        "year=",          "localization=", "[comments]",
        "count=3", "l1=first line",      "l2=",         "l3=third"};
    // Each fragment is searched from the position of the previous hit. A missing fragment fails
    // the check but leaves the position where it was, so one miss does not hide later order
    // errors.
    qsizetype at = 0;
    for (const QString& piece : order) {
        const qsizetype found = text.indexOf(piece, at);
        EXPECT_GE(found, at) << piece.toStdString() << " out of order in\n" << text.toStdString();
        at = found < 0 ? at : found;
    }
}

TEST(ExtendedFileInfo, ShorterCommentListKeepsOldKeysButLoadsToCount)
{
    QTemporaryDir dir;
    TExtendedFileInfo info(dir.filePath("song.mp3"));
    // Saving three comments and then one over the same sidecar: Save writes count=1 and l1 but
    // leaves l2 and l3 from the earlier save in the file.
    ASSERT_TRUE(info.Save(FullRecord()));
    TExtendedFile shorter = FullRecord();
    shorter.Comments = QStringList{"only"};
    shorter.Blocked = false;
    ASSERT_TRUE(info.Save(shorter));

    const IniFile ini(info.FileName());
    EXPECT_EQ(ini.ReadString("comments", "count", ""), "1");
    EXPECT_EQ(ini.ReadString("comments", "l2", ""), "second = with equals");
    EXPECT_EQ(ini.ReadString("comments", "l3", ""), "third");
    EXPECT_EQ(ini.ReadString("main", "blocked", ""), "0");

    // Load reads only as many lines as count gives, so the leftover l2 and l3 are ignored.
    TExtendedFile loaded;
    ASSERT_TRUE(info.Load(loaded));
    EXPECT_EQ(loaded.Comments, QStringList{"only"});
    EXPECT_FALSE(loaded.Blocked);
}

TEST(ExtendedFileInfo, ReadsSidecarsWrittenElsewhere)
{
    QTemporaryDir dir;
    const QString media = dir.filePath("jingle.wav");
    // Section and key names in any case, CR LF lines, a count beyond the keys
    // there, unknown keys: as other tools and older versions wrote them.
    ASSERT_TRUE(WriteBytes(media + ".zmr",
                           "[MAIN]\r\nCategory=Jingles\r\nBLOCKED=1\r\nother=x\r\n"
                           "[Comments]\r\nCount=2000000000\r\nL1=one\r\nl2=two\r\n"));
    TExtendedFile loaded;
    ASSERT_TRUE(TExtendedFileInfo(media).Load(loaded));
    EXPECT_EQ(loaded.Category, "Jingles");
    EXPECT_TRUE(loaded.Blocked);
    EXPECT_EQ(loaded.Comments.size(), 3); // count is cut to the keys the section holds: l1, l2 and "" for l3
    EXPECT_EQ(loaded.Comments.value(0), "one");
    EXPECT_EQ(loaded.Comments.value(1), "two");

    // A negative count loads as no comments, and blocked=0 clears the flag left by the previous
    // load into the same record.
    ASSERT_TRUE(WriteBytes(media + ".zmr", "[main]\r\nblocked=0\r\n[comments]\r\ncount=-4\r\n"));
    ASSERT_TRUE(TExtendedFileInfo(media).Load(loaded));
    EXPECT_FALSE(loaded.Blocked);
    EXPECT_TRUE(loaded.Comments.isEmpty());
}

TEST(ExtendedFileInfo, FailedWriteIsReported)
{
    QTemporaryDir dir;
    // A folder that does not exist, and a sidecar name taken by a folder.
    TExtendedFileInfo noFolder(dir.filePath("gone/song.mp3"));
    EXPECT_FALSE(noFolder.Save(FullRecord()));
    EXPECT_FALSE(noFolder.LastError().isEmpty());

    // A directory at the sidecar path makes both Save and Load fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.mp3.zmr"));
    TExtendedFileInfo taken(dir.filePath("taken.mp3"));
    EXPECT_FALSE(taken.Save(FullRecord()));
    TExtendedFile loaded = FullRecord();
    EXPECT_FALSE(taken.Load(loaded));
}

// A sidecar that is no text, a pipe or read-only is reported and never
// replaced: its bytes are still there for the operator.
TEST(ExtendedFileInfo, UnusableSidecarsAreReportedAndLeftAsTheyAre)
{
    QTemporaryDir dir;
    const QString binary = dir.filePath("binary.mp3");
    // 24 bytes with a NUL at the start and a 0xff byte at the end. The failed Load must not let
    // Save overwrite them.
    const QByteArray bytes("\x00\x01[main]\r\ncategory=x\r\n\xff", 24);
    ASSERT_TRUE(WriteBytes(binary + ".zmr", bytes));
    TExtendedFile loaded;
    TExtendedFileInfo binaryInfo(binary);
    EXPECT_FALSE(binaryInfo.Load(loaded));
    EXPECT_TRUE(binaryInfo.LastError().contains("not a text file")) << qPrintable(binaryInfo.LastError());
    EXPECT_FALSE(binaryInfo.Save(FullRecord()));
    QFile binaryFile(binary + ".zmr");
    ASSERT_TRUE(binaryFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(binaryFile.readAll(), bytes);

    const QString readOnly = dir.filePath("readonly.mp3");
    ASSERT_TRUE(WriteBytes(readOnly + ".zmr", "[main]\r\ncategory=Kept\r\n"));
    // The owner may only read, so Load still works but Save fails. The second Load shows the
    // content is unchanged.
    ASSERT_TRUE(QFile::setPermissions(readOnly + ".zmr", QFile::ReadOwner));
    TExtendedFileInfo readOnlyInfo(readOnly);
    ASSERT_TRUE(readOnlyInfo.Load(loaded));
    EXPECT_EQ(loaded.Category, "Kept");
    EXPECT_FALSE(readOnlyInfo.Save(FullRecord()));
    EXPECT_FALSE(readOnlyInfo.LastError().isEmpty());
    ASSERT_TRUE(readOnlyInfo.Load(loaded));
    EXPECT_EQ(loaded.Category, "Kept");

    const QString piped = dir.filePath("piped.mp3");
    // A FIFO at the sidecar path. After both calls it must still exist and still not be a regular
    // file.
    ASSERT_EQ(mkfifo(QFile::encodeName(piped + ".zmr").constData(), 0600), 0);
    TExtendedFileInfo pipeInfo(piped);
    EXPECT_FALSE(pipeInfo.Load(loaded)); // at once: a pipe is never opened
    EXPECT_FALSE(pipeInfo.Save(FullRecord()));
    EXPECT_TRUE(QFileInfo(piped + ".zmr").exists());
    EXPECT_FALSE(QFileInfo(piped + ".zmr").isFile());
}

} // namespace
