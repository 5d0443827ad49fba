#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Files the program reads on its own (the combinations tree, tren blocks) are
// opened only when they are regular files, and the opening never waits: a
// named pipe or a device in a file's place is refused like a file that cannot
// be read, instead of blocking the program.

enum class RegularFileRead {
    Read,
    Missing,    // no such file
    Unreadable, // not a regular file, no permission, a read error or larger than allowed
};

// Reads the whole file when it is a regular file of at most maxBytes; error
// says why it was not read.
RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& error);
