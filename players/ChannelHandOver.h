#pragma once

#include <QString>
#include <QStringList>

class ChannelPlayer;

// Takes a file handed to the program from outside (its command line, a
// second start of the program) into a channel's list. A file the channel
// refuses changes nothing. On a channel that plays nothing, the file (a
// playlist from its first entry) starts at once; on a channel that plays,
// the times are recomputed, the current entry stops and the next one plays.
void TakeHandedOverFile(ChannelPlayer& channel, const QString& path);
// Files handed over together (a burst of starts) are one hand-over: all go
// into the list in the order sent, and the channel moves on once. An idle
// channel starts the first of them before this returns, so a later hand-over
// finds it on air and cannot start another entry over it.
void TakeHandedOverFiles(ChannelPlayer& channel, const QStringList& paths);
