#pragma once

#include "core/CombinationsTree.h"

#include <QByteArray>
#include <QString>
#include <vector>

// "combinations.dat": the whole combinations tree as one value stream (see
// ValueStream.h): a list start, then per node in pre-order its level, text,
// image index, expansion and its record's name, kind, image index and length
// (the low 32 bits of the seconds), then a list end. Bytes after the end are
// ignored. No header and no version: the bytes are what every installation of
// the program reads and writes.

// The stream of the records, byte for byte as the program always wrote it.
QByteArray WriteCombinationsStream(const std::vector<CombiNodeRecord>& records);

// Reads the records of a stream; each level is the one its node gets in the
// tree (a jump of several levels down gives a child of the node before, a
// level above walks up to it). False, with the read error in error, for a
// stream that is cut short, holds a value of another type than the one due,
// or nests deeper than the tree allows; records then holds the nodes whose
// whole record came before the damage, in their places.
bool ReadCombinationsStream(const QByteArray& bytes, std::vector<CombiNodeRecord>& records, QString& error);

// The largest combinations file the program reads.
constexpr qint64 MaxCombinationsFileBytes = 256 * 1024 * 1024;

enum class CombinationsLoad {
    Loaded,
    Missing,    // no such file: the tree is unchanged
    Unreadable, // the file could not be opened or read, or is malformed: the tree is unchanged
    PartlyRead  // the file is malformed after whole nodes: they now make up the tree
};

// Loads the file into the tree. Only a regular file is opened. A file that
// cannot be read leaves the tree as it was, so a damaged file never costs the
// tree on screen; error then says why. The one exception is a tree that holds
// nothing yet but its root: the nodes read before the damage take its place
// (PartlyRead), so that the operator sees, and can save, what was left of the
// file. A tree with more is kept, as it may be all that is left of the file's.
CombinationsLoad LoadTreeFromFile(CombinationsTree& tree, const QString& fileName, QString& error);

// Writes the tree to the file, whole or not at all (WholeFileSave). False,
// with the reason in error, when the file could not be written; the old file
// is then untouched.
bool SaveTreeToFile(const CombinationsTree& tree, const QString& fileName, QString& error);
