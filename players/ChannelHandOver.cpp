#include "players/ChannelHandOver.h"

#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "players/ChannelPlayer.h"

namespace {

bool PlaysNothing(const ChannelPlayer& channel)
{
    return !channel.OnAir() && !channel.Paused() && !channel.LineInputOn()
           && !ChannelIsPlayingOrPaused(channel.ChannelNumber());
}

} // namespace

void TakeHandedOverFile(ChannelPlayer& channel, const QString& path)
{
    TakeHandedOverFiles(channel, QStringList{path});
}

void TakeHandedOverFiles(ChannelPlayer& channel, const QStringList& paths)
{
    const bool idle = PlaysNothing(channel);
    const int firstNew = channel.Count();
    for (const QString& path : paths)
        channel.AddItem(path, true);
    if (channel.Count() <= firstNew)
        return;
    // Moving on from an idle channel would pass over the new entry (or empty
    // the list at its end): the new entry is played itself.
    if (idle) {
        channel.StartItem(firstNew);
        return;
    }
    PostWindowMessage(&channel, WM_RECALCTIMES);
    PostWindowMessage(&channel, WM_PLAYNEXT);
}
