#pragma once

#include "core/media/CDTrackInfo.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// Audio-CD tracks, CD-Text and the CDDB report.
//
// A CD track is named by a track path: the drive, ":", a slash or backslash, "TRACK", the track number and ".CDA"
// in any case. The drive is a drive letter (the machine's CD drives in order: D, E, ...), a device or a disc image:
//   D:\TRACK03.CDA       the third track of the first CD drive
//   /dev/sr1:/TRACK01.CDA
//   /home/radio/discs/album.cue:/TRACK02.CDA    a cue sheet and album.bin beside it, read like a disc
// The extension keeps such paths typed as CD tracks (type code 5) and the name gives the track number.
// Drive numbers are the sound engine's CD drive indexes; tracks are 0-based.

constexpr qint64 CDBytesPerSecond = 176400; // 44100 Hz x 2 channels x 2 bytes

// The drive and 0-based track a path names. An empty path gives -1 and -1; a path that is no track path gives
// track -1; a drive letter no CD drive has gives the first index without a drive (or 10).
void DriveAndTrackFromPath(const QString& path, int& drive, int& track);
// The track's length: bytes from the disc's table of contents, whole seconds of them (at least 1).
void GetCDTrackLength(int drive, int track, qint64& seconds, qint64& bytes);
// The track's CD-Text fields (empty when the disc has none) and the disc's two ids.
void GetTrackCDText(int drive, int track, QString& title, QString& performer, QString& genre, QString& message,
                    QString& cddbId, QString& cddb2Id);
// The disc's ids and every CD-Text entry ("KEY=value" lines in order), or the one line "No CDText info.".
void GetCDTextInfo(const QString& path, QString& cddbId, QString& cddb2Id, QStringList& lines);

// What the media-file model shows for a CD-track item: its track, length and CD-Text. Safe on any thread.
TCDTrackInfo ReadCDTrackInfo(const QString& path);
// Makes the media-file model read CD-track items through ReadCDTrackInfo.
void InstallCDTrackReader();

// The CDDB report of the disc in the path's drive, from the CDDB server of the settings ([freedb] server and
// port). The ids are there at once; the lines follow when the server has answered: the matches, the first
// match's album, genre, year and tracks, and the server's full reply, or "No CDDB info." when it knows no match.
// When the request fails (no connection, an HTTP error, no answer within the time-out), `done` gets no lines
// and the error text. `done` runs on the calling (main) thread.
using CDDBReportDone = std::function<void(const QStringList& lines, const QString& errorText)>;
void GetCDDBInfo(const QString& path, QString& cddbId, QString& cddb2Id, CDDBReportDone done);
