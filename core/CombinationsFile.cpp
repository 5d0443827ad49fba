/*
 * Reads and writes the combinations file as a value stream of flat node records, each tagged with
 * a tree level. Reading corrects each level with PlacedLevel as records arrive, so the result can
 * go straight to CombinationsTree::Replace. LoadTreeFromFile checks the file's kind and size, then
 * replaces the tree, keeps it, or takes the partly read records, depending on whether the stream
 * failed and what the tree holds. Saving turns Records() into bytes and hands them to
 * SaveWholeFile.
 */
#include "core/CombinationsFile.h"

#include "core/RegularFile.h"
#include "core/ValueStream.h"
#include "core/WholeFileSave.h"

#include <QFile>
#include <algorithm>

namespace {

// The level a node read with this depth takes after a node of lastLevel (-1
// for the first node): the same level as a sibling, one below as a child
// however far the depth jumps, or up to its depth (the top for less than 0).
int PlacedLevel(int lastLevel, qint32 depth)
{
    // The first node always lands on level 0, whatever depth the file gives it.
    if (lastLevel < 0)
        return 0;
    if (depth == lastLevel)
        return lastLevel;
    if (depth > lastLevel)
        return lastLevel + 1;
    // After a node on level 3, depth 1 gives 1 and depth -2 gives 0; after level 1, depth 5 gives
    // only 2.
    return std::max(depth, 0);
}

bool ReadRecord(ValueStream::Reader& reader, qint32& depth, CombiNodeRecord& record)
{
    qint32 image = 0, kind = 0, recordImage = 0, seconds = 0;
    // The && chain stops at the first read that fails; the fields after it keep their zero or
    // default values, and the caller drops the record on false.
    const bool read = reader.ReadInteger(depth) && reader.ReadString(record.Text) && reader.ReadInteger(image)
                      && reader.ReadBoolean(record.Expanded) && reader.ReadString(record.Data.Name)
                      && reader.ReadInteger(kind) && reader.ReadInteger(recordImage) && reader.ReadInteger(seconds);
    record.ImageIndex = image;
    record.Data.Kind = kind;
    record.Data.ImageIndex = recordImage;
    record.Data.Duration = seconds; // a 32-bit length extended with its sign
    return read;
}

// Nothing of a file's and nothing the operator made: no node, or a root alone.
bool HoldsNothingButItsRoot(const CombinationsTree& tree)
{
    return tree.Count() <= 1;
}

} // namespace

QByteArray WriteCombinationsStream(const std::vector<CombiNodeRecord>& records)
{
    ValueStream::Writer writer;
    writer.WriteListBegin();
    for (const CombiNodeRecord& r : records) {
        writer.WriteInteger(r.Level);
        writer.WriteString(r.Text);
        writer.WriteInteger(r.ImageIndex);
        writer.WriteBoolean(r.Expanded);
        writer.WriteString(r.Data.Name);
        writer.WriteInteger(r.Data.Kind);
        writer.WriteInteger(r.Data.ImageIndex);
        // The file keeps 32 bits of the length.
        writer.WriteInteger(qint32(quint32(quint64(r.Data.Duration))));
    }
    writer.WriteListEnd();
    return writer.Bytes();
}

bool ReadCombinationsStream(const QByteArray& bytes, std::vector<CombiNodeRecord>& records, QString& error)
{
    records.clear();
    ValueStream::Reader reader(bytes);
    int lastLevel = -1;
    reader.ReadListBegin();
    while (!reader.Failed() && !reader.EndOfList()) {
        CombiNodeRecord record;
        qint32 depth = 0;
        // A damaged record is dropped and reading ends; the reader's failed state then supplies
        // the error below.
        if (!ReadRecord(reader, depth, record))
            break;
        record.Level = PlacedLevel(lastLevel, depth);
        // PlacedLevel lets a level rise by only one per record, so this triggers when a chain of
        // children grows past MaxLevel; the records before it stay in records.
        if (record.Level > CombinationsTree::MaxLevel) {
            error = ValueStream::InvalidValueError;
            return false;
        }
        lastLevel = record.Level;
        records.push_back(std::move(record));
    }
    reader.ReadListEnd();
    if (reader.Failed()) {
        error = reader.Error();
        return false;
    }
    return true;
}

CombinationsLoad LoadTreeFromFile(CombinationsTree& tree, const QString& fileName, QString& error)
{
    QFile file;
    switch (OpenRegularFile(fileName, file)) {
    case RegularFileOpen::Missing:
        return CombinationsLoad::Missing;
    case RegularFileOpen::Refused:
        error = QStringLiteral("Not a file that can be read");
        return CombinationsLoad::Unreadable;
    case RegularFileOpen::Opened:
        break;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > MaxCombinationsFileBytes) {
        error = QStringLiteral("File too large");
        return CombinationsLoad::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return CombinationsLoad::Unreadable;
    }
    std::vector<CombiNodeRecord> records;
    if (ReadCombinationsStream(bytes, records, error)) {
        tree.Replace(records);
        return CombinationsLoad::Loaded;
    }
    // Partial records replace the tree only when at least one whole node was read and the tree
    // holds at most one node; otherwise the tree stays unchanged, with error already set by
    // ReadCombinationsStream.
    if (records.empty() || !HoldsNothingButItsRoot(tree))
        return CombinationsLoad::Unreadable;
    tree.Replace(records);
    return CombinationsLoad::PartlyRead;
}

bool SaveTreeToFile(const CombinationsTree& tree, const QString& fileName, QString& error)
{
    return SaveWholeFile(fileName, WriteCombinationsStream(tree.Records()), error);
}
