#pragma once

#include <QString>

// A peak file beside a media file holds the loudest sample of the file (0 to
// 32768) as one line of text, so the fixed-volume gain need not decode the
// whole file again.

QString PeakFileName(const QString& fileName);

// Writes the peak file of an MP3 file when the main fixed-volume option is on
// and none exists yet. A file that cannot be decoded gets 0. Write errors are
// swallowed: the peak file only spares a later scan.
void WritePeakFile(const QString& fileName);
// The same whatever the option says: for scans on a worker thread, which
// read the option on the main thread when they start. Any thread.
void WritePeakFileIfMissing(const QString& fileName);

// The stored peak, or -1 when there is no peak file or it holds no integer.
int ReadPeakFile(const QString& fileName);
