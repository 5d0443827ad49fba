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
    bool movesOn = false;
    for (const HandedOverFile& file : files) {
        const int before = channel.Count();
        channel.AddItem(file.path, true);
        movesOn = movesOn || (!file.enqueueOnly && channel.Count() > before);
    }
    // Queued files are only appended: the channel goes on as it was.
    if (!movesOn)
        return;
    // An idle channel moves on from where it stands, so what waits in its list before the new entries (files
    // queued from the desktop, a list stopped part-way) plays first: started at a new entry itself, it
    // would pass those over, and the end of the list would then delete them unheard. It moves on before this
    // returns, so that a hand-over right after finds it on air; the stop that the posted messages begin with would
    // also take an idle channel for one standing on its first entry, and pass that entry over.
    if (idle) {
        channel.StartItem(channel.NextInLine());
        return;
    }
    PostWindowMessage(&channel, WM_RECALCTIMES);
    PostWindowMessage(&channel, WM_PLAYNEXT);
}
