#include "players/ChannelPlayer.h"

#include "core/Program.h"
#include "core/media/OFileData.h"
#include "players/JinglePositions.h"

// Jingles ("indicativos") spread through the list. They come from the
// folders' jingle tab, which lies above the channels: through the program's
// registry. Each goes in as an inserted file, so the times count it as one.

void ChannelPlayer::InsertIndicativosEverySongs(int everySongs, bool random, bool fromSelected)
{
    const ListBatch batch(*this);
    const QList<int> positions = JinglePositionsEverySongs(Count(), everySongs);
    // The pick walks the jingle tab backwards from here, so the jingles read
    // down the list in the tab's order.
    int counter = int(positions.size());
    for (qsizetype k = positions.size() - 1; k >= 0; --k)
        InsertJingle(positions[k], counter, random, fromSelected);
}

void ChannelPlayer::InsertIndicativosEverySeconds(int everySeconds, bool random, bool fromSelected)
{
    const ListBatch batch(*this);
    QList<qint64> durations;
    durations.reserve(Count());
    for (const TTemaData& entry : std::as_const(entries_))
        durations.append(entry.Duration);
    int counter = 0;
    // Only jingles really inserted move the later entries on: one whose file
    // cannot be read must not push the next jingle off its place.
    int inserted = 0;
    for (int entry : JingleEntriesEverySeconds(durations, everySeconds)) {
        if (InsertJingle(entry + inserted + 1, counter, random, fromSelected))
            ++inserted;
    }
}

bool ChannelPlayer::InsertJingle(int index, int& counter, bool random, bool fromSelected)
{
    const auto& pickJingle = TheProgram().PickJingle;
    if (!pickJingle)
        return false;
    const TOFileData* jingle = pickJingle(counter, random, fromSelected);
    if (!jingle)
        return false;
    const int before = Count();
    InsertItem(index, jingle->FullPath, jingle->Keep);
    return Count() > before;
}
