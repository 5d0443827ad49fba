/*
 * Builds a line-in event from a name and a length, summing hours, minutes and seconds in 64 bits
 * before checking that the total is positive.
 */
#include "players/LineInEvent.h"

#include "core/media/PlaylistItems.h"

std::optional<TLineInEvent> MakeLineInEvent(const QString& name, int hours, int minutes, int seconds)
{
    const qint64 total = qint64(hours) * 3600 + qint64(minutes) * 60 + seconds;
    if (name.isEmpty() || total <= 0)
        return std::nullopt;
    return TLineInEvent{MakeLineInLine(name, total), qint32(total)};
}
