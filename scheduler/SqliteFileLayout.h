#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The few fixed parts of an SQLite file that the schedule's repair reads
// itself, where the library has no call for them: whether a file is shorter
// than its header says, where its last whole page ends, and which rows a
// table's leaf page holds. Everything else of a damaged file is read through
// the library.
//
// All read untrusted bytes: every offset and count is checked against the
// bytes there, and what does not add up is taken as nothing.

// True when the file's header counts more pages than the file holds: its end
// was cut off (a copy or a disk that stopped part-way). False for a file whose
// header does not say (too short to hold one, or a count the header itself
// marks as stale).
bool SqliteFileIsCutShort(const QString& fileName);

// How many bytes of the file its whole pages take, when its end lies part-way
// into a page (a cut that fell inside one); nothing when it ends where a page
// does, or is no SQLite file. The library reads such a last page as if its
// missing bytes were zeros, and takes what it then finds there for rows.
std::optional<qint64> SqliteWholePagesLength(const QString& fileName);

// The row numbers (rowid) on a leaf page of a table, in the page's order;
// nothing when the bytes are no table leaf page. pageNumber counts from 1 (the
// first page holds the file's header before its own).
QList<qint64> SqliteTableLeafRowids(const QByteArray& page, qint64 pageNumber);
