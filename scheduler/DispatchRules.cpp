/*
 * Pure functions of the clock for the one-second dispatch tick. TickActionAt says what a given
 * second does. IsProgramDue, DueStart and EarliestDueStart decide which starts to send.
 * LastClockGapBefore finds a forward jump of the time zone so that starts the clock skipped are
 * sent at the jump's end rather than lost.
 */
#include "scheduler/DispatchRules.h"

#include "scheduler/WallTime.h"

#include <QTimeZone>

namespace {

constexpr int CheckSecond = 0;
constexpr int CatchUpSecond = 5;
constexpr int PurgeMinute = 44;
constexpr int PurgeSecond = 44;

} // namespace

TickAction TickActionAt(int minute, int second)
{
    // The purge second is tested first; it is never 0 or 5, so a purge never falls on a send
    // second.
    if (second == PurgeSecond)
        return minute == PurgeMinute ? TickAction::PurgeOldPrograms : TickAction::Nothing;
    if (second == CheckSecond || second == CatchUpSecond)
        return TickAction::SendDuePrograms;
    return TickAction::Nothing;
}

bool IsProgramDue(const QDateTime& wallStart, const QDateTime& wallNow)
{
    if (!wallStart.isValid() || !wallNow.isValid())
        return false;
    if (wallStart.date() != wallNow.date())
        return false;
    const QTime start = wallStart.time();
    const QTime now = wallNow.time();
    if (start.hour() != now.hour())
        return false;
    // A 10:30 start is due at 10:31, since 30 equals 31 - 1; the hour check stops a 10:59 start
    // being due at 11:00.
    return start.minute() == now.minute() || start.minute() == now.minute() - 1;
}

std::optional<ClockGap> LastClockGapBefore(const QDateTime& clockNow)
{
    const QTimeZone zone = clockNow.timeZone();
    // A zone with no transitions, such as UTC, can have no gap.
    if (!zone.isValid() || !zone.hasTransitions())
        return std::nullopt;
    // A transition exactly now counts as before now.
    const QTimeZone::OffsetData change = zone.previousTransition(clockNow.addMSecs(1));
    if (!change.atUtc.isValid())
        return std::nullopt;
    // The offset one second before the change is the one in force before it.
    const int offsetBefore = zone.offsetFromUtc(change.atUtc.addSecs(-1));
    const int offsetAfter = change.offsetFromUtc;
    // Forward only, for example from +3600 to +7200 seconds.
    if (offsetAfter <= offsetBefore)
        return std::nullopt; // the clock went back (or only renamed its zone): nothing was skipped
    const QDateTime utc = change.atUtc.toUTC();
    // A change at 01:00 UTC with offsets of +3600 and +7200 gives 02:00 and 03:00.
    return ClockGap{WallTimeOf(utc.addSecs(offsetBefore)), WallTimeOf(utc.addSecs(offsetAfter))};
}

QDateTime DueStart(const QDateTime& wallStart, const std::optional<ClockGap>& gap)
{
    // A half-open range: a start at FirstAfter itself is already a real time and stays.
    if (gap && wallStart >= gap->FirstSkipped && wallStart < gap->FirstAfter)
        return gap->FirstAfter;
    return wallStart;
}

QDateTime EarliestDueStart(const QDateTime& wallNow, const std::optional<ClockGap>& gap)
{
    const QDateTime previousMinute = WallMinute(wallNow).addSecs(-60);
    // Starts in a gap are due when its end is; only a gap that ended within
    // the due window widens it.
    if (gap && gap->FirstAfter >= previousMinute && gap->FirstAfter <= wallNow && gap->FirstSkipped < previousMinute)
        return gap->FirstSkipped;
    return previousMinute;
}
