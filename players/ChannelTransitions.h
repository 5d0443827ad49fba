#pragma once

#include <QString>
#include <QtGlobal>

// How a file entry hands over to the next one, decided from the list alone.

struct TFileEnding {
    // A position sync half a crossfade interval before the end starts the next
    // entry while this one fades out; otherwise an end sync starts it after
    // the last sample.
    bool Crossfade = false;
    // The last entry of a crossfading list: the crossfade sync and the end
    // sync of the entry before are removed before its end sync is set.
    bool ReplacesPreviousSyncs = false;
};

// An entry of durationSeconds crossfades into the next when the switch is on
// and both it and the next entry are longer than crossfadeMinSeconds. The last
// entry always ends with an end sync, so a repeat starts without overlap.
TFileEnding DecideFileEnding(bool crossfadeEnabled, qint64 crossfadeMinSeconds, qint64 durationSeconds, bool isLast,
                             qint64 nextDurationSeconds);

// The fade of the ending stream and of the fade-out button, in milliseconds.
int FadeIntervalMs(qint64 fadeIntervalSeconds);

// Path rewriting: the first occurrence of inPath in fileName, compared without
// regard to case, replaced by outPath. An empty inPath changes nothing.
QString RewritePath(const QString& fileName, const QString& inPath, const QString& outPath);
