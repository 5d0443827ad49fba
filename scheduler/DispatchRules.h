#pragma once

#include <QDateTime>
#include <optional>

// The decisions of the scheduler's one-second tick, as pure functions of the
// clock. Times named "wall" are wall-clock times (WallTime.h).

enum class TickAction {
    Nothing,
    SendDuePrograms,  // seconds 0 and 5 of every minute
    PurgeOldPrograms, // 44 minutes 44 seconds past every hour, instead of the checks
};

// What the tick does at this minute and second. Checking twice a minute, and
// accepting the previous minute, tolerates a timer that skips a second.
TickAction TickActionAt(int minute, int second);

// A program is due in the minute of its start and in the next minute of the
// same hour: a tick that missed 10:30:00 and 10:30:05 still sends a 10:30
// program at 10:31, but a program at 10:59 is due only during 10:59.
bool IsProgramDue(const QDateTime& wallStart, const QDateTime& wallNow);

// The hour the clock skips in spring: the first wall-clock time skipped and
// the first one shown after the jump (02:00 and 03:00 in most of Europe).
struct ClockGap {
    QDateTime FirstSkipped;
    QDateTime FirstAfter;
};

// The clock's last change at or before clockNow (in clockNow's own time zone)
// when that change jumped forward; none when it went back or there is none.
std::optional<ClockGap> LastClockGapBefore(const QDateTime& clockNow);

// When a program is due: at its start, or, for a start the clock skipped, at
// the first minute the clock shows after the jump, so that a program at 02:30
// on the spring day is sent at 03:00 instead of never.
QDateTime DueStart(const QDateTime& wallStart, const std::optional<ClockGap>& gap);

// The earliest start that can be due at wallNow: the start of the previous
// minute, or the start of a gap the clock has just jumped over.
QDateTime EarliestDueStart(const QDateTime& wallNow, const std::optional<ClockGap>& gap);
