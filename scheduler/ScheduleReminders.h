#pragma once

#include "scheduler/Appointment.h"

#include <QDateTime>
#include <QObject>
#include <memory>

class ProgramTimer;
class ScheduleDatabase;
class TimerSource;
class WallClock;

// The warnings ahead of programs: once a minute, on the whole minute, every
// appointment whose warning moment has come since the last check is
// announced, once. Warnings already overdue when the checks start are not
// announced; when the clock goes back an hour in autumn, the hour's warnings
// that were announced are not announced again. Main thread only.
class ScheduleReminders : public QObject {
    Q_OBJECT
public:
    ScheduleReminders(ScheduleDatabase& database, WallClock& clock, TimerSource& timers, QObject* parent = nullptr);
    ~ScheduleReminders() override;

    void Start();
    void Stop();
    bool IsRunning() const;
    // The check of the minute.
    void Check();

signals:
    void ReminderDue(const Appointment& appointment);

private:
    void Arm();

    ScheduleDatabase& database_;
    WallClock& clock_;
    std::unique_ptr<ProgramTimer> timer_;
    QDateTime checkedUpTo_; // wall clock
};
