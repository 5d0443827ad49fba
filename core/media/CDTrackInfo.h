#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// What the media-file model learns about one audio-CD track item.
struct TCDTrackInfo {
    int Track = -1;         // 0-based track index; -1 when the path names no track
    qint64 LengthBytes = 0; // 16-bit stereo 44.1 kHz bytes; 0 when no disc or track matches
    QString Title;
    QString Artist;
    QString Genre;
    QString Comment;
    QString CddbId;
    QString CddbId2;
};

// The CD routines install their reader here at start-up; until they do (and in
// tests) a track item's information comes from its file name alone: "TRACK03.CDA"
// is track index 2 of no disc. Safe to call from any thread.
using CDTrackReader = std::function<TCDTrackInfo(const QString& path)>;
void SetCDTrackReader(CDTrackReader reader);
TCDTrackInfo ReadCDTrack(const QString& path);

// True when the CD routines find the track a CD-track path names on its disc:
// such a path names no file, so this stands in for a file's existence.
bool CDTrackIsThere(const QString& path);

// The track index a CD track item's file name gives ("Track03.cda" -> 2), -1 when
// the name is not of the form TRACKnn.CDA (any case).
int CDTrackIndexFromName(const QString& path);
