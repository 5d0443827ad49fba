/*
 * Builds channel-list entries from file information and cleans index lists for the shared move
 * template, which needs its indexes in range, sorted and without repeats.
 */
#include "players/TemaEntries.h"

#include "core/media/OFileData.h"

#include <algorithm>

TTemaData FileEntry(const TOFileData& file, bool keep)
{
    TTemaData entry;
    entry.Title = file.Name;
    entry.FileName = file.FullPath;
    entry.Duration = file.Duration;
    entry.BitRate = file.BitRate;
    entry.Keep = keep;
    entry.Kind = lkAudioFile;
    return entry;
}

TTemaData DroppedFileEntry(const TOFileData& file)
{
    TTemaData entry = FileEntry(file, file.Keep);
    entry.Kind = GetPlaylistLineKindByExt(file.FullPath);
    return entry;
}

// For a count of 4, {5, 2, 2, -1} becomes {2}.
QList<int> ValidIndexes(QList<int> indexes, int count)
{
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(), [count](int i) { return i < 0 || i >= count; }),
                  indexes.end());
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

int CountBelow(const QList<int>& sortedIndexes, int limit)
{
    // lower_bound needs sorted input: for {1, 3} and limit 3 this gives 1, since 3 itself is not
    // below.
    return int(std::lower_bound(sortedIndexes.begin(), sortedIndexes.end(), limit) - sortedIndexes.begin());
}
