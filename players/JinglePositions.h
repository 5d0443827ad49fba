#pragma once

#include <QList>
#include <QtGlobal>

// Where a channel puts its jingles ("indicativos") between the entries of its
// list. Both are decisions on the list as it stands before any jingle goes in.

// The ranges the channel's jingle menu accepts.
constexpr int MinJingleEverySongs = 1;
constexpr int MaxJingleEverySongs = 50;
constexpr int MinJingleEverySeconds = 1;
constexpr int MaxJingleEverySeconds = 36000;
// "Every N seconds" stops after this many thresholds.
constexpr int MaxJingleThresholds = 1000;

// "Every N songs" over a list of count entries: the indexes a jingle goes in
// at, ascending, each counted in the list before any insertion: before every
// entry whose index is a whole multiple of N (from N on), and at the end when
// the count is such a multiple. Inserting from the last one back keeps the
// earlier ones valid. Empty for N below 1.
QList<int> JinglePositionsEverySongs(int count, int everySongs);

// "Every N seconds" over entries of the given lengths (seconds): the entries
// a jingle goes in after, ascending. A jingle follows the entry at which the
// running length first passes the next multiple of N (one jingle per entry,
// however many multiples it passes; only the first 1000 multiples count), and
// the last entry when no multiple was passed at all. Empty for N below 1.
QList<int> JingleEntriesEverySeconds(const QList<qint64>& durationsSeconds, int everySeconds);
