#pragma once

#include <QString>

class QFile;

// How an attempt to open a file for reading ended.
enum class RegularFileOpen {
    Opened,
    Missing, // nothing of that name: a new file may be written there
    Refused, // something is there but cannot be read as a file (a pipe, a device, a folder, no access)
};

// Opens fileName read-only when it is a regular file. The open never waits: a
// named pipe without a writer would otherwise hold the caller for ever, and a
// device could do anything; both are refused.
RegularFileOpen OpenRegularFile(const QString& fileName, QFile& file);
// The same, for callers that only need to know whether the file is open.
bool OpenRegularFileForReading(const QString& fileName, QFile& file);
