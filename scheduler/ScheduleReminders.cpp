/*
 * Arms a timer for each next whole minute and, on each firing, emits the warnings due since the
 * moment last checked; Start sets that moment to now, so warnings already overdue are skipped.
 */
#include "scheduler/ScheduleReminders.h"

#include "core/ProgramTimers.h"
#include "core/WallClock.h"
#include "scheduler/ScheduleDatabase.h"
#include "scheduler/WallTime.h"

namespace {

int MsToNextWholeMinute(const WallClock& clock)
{
    const QTime now = clock.Now().time();
    // At 10:30:42.250 this gives 18000 - 250 = 17750 ms; exactly on a whole minute it gives a full
    // 60000.
    return (60 - now.second()) * 1000 - now.msec();
}

} // namespace

ScheduleReminders::ScheduleReminders(ScheduleDatabase& database, WallClock& clock, TimerSource& timers, QObject* parent)
    : QObject(parent), database_(database), clock_(clock), timer_(timers.CreateTimer())
{
    timer_->SetHandler([this] {
        Arm();
        Check();
    });
}

ScheduleReminders::~ScheduleReminders() = default;

void ScheduleReminders::Start()
{
    checkedUpTo_ = WallTimeOf(clock_.Now());
    Arm();
}

void ScheduleReminders::Stop()
{
    timer_->Stop();
}

bool ScheduleReminders::IsRunning() const
{
    return timer_->IsActive();
}

void ScheduleReminders::Arm()
{
    timer_->Start(MsToNextWholeMinute(clock_));
}

void ScheduleReminders::Check()
{
    const QDateTime now = WallTimeOf(clock_.Now());
    // After the clock goes back, nothing is read until it passes the moment last checked, so
    // warnings already emitted are not emitted again.
    if (!database_.IsOpen() || now <= checkedUpTo_)
        return;
    const QList<Appointment> due = database_.RemindersBetween(checkedUpTo_, now);
    checkedUpTo_ = now;
    for (const Appointment& appointment : due)
        emit ReminderDue(appointment);
}
