#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The few fixed parts of an SQLite file that the schedule's repair reads
// itself, where the library has no call for them: whether a file is shorter
// than its header says, and which rows a table's leaf page holds. Everything
// else of a damaged file is read through the library.
//
// Both read untrusted bytes: every offset and count is checked against the
// bytes there, and what does not add up is taken as nothing.

// True when the file's header counts more pages than the file holds: its end
// was cut off (a copy or a disk that stopped part-way). False for a file whose
// header does not say (too short to hold one, or a count the header itself
// marks as stale).
bool SqliteFileIsCutShort(const QString& fileName);

// The row numbers (rowid) on a leaf page of a table, in the page's order;
// nothing when the bytes are no table leaf page. pageNumber counts from 1 (the
// first page holds the file's header before its own).
QList<qint64> SqliteTableLeafRowids(const QByteArray& page, qint64 pageNumber);
