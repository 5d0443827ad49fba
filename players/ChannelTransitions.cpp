/*
 * Holds the list-only rules for how an entry ends, how long a fade lasts in milliseconds and how a
 * file path is rewritten.
 */
#include "players/ChannelTransitions.h"

#include <limits>

TFileEnding DecideFileEnding(bool crossfadeEnabled, qint64 crossfadeMinSeconds, qint64 durationSeconds, bool isLast,
                             qint64 nextDurationSeconds)
{
    bool crossfade = crossfadeEnabled;
    // A short next entry turns the crossfade off; for the last entry the next length is ignored.
    // Example: minimum 60, this entry 100 s and next entry 30 s leave both flags false.
    if (!isLast && nextDurationSeconds <= crossfadeMinSeconds)
        crossfade = false;
    TFileEnding ending;
    if (!crossfade || durationSeconds <= crossfadeMinSeconds)
        return ending;
    ending.Crossfade = !isLast;
    ending.ReplacesPreviousSyncs = isLast;
    return ending;
}

int FadeIntervalMs(qint64 fadeIntervalSeconds)
{
    // Clamping to int's maximum over 1000 keeps the product within an int.
    constexpr qint64 limit = std::numeric_limits<int>::max() / 1000;
    return static_cast<int>(qBound<qint64>(0, fadeIntervalSeconds, limit) * 1000);
}

QString RewritePath(const QString& fileName, const QString& inPath, const QString& outPath)
{
    if (inPath.isEmpty())
        return fileName;
    const qsizetype at = fileName.indexOf(inPath, 0, Qt::CaseInsensitive);
    if (at < 0)
        return fileName;
    QString rewritten = fileName;
    rewritten.replace(at, inPath.size(), outPath);
    return rewritten;
}
