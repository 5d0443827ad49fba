/*
 * Computes jingle insertion points over a list as it stands, once by entry count and once by
 * accumulated seconds; out-of-range N gives an empty list.
 */
#include "players/JinglePositions.h"

#include "core/uGeneralCommon.h"

QList<int> JinglePositionsEverySongs(int count, int everySongs)
{
    QList<int> positions;
    if (everySongs < 1)
        return positions;
    // The loop runs up to count inclusive, so the end of the list can be a position.
    for (int i = 0; i <= count; ++i) {
        if (IsMultipleOf(i, everySongs))
            positions.append(i);
    }
    return positions;
}

QList<int> JingleEntriesEverySeconds(const QList<qint64>& durationsSeconds, int everySeconds)
{
    QList<int> entries;
    if (everySeconds < 1)
        return entries;
    const int count = int(durationsSeconds.size());
    qint64 sum = 0;
    int threshold = 1;
    for (int i = 0; i < count && threshold <= MaxJingleThresholds; ++i) {
        sum += durationsSeconds[i];
        // A strict comparison: with lengths 100, 100, 100 and N = 150, sums 100 and 200 give entry
        // 1; 300 does not pass 300, and no fallback applies since one entry exists, so the result
        // is {1}.
        const bool passed = sum > qint64(threshold) * everySeconds;
        const bool lastWithoutAny = entries.isEmpty() && i == count - 1;
        if (!passed && !lastWithoutAny)
            continue;
        entries.append(i);
        ++threshold;
    }
    return entries;
}
