#pragma once

#include "core/HandedOverFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

class ChannelPlayer;

// Takes a file handed to the program from outside (its command line, a
// second start of the program) into a channel's list. A file the channel
// refuses changes nothing. A channel that plays nothing moves on from where
// it stands, so the entries waiting before the file play first, then the file
// (a playlist from its first entry); on a channel that plays, the times are
// recomputed, the current entry stops and the next one plays.
void TakeHandedOverFile(ChannelPlayer& channel, const QString& path);
// Files handed over together (a burst of starts) are one hand-over: all go
// into the list in the order sent, and the channel moves on once. An idle
// channel starts its next entry before this returns, so a later hand-over
// finds it on air and cannot start another entry over it.
void TakeHandedOverFiles(ChannelPlayer& channel, const QStringList& paths);
// The same for files of which some were handed over to be queued only: all
// go into the list in order; the channel moves on once when a file that was
// not queued only went in, and not at all when every file was.
void TakeHandedOverFiles(ChannelPlayer& channel, const QList<HandedOverFile>& files);
