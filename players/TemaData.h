#pragma once

#include "core/media/PlaylistItems.h"

#include <QString>
#include <QtGlobal>

// One entry of a channel list: what plays when its turn comes. The list owns
// one record per entry; the entry's row text is its Title.
struct TTemaData {
    // The file's name, the URL of a music URL, or the whole item string of a
    // line-in or label entry.
    QString Title;
    // Full path of a file entry, the URL of a music URL; empty for line-in and labels.
    QString FileName;
    // Whole seconds: the file's length, the number of a line-in or music-URL
    // item, 0 for a label. Only the time bookkeeping turns it into milliseconds.
    qint64 Duration = 0;
    qint64 BitRate = 0; // kbit/s of a file entry, 0 otherwise
    // The entry survives the clean-up at the end of a repeat pass.
    bool Keep = false;
    // The item kinds of the playlist markup: 0 file, 1 line-in, 2 label,
    // 5 video, 6 playlist, 7 music URL.
    quint32 Kind = lkAudioFile;
};
