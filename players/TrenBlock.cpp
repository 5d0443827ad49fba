/*
 * Keeps a block's entries as a list model and mirrors them to a text file of UTF-8 paths, one per
 * CRLF-ended line. Every change goes through Append, DeleteEntries or MoveEntries, which raise
 * changed_ and tell attached views through the model's begin/end calls; SaveItems writes only
 * while changed_ is set. LoadItems feeds each line through AddFile, so a load refuses the same
 * paths an operator's add would.
 */
#include "players/TrenBlock.h"

#include "core/MessageBoxes.h"
#include "core/ProgramFolder.h"
#include "core/RegularFile.h"
#include "core/TextFiles.h"
#include "core/WholeFileSave.h"
#include "core/media/OFileData.h"
#include "core/media/PlaylistItems.h"
#include "players/TemaEntries.h"

#include <QFile>

namespace {

const QString ErrorInsertingFile = QStringLiteral("Error inserting file");
const QString InvalidItem = QStringLiteral("Invalid item");
const QString BlockFileSuffix = QStringLiteral(".txt");
const QByteArray LineEnd = "\r\n";
// A block is a handful of files; a file far larger is no block file.
constexpr qint64 MaxBlockFileBytes = 16 * 1024 * 1024;

// The block file holds one path a line: a path with a line break in it could
// not be read back.
bool FitsOnALine(const QString& path)
{
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

} // namespace

TrenBlock::TrenBlock(QObject* parent) : QAbstractListModel(parent)
{}

QString TrenBlock::BlockFileName() const
{
    return AppFolder() + blockName_ + BlockFileSuffix;
}

void TrenBlock::Refused(const QString& text) const
{
    ShowMessage(text, dialogParent_);
}

void TrenBlock::LoadItems()
{
    QFile file;
    // An oversized file is left unread, with no message, just like a missing one.
    if (!OpenRegularFileForReading(BlockFileName(), file) || file.size() > MaxBlockFileBytes)
        return;
    for (const QString& line : SplitLines(DecodeText(file.readAll())))
        AddFile(line, true);
    // Append raised changed_ for each loaded line, but a freshly loaded list is no change.
    changed_ = false;
}

bool TrenBlock::SaveItems()
{
    if (!changed_)
        return true;
    QByteArray bytes;
    for (const TTemaData& entry : std::as_const(entries_))
        bytes += entry.FileName.toUtf8() + LineEnd;
    if (!SaveWholeFile(BlockFileName(), bytes, lastError_))
        return false;
    lastError_.clear();
    changed_ = false;
    return true;
}

void TrenBlock::Append(const TTemaData& entry)
{
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    entries_.append(entry);
    endInsertRows();
    changed_ = true;
}

int TrenBlock::AddFile(const QString& path, bool keep)
{
    const std::unique_ptr<TOFileData> file = TOFileData::CreateFromPath(path, true);
    QString errorText;
    // A GetError result above zero counts as a failed read; the path test keeps every accepted
    // entry writable as a single line.
    if (file->GetError(errorText) > 0 || !FitsOnALine(path)) {
        Refused(ErrorInsertingFile);
        return -1;
    }
    Append(FileEntry(*file, keep));
    return Count() - 1;
}

int TrenBlock::AddItem(const QString& item, bool keep)
{
    switch (GetPlaylistLineKind(item)) {
    case lkAudioFile:
        return AddFile(item, keep);
    case lkEmpty:
        // Empty and invalid items both answer 0, not AddFile's -1, so only a failed file add
        // returns -1.
        return 0;
    default:
        Refused(InvalidItem);
        return 0;
    }
}

void TrenBlock::DropFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!FitsOnALine(path)) {
            Refused(ErrorInsertingFile);
            continue;
        }
        // Only the line-break test refuses a path here; the entry is made from whatever file
        // information CreateFromPath returns.
        Append(DroppedFileEntry(*TOFileData::CreateFromPath(path, true)));
    }
}

void TrenBlock::DeleteEntries(const QList<int>& rows)
{
    const QList<int> doomed = ValidIndexes(rows, Count());
    // Walking from the last index down keeps the indexes still to be removed in place when
    // ValidIndexes gives them in ascending order; with nothing valid, changed_ stays as it was.
    for (qsizetype k = doomed.size() - 1; k >= 0; --k) {
        beginRemoveRows(QModelIndex(), doomed[k], doomed[k]);
        entries_.removeAt(doomed[k]);
        endRemoveRows();
        changed_ = true;
    }
}

QList<int> TrenBlock::MoveEntries(const QList<int>& rows, int position)
{
    // A reset rather than row moves, since the selected rows may come from scattered places.
    beginResetModel();
    const QList<int> moved = MoveSelectedEntries(entries_, rows, position);
    endResetModel();
    changed_ = changed_ || !moved.isEmpty();
    return moved;
}

int TrenBlock::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TrenBlock::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count() || role != Qt::DisplayRole)
        return QVariant();
    return entries_.at(index.row()).Title;
}

Qt::ItemFlags TrenBlock::flags(const QModelIndex& index) const
{
    // The root (an invalid index) takes drops, so a drop that lands on no row is still offered to
    // the list.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}
