#pragma once

#include <QString>
#include <QtGlobal>

// File-type codes of media files, decided by the upper-cased extension of a path.
enum TFileTypeCode : quint8 {
    ftOther = 0,
    ftMP3 = 1,
    ftWAV = 2,
    ftOgg = 3,
    ftWMA = 4,
    ftCDTrack = 5,
    ftAVI = 100,
    ftWMV = 101,
    ftMPEG = 102,
    ftASF = 103,
    ftMOV = 104,
    ftM3U = 200,
};

// The extension part of a path with its dot, case as written: everything from
// the last "." after the last "/" ("Mix.mp3.MP3" gives ".MP3", "a." gives ".");
// empty when the name holds no dot.
QString ExtractFileExt(const QString& path);
// The name part of a path (after the last "/").
QString ExtractFileName(const QString& path);
// The folder part of a path, ending in "/" (empty when the path names no folder).
QString ExtractFilePath(const QString& path);

quint8 GetFileTypeCode(const QString& path);
// "Mpeg", "Wav", ... for the codes that have a name; empty for 5, 200 and unknown codes.
QString GetFileTypeName(quint8 code);
bool IsVideoTypeCode(quint8 code);

// True for the files the library, the playlist scans and M3U reading take: the
// extensions .MP3 .WAV .OGG .WMA .CDA and .M3U in any case.
bool IsAcceptedMediaFile(const QString& path);
