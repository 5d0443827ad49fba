#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// A disc's album as a CDDB server describes it. Texts are cut to the lengths the fields hold.
struct TCDDBAlbum {
    QVector<QString> TrackArtists; // at most 100 characters each, in reply order
    QVector<QString> TrackTitles;  // at most 100 characters each
    QString Title;                 // at most 100 characters
    QString Year;                  // at most 4 characters
    QString Genre;                 // at most 20 characters
    QString Generated;             // at most 50 characters: the reply's "# Generated" text
    QString DiscLength;            // at most 10 characters: seconds, as text
};

// The reading of a CDDB server's answers (protocol level 5): pure functions of the answer's text, safe on any
// thread. The answer comes from outside; the reading takes nothing it says on trust.

// What the reading of one answer keeps, whatever the server sends, so that the report shows at once in its window
// (a line of a megabyte alone held the window for more than half a second). A disc's entry is a few hundred lines
// (99 tracks' titles and extended data, the frame offsets, long values continued over several lines) of at most 256
// characters each; a query lists a handful of matches, more only for a disc id that many discs share.
constexpr qsizetype MaxCDDBReplyLines = 10000;
constexpr qsizetype MaxCDDBLineLength = 1024;
constexpr qsizetype MaxCDDBMatches = 100;

// Splits an answer's body into lines: at each line feed, without the carriage return before it; the text after the
// last line feed is dropped and one empty line stands in its place. Lines past MaxCDDBReplyLines are dropped, and
// each line is cut to MaxCDDBLineLength characters.
QStringList SplitCDDBReply(const QByteArray& body);
// The matches a query's reply lines give, each a line of category, blank, disc id, blank, disc title: an exact
// match's line, or each line of a list of matches; at most MaxCDDBMatches.
QStringList ParseCDDBMatches(const QStringList& reply);
// The album a read's reply lines describe.
TCDDBAlbum ParseCDDBAlbum(const QStringList& reply);
// Splits an "artist / title" text: `part` 1 gives the artist (empty without the separator), 2 the title.
QString SplitArtistTitle(const QString& text, int part);
// The report of a disc as the information window shows it: the matches, a rule, the first match's album and its
// tracks, another rule and the read's full reply.
QStringList CDDBReportLines(const QStringList& matches, const TCDDBAlbum& album, const QStringList& fullReply);
