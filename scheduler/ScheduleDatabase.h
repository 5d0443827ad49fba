#pragma once

#include "scheduler/Appointment.h"
#include "scheduler/ScheduledProgram.h"
#include "scheduler/SeriesExpansion.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;
struct ScheduleTable;

// The schedule file, "programation.pro": an SQLite database holding the
// calendar's appointments (table EventDetails, with the calendar's other
// tables beside it) and one row per appointment in the program table "zelmar"
// that says what is sent, where, how, and whether it has been sent. The two
// meet through the appointment's event id.
//
// Every statement binds its values; dates and times are wall-clock ISO text
// (WallTime.h). Every write is one transaction: a crash or a failed write
// leaves the file as it was before the write, never half a program or half a
// series. A failed call returns false (or -1) and says why in LastError().
//
// A file another program holds locked is waited for briefly (the busy timeout);
// a damaged file, or one cut short, is repaired with every row that still
// reads before anything is set aside.
//
// Thread: the thread that opened it (the main thread in the program).
class ScheduleDatabase {
public:
    enum class OpenResult {
        Opened,          // the schedule in the file
        Created,         // there was no schedule yet: a new, empty one
        ReplacedBadFile, // the file held no schedule: kept aside (KeptAsideAs), a new, empty one made
        Repaired,        // the file was damaged or cut short: repaired (Repair says what was kept), the file as
                         // it was kept aside
        NotOpened,       // no schedule can be used (Failure says why); the file is untouched
    };
    // Why the last Open gave NotOpened.
    enum class OpenFailure {
        None,
        NotAFile,   // a folder or a device stands at the file's name
        Locked,     // another program holds the file locked; it may open later
        Damaged,    // damaged, and it could not be repaired or kept aside
        Unreadable, // it cannot be read or made (FailureDetail says why)
    };
    // What a repair kept.
    struct RepairReport {
        bool everyRowKept = false;
        int appointments = 0; // the calendar's programs
        int programRows = 0;  // what they send (the program table)
    };
    // An appointment with its program row (none when it has no row).
    struct AppointmentProgram {
        Appointment appointment;
        std::optional<TProgram> program;
    };

    // How long a statement waits for another program's lock by default.
    static constexpr int DefaultBusyTimeoutMs = 500;

    ScheduleDatabase();
    ~ScheduleDatabase();
    ScheduleDatabase(const ScheduleDatabase&) = delete;
    ScheduleDatabase& operator=(const ScheduleDatabase&) = delete;

    OpenResult Open(const QString& fileName);
    void Close();
    bool IsOpen() const { return open_; }
    const QString& FileName() const { return fileName_; }
    // Where the last Open kept a file that held no schedule, or the damaged file it repaired.
    const QString& KeptAsideAs() const { return keptAside_; }
    OpenFailure Failure() const { return failure_; }
    // The system's words for the failure (empty when it has none).
    const QString& FailureDetail() const { return failureDetail_; }
    const RepairReport& Repair() const { return repair_; }
    // Whether the file the last Open repaired or kept aside was cut short: its
    // end is missing.
    bool WasCutShort() const { return cutShort_; }
    const QString& LastError() const { return lastError_; }
    // How long each statement waits for a lock another program holds (ms).
    void SetBusyTimeout(int ms);

    // ---- Appointments -----------------------------------------------------------------------
    std::optional<Appointment> FindAppointment(const QString& eventId) const;
    // The appointments starting in [from, to), by start, then in the order they were made.
    QList<Appointment> AppointmentsStartingBetween(const QDateTime& from, const QDateTime& to) const;
    // The appointments that start in [from, to) or began before from and end after it, by start.
    QList<Appointment> AppointmentsCovering(const QDateTime& from, const QDateTime& to) const;
    // The appointments whose warning falls due in (after, upTo].
    QList<Appointment> RemindersBetween(const QDateTime& after, const QDateTime& upTo) const;
    // The appointments starting in [from, to) as AppointmentsStartingBetween gives them,
    // each with its program row; nothing when the file could not be read (LastError).
    std::optional<QList<AppointmentProgram>> ProgramsStartingBetween(const QDateTime& from, const QDateTime& to) const;
    // How many appointments the schedule holds; -1 when it cannot be read.
    int AppointmentCount() const;

    // ---- Programs ---------------------------------------------------------------------------
    // The program row of an event id (its StartDateTime is not stored: unset); none when
    // there is no row. Where several rows share the id, the first one made.
    std::optional<TProgram> FindProgram(const QString& eventId) const;
    // The program of an appointment, starting at the appointment's start; without a row,
    // the defaults of a new program (today is the last date of its series).
    TProgram LoadProgram(const Appointment& appointment, const QDate& today) const;

    // ---- Writes, each one transaction -------------------------------------------------------
    // Inserts the appointment, or updates the one with its event id.
    bool SaveAppointment(const Appointment& appointment);
    // Updates the program row of its event id, or inserts one when there is none.
    bool SaveProgram(const TProgram& program);
    // Every occurrence of an expanded series, each with its program row: all or none.
    bool AddSeries(const SeriesExpansion& series);
    // What confirming the program editor writes: the appointment (unless saveAppointment is
    // false), the program row, and the series of a repeated program, without the copies
    // that would stand at the minute of the appointment or of a copy made of its program
    // before (so confirming again doubles nothing). Result: the series result
    // (TSeriesResult), -1 when nothing was written.
    int SaveEditedProgram(const Appointment& appointment, const TProgram& program, bool saveAppointment);
    // Removes an appointment and its program row.
    bool DeleteAppointment(const QString& eventId);
    // Moves an appointment to a new start, keeping its length and its warning lead, and makes
    // its program due again (not sent). False when there is no such appointment.
    bool MoveAppointment(const QString& eventId, const QDateTime& newStart);
    // Marks the program rows of an event id as sent.
    bool MarkSent(const QString& eventId);
    // Removes the appointments that start before day, with their program rows. Result: how
    // many appointments went; -1 on failure (then none went).
    int DeleteAppointmentsBefore(const QDate& day);
    // Empties the schedule (appointments, occurrences, recurrences and program rows; the
    // resource and time blocks stay). Result: how many appointments there were; -1 on failure.
    int DeleteAll();

    // Runs work as one transaction: its writes are kept only when it returns true. Calls of
    // this class inside work join the same transaction.
    bool InTransaction(const std::function<bool()>& work);

private:
    // What a look at an opened file found.
    enum class FileState {
        Schedule,   // every table and column of a schedule, undamaged
        Empty,      // no table at all
        NoSchedule, // no database, or another program's
        Damaged,    // a schedule's file whose check found damage
        Locked,     // another program holds it
        Unreadable, // it could not be read (failureDetail_ says why)
    };

    QSqlDatabase Connection() const;
    bool OpenConnection(const QString& file);
    void CloseConnection();
    OpenResult NotOpenedFor(OpenFailure failure, const QString& detail);
    FileState CheckFile();
    FileState StateOfError(const QSqlError& error);
    FileState CheckColumns(const QSqlDatabase& file);
    // Repairs a damaged schedule file: the damaged file is kept aside first, then
    // its indexes are rebuilt, or, when that is not enough, what still reads is
    // copied into a new file that takes its place. False when nothing could be
    // repaired (the file is as it was, nothing kept aside).
    bool RepairDamagedFile();
    bool Reindexed();
    bool CopiedIntoNewFile(const QString& damaged, bool& everyRowKept);
    bool CopyReadableRows(const QSqlDatabase& damaged, const ScheduleTable& table, bool& everyRowKept);
    bool MakeTables();
    void MakeIndexes();
    QSqlQuery Prepare(const QString& sql) const;
    bool Execute(QSqlQuery& query) const;
    bool Fail(const QString& what, const QSqlQuery& query) const;
    // seriesOf: the event id of the program whose series the appointment belongs to.
    bool InsertAppointment(const Appointment& appointment, const QString& seriesOf = QString());
    // The minutes at which an appointment and the copies made of its program stand.
    std::optional<QSet<QDateTime>> SeriesMinutes(const QString& eventId) const;
    bool UpdateAppointment(const Appointment& appointment);
    bool InsertProgram(const TProgram& program);
    bool UpdateProgram(const TProgram& program, bool& found);
    int CountWhere(const QString& condition, const QVariantList& values) const;
    // The appointments meeting an SQL condition (constant text with bound values), in
    // order; nothing when they could not be read.
    std::optional<QList<Appointment>> AppointmentsWhere(const QString& condition, const QString& order,
                                                        const QVariantList& values) const;
    // The program row of an event id into row (none when there is none); false when it
    // could not be read.
    bool ReadProgram(const QString& eventId, std::optional<TProgram>& row) const;

    QString connectionName_;
    QString fileName_;
    QString keptAside_;
    OpenFailure failure_ = OpenFailure::None;
    QString failureDetail_;
    RepairReport repair_;
    bool cutShort_ = false;
    int busyTimeoutMs_ = DefaultBusyTimeoutMs;
    mutable QString lastError_;
    bool open_ = false;
    int transactionDepth_ = 0;
};
