#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

// What can be dragged onto a channel list, and how it travels: entries of a
// channel list (for reordering within that list), the add buttons of a
// channel window (by their tags), and files from the desktop's file manager.

// Entries dragged out of a list: its owner (the channel; 0 for a tren block,
// whose entries no channel takes) and the rows, in list order.
struct DraggedChannelEntries {
    int Channel = 0;
    QList<int> Rows;
};

QMimeData* MakeChannelEntriesMime(int channel, const QList<int>& rows);
std::optional<DraggedChannelEntries> ReadChannelEntries(const QMimeData& mime);

QMimeData* MakeSpeedButtonMime(int tag);
std::optional<int> ReadSpeedButtonTag(const QMimeData& mime);

// The tags each channel's buttons carry: channel 1 from 1, channel 2 from
// 101, channel 3 from 201; a list takes only its own channel's range
// (1-99, 100-199, 200-399).
int SpeedButtonTagBase(int channel);
bool SpeedButtonTagAccepted(int channel, int tag);

// Tags below the base: 1-8 the eight tren blocks, 10-14 the add buttons.
enum ChannelButtonTag : int {
    FirstTrenBlockTag = 1,
    LastTrenBlockTag = 8,
    AddFileTag = 10,
    AddLabelTag = 11,
    AddLineInTag = 12,
    AddPlaylistTag = 13,
    AddURLTag = 14,
};

// True when the data carries files of the desktop (a URI list).
bool HasDesktopFiles(const QMimeData& mime);
// The local files of a URI list, in the order dropped, that the channels play
// (audio files and playlists by their extension). Folders, other files and
// remote addresses are left out.
QStringList AcceptedDroppedFiles(const QMimeData& mime);
