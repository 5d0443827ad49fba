// "combinations.dat" byte by byte: the value forms the file is made of, the
// placement of nodes by their depths, and files that are cut short, of
// another format or absurd, which must leave the file alone and the tree too,
// unless it holds nothing yet: it then takes what was read before the damage.

#include "core/CombinationsFile.h"
#include "core/ValueStream.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

QByteArray ShortString(const QByteArray& text)
{
    return Bytes({0x06, int(text.size())}) + text;
}

CombiNodeRecord Record(int level, const QString& name, qint32 kind, qint64 seconds = 0, bool expanded = false)
{
    return {level, name, kind, expanded, TCombiData{name, kind, kind, seconds}};
}

// A root, two combinations, themes under both, as the editor makes them.
std::vector<CombiNodeRecord> StationTree()
{
    return {Record(0, "COMBINACIONES", ckRoot, 0, true),
            Record(1, "Rock", ckCombination),
            Record(2, "/music/a.mp3", ckTheme, 100),
            Record(2, QString::fromUtf8("/music/canci\xc3\xb3n.mp3"), ckTheme, 200),
            Record(1, "Jazz", ckCombination),
            Record(2, "/music/long " + QString(300, 'x') + ".mp3", ckTheme, 70000)};
}

std::vector<CombiNodeRecord> Read(const QByteArray& bytes, QString* error = nullptr)
{
    std::vector<CombiNodeRecord> records;
    QString e;
    const bool ok = ReadCombinationsStream(bytes, records, e);
    EXPECT_EQ(ok, e.isEmpty());
    if (error)
        *error = e;
    return records;
}

// The value stream of a record with an arbitrary depth and plain names.
QByteArray NodeBytes(int depth, const QByteArray& name, int kind)
{
    return Bytes({0x02, depth}) + ShortString(name) + Bytes({0x02, kind, 0x08}) + ShortString(name)
           + Bytes({0x02, kind, 0x02, kind, 0x02, 0x00});
}

// The records of a tree whose whole record lies in the first length bytes
// of its stream.
std::vector<CombiNodeRecord> WholeRecordsIn(const std::vector<CombiNodeRecord>& tree, qsizetype length)
{
    std::vector<CombiNodeRecord> whole;
    for (const CombiNodeRecord& record : tree) {
        std::vector<CombiNodeRecord> upTo = whole;
        upTo.push_back(record);
        // The stream of those records without its list end.
        if (WriteCombinationsStream(upTo).size() - 1 > length)
            break;
        whole = std::move(upTo);
    }
    return whole;
}

} // namespace

TEST(CombinationsFileTest, RootOnlyTreeHasTheDocumentedBytes)
{
    const QByteArray expected = Bytes({0x01, 0x02, 0x00}) + ShortString("COMBINACIONES") + Bytes({0x02, 0x00, 0x09})
                                + ShortString("COMBINACIONES") + Bytes({0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00});
    EXPECT_EQ(WriteCombinationsStream({Record(0, "COMBINACIONES", ckRoot, 0, true)}), expected);
    const auto records = Read(expected);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], Record(0, "COMBINACIONES", ckRoot, 0, true));
}

// Every integer takes its smallest form; lengths keep their low 32 bits.
TEST(CombinationsFileTest, IntegersTakeTheirSmallestForm)
{
    const struct {
        qint64 seconds;
        QByteArray bytes;
        qint64 readBack;
    } cases[] = {
        {100, Bytes({0x02, 0x64}), 100},
        {127, Bytes({0x02, 0x7F}), 127},
        {-128, Bytes({0x02, 0x80}), -128},
        {128, Bytes({0x03, 0x80, 0x00}), 128},
        {200, Bytes({0x03, 0xC8, 0x00}), 200},
        {-129, Bytes({0x03, 0x7F, 0xFF}), -129},
        {32768, Bytes({0x04, 0x00, 0x80, 0x00, 0x00}), 32768},
        {70000, Bytes({0x04, 0x70, 0x11, 0x01, 0x00}), 70000},
        {(qint64(1) << 32) + 5, Bytes({0x02, 0x05}), 5},
        {3000000000LL, Bytes({0x04, 0x00, 0x5E, 0xD0, 0xB2}), 3000000000LL - (qint64(1) << 32)},
    };
    for (const auto& c : cases) {
        const QByteArray stream = WriteCombinationsStream({Record(0, "t", ckTheme, c.seconds)});
        // The length is the last value before the list end.
        EXPECT_TRUE(stream.chopped(1).endsWith(c.bytes)) << c.seconds << " " << stream.toHex().constData();
        const auto records = Read(stream);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Data.Duration, c.readBack) << c.seconds;
    }
}

TEST(CombinationsFileTest, StringsTakeTheFormOfTheirText)
{
    const QString accented = QString::fromUtf8("/m\xc3\xbasica/canci\xc3\xb3n.mp3");
    const QString plain300 = QString(300, 'p');
    const QString plain255 = QString(255, 'q');
    const struct {
        QString text;
        QByteArray head;
    } cases[] = {
        {QString(), Bytes({0x06, 0x00})},
        {"Rock", Bytes({0x06, 0x04}) + "Rock"},
        {plain255, Bytes({0x06, 0xFF}) + plain255.toLatin1()},
        {plain300, Bytes({0x0C, 0x2C, 0x01, 0x00, 0x00}) + plain300.toLatin1()},
        {accented, Bytes({0x14, int(accented.toUtf8().size()), 0, 0, 0}) + accented.toUtf8()},
    };
    for (const auto& c : cases) {
        CombiNodeRecord record = Record(0, c.text, ckTheme);
        const QByteArray stream = WriteCombinationsStream({record});
        EXPECT_EQ(stream.mid(3, c.head.size()), c.head) << qPrintable(c.text.left(20));
        const auto records = Read(stream);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Text, c.text);
        EXPECT_EQ(records[0].Data.Name, c.text);
    }
}

// Forms this program never writes but files from elsewhere may hold.
TEST(CombinationsFileTest, ReadsWideStringsAndHighBytesOfPlainStrings)
{
    QByteArray wide = Bytes({0x12, 0x03, 0x00, 0x00, 0x00});
    for (char16_t c : u"a\u00f1\u20ac")
        if (c)
            wide += Bytes({c & 0xFF, c >> 8});
    const QByteArray stream = Bytes({0x01, 0x02, 0x00}) + wide + Bytes({0x02, 0x02, 0x09})
                              + Bytes({0x06, 0x03, 'c', 0xF3, 'n'}) + Bytes({0x02, 0x02, 0x02, 0x02, 0x02, 0x00, 0x00});
    const auto records = Read(stream);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Text, QString::fromUtf8("a\xc3\xb1\xe2\x82\xac"));
    EXPECT_EQ(records[0].Data.Name, QString::fromUtf8("c\xc3\xb3n"));
    EXPECT_TRUE(records[0].Expanded);
}

TEST(CombinationsFileTest, WrittenTreeReadsBackAndWritesTheSameBytes)
{
    const QByteArray first = WriteCombinationsStream(StationTree());
    const auto records = Read(first);
    EXPECT_EQ(records, StationTree());
    CombinationsTree tree;
    tree.Replace(records);
    EXPECT_EQ(WriteCombinationsStream(tree.Records()), first);
}

// Depths place each node under the last node of the level above.
TEST(CombinationsFileTest, DepthsPlaceNodesAsTheFileNamesThem)
{
    const struct {
        std::vector<int> depths;
        std::vector<int> levels;
    } cases[] = {
        {{0, 1, 2, 2, 1, 2}, {0, 1, 2, 2, 1, 2}},
        {{0, 3, 7}, {0, 1, 2}},             // a jump of several levels still gives a child
        {{0, 1, 2, 0, 1}, {0, 1, 2, 0, 1}}, // a second top-level node
        {{5, 1, 2, 1}, {0, 1, 2, 1}},       // the first node is at the top whatever its depth
        {{0, 1, 2, -4}, {0, 1, 2, 0}},      // below 0 is the top
    };
    for (const auto& c : cases) {
        QByteArray stream = Bytes({0x01});
        for (int depth : c.depths)
            stream += NodeBytes(depth, "n", 1);
        stream += Bytes({0x00});
        const auto records = Read(stream);
        std::vector<int> levels;
        for (const auto& r : records)
            levels.push_back(r.Level);
        EXPECT_EQ(levels, c.levels);
    }

    CombinationsTree tree;
    std::vector<CombiNodeRecord> shape;
    for (int level : {0, 1, 2, 2, 1, 2})
        shape.push_back(Record(level, QString::number(shape.size()), level));
    tree.Replace(shape);
    const CombiNodeId root = tree.First();
    ASSERT_EQ(tree.ChildCount(root), 2);
    EXPECT_EQ(tree.ChildCount(tree.Children(root)[0]), 2);
    EXPECT_EQ(tree.ChildCount(tree.Children(root)[1]), 1);
    EXPECT_EQ(tree.Text(tree.Children(tree.Children(root)[1])[0]), "5");
}

// A stream damaged part-way gives the nodes whose whole record came before
// the damage, in their places; what follows the damage is lost.
TEST(CombinationsFileTest, MalformedStreamsGiveAReadErrorAndTheNodesBeforeTheDamage)
{
    const std::vector<CombiNodeRecord> station = StationTree();
    const QByteArray good = WriteCombinationsStream(station);
    // Cut anywhere: the end of the list never comes.
    for (qsizetype length = 0; length < good.size(); ++length) {
        QString error;
        EXPECT_EQ(Read(good.left(length), &error), WholeRecordsIn(station, length)) << length;
        EXPECT_FALSE(error.isEmpty()) << length;
    }
    const QByteArray deep = [] {
        QByteArray s = Bytes({0x01});
        for (int depth = 0; depth <= CombinationsTree::MaxLevel + 1; ++depth)
            s += NodeBytes(depth, "d", 1);
        return s + Bytes({0x00});
    }();
    const QByteArray twoNodes = Bytes({0x01}) + NodeBytes(0, "r", 0) + NodeBytes(1, "c", 1);
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;
        size_t nodes; // read before the damage
    } cases[] = {
        {"a text file", "[main]\r\nlanguage=english\r\n", ValueStream::InvalidValueError, 0},
        {"an empty file", QByteArray(), ValueStream::ReadError, 0},
        {"a string where the depth is due", Bytes({0x01}) + ShortString("x"), ValueStream::InvalidValueError, 0},
        {"an absurd string length", Bytes({0x01, 0x02, 0x00, 0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
         ValueStream::ReadError, 0},
        {"a negative string length", Bytes({0x01, 0x02, 0x00, 0x14, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}),
         ValueStream::ReadError, 0},
        {"an absurd wide string length", Bytes({0x01, 0x02, 0x00, 0x12, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}),
         ValueStream::ReadError, 0},
        {"a list start inside a record", Bytes({0x01, 0x02, 0x00, 0x01}), ValueStream::InvalidValueError, 0},
        {"a string where the third node's depth is due", twoNodes + ShortString("x"), ValueStream::InvalidValueError,
         2},
        {"nodes nested too deep", deep, ValueStream::InvalidValueError, size_t(CombinationsTree::MaxLevel) + 1},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(Read(c.bytes, &error).size(), c.nodes) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // Whatever follows the end of the list is no part of the tree.
    EXPECT_EQ(Read(good + "trailing bytes"), StationTree());
}

class CombinationsFileOnDiskTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("combinations.dat");
    CombinationsTree tree;

    void SetUp() override { tree.Replace(StationTree()); }

    void WriteBytes(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray FileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(CombinationsFileOnDiskTest, SaveReplacesALongerFileWhole)
{
    WriteBytes(QByteArray(4096, '\x55'));
    tree.Replace({Record(0, "COMBINACIONES", ckRoot)});
    QString error;
    ASSERT_TRUE(SaveTreeToFile(tree, path, error)) << qPrintable(error);
    EXPECT_EQ(FileBytes(), WriteCombinationsStream(tree.Records()));
    EXPECT_TRUE(FileBytes().endsWith('\0'));
}

TEST_F(CombinationsFileOnDiskTest, LoadOfAMissingOrDamagedFileKeepsTreeAndFile)
{
    const QByteArray before = WriteCombinationsStream(tree.Records());
    QString error;
    EXPECT_EQ(LoadTreeFromFile(tree, path, error), CombinationsLoad::Missing);
    EXPECT_EQ(WriteCombinationsStream(tree.Records()), before);

    // Damaged after a whole node: a tree with more than a root stays all the same.
    const QByteArray damaged =
        WriteCombinationsStream({Record(0, "OTHER", ckRoot), Record(1, "Pop", ckCombination)}).chopped(3);
    WriteBytes(damaged);
    EXPECT_EQ(LoadTreeFromFile(tree, path, error), CombinationsLoad::Unreadable);
    EXPECT_EQ(error, ValueStream::ReadError);
    EXPECT_EQ(WriteCombinationsStream(tree.Records()), before);
    EXPECT_EQ(FileBytes(), damaged);

    WriteBytes(WriteCombinationsStream({Record(0, "OTHER", ckRoot)}));
    EXPECT_EQ(LoadTreeFromFile(tree, path, error), CombinationsLoad::Loaded);
    EXPECT_EQ(tree.Text(tree.First()), "OTHER");
}

// A tree that holds nothing yet but its root takes the nodes read before the
// damage; the file stays as it is.
TEST_F(CombinationsFileOnDiskTest, ADamagedFileGivesAnEmptyTreeTheNodesBeforeTheDamage)
{
    const std::vector<CombiNodeRecord> station = StationTree();
    const QByteArray good = WriteCombinationsStream(station);
    const std::vector<CombiNodeRecord> rootAlone = {Record(0, "COMBINACIONES", ckRoot, 0, true)};
    // In the first node, in the middle of the first theme, just after it,
    // inside the long path of the last theme, and all but the list end.
    const qsizetype firstTheme = WriteCombinationsStream({station.begin(), station.begin() + 3}).size() - 1;
    const qsizetype lastTheme = WriteCombinationsStream({station.begin(), station.begin() + 5}).size() - 1;
    for (const qsizetype cut : {qsizetype(20), firstTheme - 7, firstTheme, lastTheme + 100, good.size() - 1}) {
        for (const auto& before : {std::vector<CombiNodeRecord>(), rootAlone}) {
            SCOPED_TRACE(testing::Message()
                         << "cut at " << cut << " of " << good.size() << ", a tree of " << before.size());
            tree.Replace(before);
            const QByteArray damaged = good.left(cut);
            WriteBytes(damaged);
            const std::vector<CombiNodeRecord> kept = WholeRecordsIn(station, cut);
            QString error;
            EXPECT_EQ(LoadTreeFromFile(tree, path, error),
                      kept.empty() ? CombinationsLoad::Unreadable : CombinationsLoad::PartlyRead);
            EXPECT_EQ(error, ValueStream::ReadError);
            EXPECT_EQ(tree.Records(), kept.empty() ? before : kept);
            EXPECT_EQ(FileBytes(), damaged);
        }
    }
}

// A pipe in the file's place would block a plain open for ever.
TEST_F(CombinationsFileOnDiskTest, APipeInTheFilesPlaceIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString error;
    EXPECT_EQ(LoadTreeFromFile(tree, path, error), CombinationsLoad::Unreadable);
    EXPECT_EQ(tree.Text(tree.First()), "COMBINACIONES");
}

TEST_F(CombinationsFileOnDiskTest, AFailedSaveSaysWhyAndLeavesWhatIsThere)
{
    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkpath("combinations.dat/kept"));
    QString error;
    EXPECT_FALSE(SaveTreeToFile(tree, path, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path + "/kept").isDir());
    EXPECT_FALSE(SaveTreeToFile(tree, dir.filePath("missing/combinations.dat"), error));
}
