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
    QList<HandedOverFile> files;
    for (const QString& path : paths)
        files.append({path, false});
    TakeHandedOverFiles(channel, files);
}

void TakeHandedOverFiles(ChannelPlayer& channel, const QList<HandedOverFile>& files)
{
    const bool idle = PlaysNothing(channel);
    int firstToPlay = -1;
    for (const HandedOverFile& file : files) {
        const int before = channel.Count();
        channel.AddItem(file.path, true);
        if (!file.enqueueOnly && firstToPlay < 0 && channel.Count() > before)
            firstToPlay = before;
    }
    // Queued files are only appended: the channel goes on as it was.
    if (firstToPlay < 0)
        return;
    // Moving on from an idle channel would pass over the new entry (or empty
    // the list at its end): the new entry is played itself.
    if (idle) {
        channel.StartItem(firstToPlay);
        return;
    }
    PostWindowMessage(&channel, WM_RECALCTIMES);
    PostWindowMessage(&channel, WM_PLAYNEXT);
}
