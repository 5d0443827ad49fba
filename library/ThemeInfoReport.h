#pragma once

#include <QDateTime>
#include <QStringList>

class TOFileData;

// The text report of the file information window: the file's name, size,
// place, kind and date; its tags and length (not for videos); the MPEG frame
// details of an MP3; the disc ids of a CD track.
QStringList ThemeInfoLines(const TOFileData& file, const QDateTime& modified);
