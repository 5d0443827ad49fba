#pragma once

// Runs bytes through the reading of a CDDB server's answer as the report of a disc does it: split into lines, the
// matches of a query, the album of a read and the report the information window shows. Nothing is shown.
// Shared by the fuzz target and the replay of its corpus in the ordinary tests.

#include "core/audio/CDDBAnswer.h"

#include <QByteArray>
#include <QStringList>

namespace CDDBAnswerExercise {

struct Reading {
    QStringList reply;
    QStringList matches;
    TCDDBAlbum album;
    QStringList report;
};

inline Reading Read(const QByteArray& bytes)
{
    Reading reading;
    reading.reply = SplitCDDBReply(bytes);
    reading.matches = ParseCDDBMatches(reading.reply);
    reading.album = ParseCDDBAlbum(reading.reply);
    reading.report = CDDBReportLines(reading.matches, reading.album, reading.reply);
    return reading;
}

// Folds what was read into a number so that nothing can be optimised away.
inline quint64 Exercise(const QByteArray& bytes)
{
    const Reading reading = Read(bytes);
    quint64 sink = quint64(reading.reply.size());
    for (const QStringList* lines : {&reading.matches, &reading.report})
        for (const QString& line : *lines)
            sink = sink * 31 + quint64(line.size());
    for (qsizetype k = 0; k < reading.album.TrackTitles.size(); ++k)
        sink = sink * 31 + quint64(reading.album.TrackArtists[k].size() + reading.album.TrackTitles[k].size());
    return sink * 31 + quint64(reading.album.Title.size() + reading.album.DiscLength.size());
}

} // namespace CDDBAnswerExercise
