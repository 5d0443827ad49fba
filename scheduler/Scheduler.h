#pragma once

#include "scheduler/Appointment.h"
#include "scheduler/ScheduleDatabase.h"

#include <QObject>
#include <QSet>
#include <memory>

class ProgramTimer;
class ScheduleReminders;
class SteadyClock;
class TimerSource;
class WallClock;

// The scheduler's engine: the schedule file, the one-second tick that sends
// every due program into its channel on its minute, the hourly purge of past
// days, the warnings ahead of programs, and the edits the calendar makes to
// programs (move, copy, delete, the maintenance commands). The scheduler
// window shows it; tests drive it with their own clock and timers.
//
// The tick acts on the wall clock's whole seconds: at seconds 0 and 5 of every
// minute it sends each program that starts in this minute or the previous one
// of the same hour and has not been sent, marking it sent first; at 44:44 past
// every hour it removes the appointments of past days instead. It runs while
// scheduling is enabled, once Start has opened the file.
//
// Every due program goes at one check, not one a check: a minute has only four
// checks while its programs are due (two for a program at hh:59, which is not
// due in the next hour), so sending one a check would lose the fifth program
// of a minute, or the third of hh:59, for good.
//
// The purge never follows the wall clock further than the time that really
// passed: a clock set years ahead (a bad time server, a slip) must not make
// the whole schedule "past" and delete it.
//
// Another program may hold the file locked for a while. A file locked at the
// start is opened again as soon as the lock goes away. While the due programs
// cannot be read, the tick tries again every second, so a lock that ends within
// a program's minute still lets it out on time; a program whose minute passed
// meanwhile is not sent late but reported (ProgramsMissed), and a file that
// stays unreadable past a whole minute is reported too (ScheduleUnreadable).
//
// The clocks and the timers are the program's (TheProgram()) when it is made.
// Main thread only.
class Scheduler : public QObject {
    Q_OBJECT
public:
    explicit Scheduler(QObject* parent = nullptr);
    ~Scheduler() override;

    ScheduleDatabase& Database() { return database_; }
    const ScheduleDatabase& Database() const { return database_; }

    // Opens the schedule file, starts the warnings and, when scheduling is enabled
    // (Options.ProgramationEnabled), the tick.
    ScheduleDatabase::OpenResult Start(const QString& fileName);
    bool IsStarted() const { return started_; }
    // Scheduling on or off: the option and the tick follow.
    void SetEnabled(bool on);
    bool TickRunning() const;

    // The tick's work at the clock's current second; at once from the hidden "DEBUG" command.
    void CheckProgramsTick();
    // Sends every program due at clockNow that has not been sent; how many went.
    int SendDuePrograms(const QDateTime& clockNow);
    // Removes the appointments of the days before the clock's today, or before
    // the day the last purge's time plus the time that really passed since
    // then reaches, when that is earlier.
    void PurgeOldPrograms();

    // ---- Edits of the calendar --------------------------------------------------------------
    // The appointment moves to newStart and its program is due again ("dragged").
    bool MoveProgram(const QString& eventId, const QDateTime& newStart);
    // A copy of the appointment and its program at newStart, not sent; its event id, or
    // empty when nothing was copied.
    QString CopyProgram(const QString& eventId, const QDateTime& newStart);
    bool DeleteProgram(const QString& eventId);
    // A new appointment at start with the program of a new appointment; empty when not saved.
    QString CreateProgram(const QDateTime& start, const QDateTime& end);
    // What the program editor confirmed: the appointment (new or not), its program and
    // the copies of a repeated program, all or nothing. False when nothing was written.
    bool SaveEditedProgram(const Appointment& appointment, const TProgram& program);

    // ---- Maintenance ------------------------------------------------------------------------
    int CountPrograms() const;
    // How many went; -1 when the schedule could not be changed.
    int DeleteProgramsBeforeToday();
    int DeleteAllPrograms();

    // The wall clock's date and time now.
    QDateTime WallNow() const;

signals:
    // Appointments were added, moved or removed: the views read them again.
    void ScheduleChanged();
    void ProgramSent(const QString& eventId, int channel);
    void ReminderDue(const Appointment& appointment);
    // A change could not be written to the schedule file.
    void WriteFailed(const QString& error);
    // The file, locked when the scheduler started, was opened again (or found otherwise).
    void Reopened(ScheduleDatabase::OpenResult result);
    // Programs ("hh:mm subject") whose minute passed while the file could not be read: not sent.
    void ProgramsMissed(const QStringList& programs, const QString& error);
    // The file has not been readable since `since` (wall clock), longer than a program's minute.
    void ScheduleUnreadable(const QDateTime& since, const QString& error);

private:
    void ArmTick();
    bool Written(bool ok);
    void TryReopen();
    void NoteUnreadable(const QDateTime& wallNow, const QDateTime& earliestDue);
    // The spell the file could not be read in is over: what passed its minute in it is reported.
    void ReportMissed(const QList<ScheduleDatabase::AppointmentProgram>& read, const QDateTime& wallNow,
                      const QDateTime& earliestDue);
    // The clock time up to which the past may be purged now.
    QDateTime PurgeLimit();

    WallClock& clock_;
    SteadyClock& steady_;
    // The clock time the last purge (or the start) went up to, and the steady time then.
    QDateTime purgedUpTo_;
    qint64 purgedAtSteady_ = 0;
    std::unique_ptr<ProgramTimer> tick_;
    ScheduleDatabase database_;
    std::unique_ptr<ScheduleReminders> reminders_;
    std::unique_ptr<ProgramTimer> reopen_;
    QString fileName_;
    bool started_ = false;
    // While the due programs cannot be read: since when (wall clock), the earliest start
    // that was due then, the error, and whether the long spell was reported.
    QDateTime unreadSince_;
    QDateTime unreadFrom_;
    QString unreadError_;
    bool unreadReported_ = false;
    // Programs sent in this run whose sent mark could not be written: never sent twice.
    QSet<QString> sentUnmarked_;
};
