#pragma once

#include <QString>

class ChannelPlayer;

// Takes a file handed to the program from outside (its command line, a
// second start of the program) into a channel's list. A file the channel
// refuses changes nothing. On a channel that plays nothing, the file (a
// playlist from its first entry) starts at once; on a channel that plays,
// the times are recomputed, the current entry stops and the next one plays.
void TakeHandedOverFile(ChannelPlayer& channel, const QString& path);
