#pragma once

#include <QString>
#include <QtGlobal>

// Everything that can stand in a channel list travels as one line of text, the
// item string: a file path, or a bracketed item such as "[LINEIN 90 Mic ]".
enum TPlaylistLineKind : int {
    lkAudioFile = 0,
    lkLineIn = 1,
    lkLabel = 2,
    lkEmpty = 3,
    lkCombination = 4,
    lkVideo = 5,
    lkPlaylist = 6,
    lkMusicURL = 7,
};

TPlaylistLineKind GetPlaylistLineKind(const QString& item);
// The kind a path has by its extension: audio 0, video 5, ".M3U" 6, anything else 0.
TPlaylistLineKind GetPlaylistLineKindByExt(const QString& path);

QString MakeLineInLine(const QString& name, qint64 seconds);
QString MakeLabelLine(const QString& text);
QString MakeCombLine(const QString& name, qint64 number);
QString MakeMusicUrlLine(const QString& url, qint64 seconds);

// Group k (1 the number or label text, 2 the name or URL) of a bracketed item;
// empty when the item does not match its form as a whole.
QString GetPlaylistLineField(const QString& item, int k);
// Seconds an item lasts: the number of a line-in, combination, video or music-URL
// item; 0 for labels, playlists and malformed items; the file's duration for paths.
qint32 GetPlaylistLineDuration(const QString& item);
