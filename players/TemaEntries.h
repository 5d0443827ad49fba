#pragma once

#include "players/TemaData.h"

#include <QList>

class TOFileData;

// Entries made from a file's information, and the list operations that the
// channel lists and the tren blocks share.

// A file entry of a read file: its name, path, length and bit rate, kind 0.
TTemaData FileEntry(const TOFileData& file, bool keep);
// An entry as a drop from the file search, a folder page or a tren block makes
// it: the kind from the file's extension, keep and lengths from the file
// information, whatever its read status.
TTemaData DroppedFileEntry(const TOFileData& file);

// Sorted, without repeats, only indexes of a list of count entries.
QList<int> ValidIndexes(QList<int> indexes, int count);
// How many of the sorted indexes lie below limit.
int CountBelow(const QList<int>& sortedIndexes, int limit);

// Moves the selected entries, keeping their order, to stand before the entry
// that stood at position (the count: at the end). The rows they stand in
// afterwards; none when none was selected.
template <typename Entry>
QList<int> MoveSelectedEntries(QList<Entry>& list, const QList<int>& selected, int position)
{
    const int count = int(list.size());
    const QList<int> moving = ValidIndexes(selected, count);
    if (moving.isEmpty())
        return {};
    const int bounded = qBound(0, position, count);
    int at = bounded - CountBelow(moving, bounded);
    QList<Entry> taken;
    for (int index : moving)
        taken.append(list[index]);
    for (qsizetype k = moving.size() - 1; k >= 0; --k)
        list.removeAt(moving[k]);
    QList<int> rows;
    for (const Entry& entry : std::as_const(taken)) {
        rows.append(at);
        list.insert(at++, entry);
    }
    return rows;
}
