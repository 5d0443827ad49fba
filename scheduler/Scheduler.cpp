#include "scheduler/Scheduler.h"

#include "core/LogCategories.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/ProgramTimers.h"
#include "core/WallClock.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "scheduler/DispatchRules.h"
#include "scheduler/ProgramSending.h"
#include "scheduler/ScheduleReminders.h"
#include "scheduler/WallTime.h"

#include <QTimeZone>
#include <algorithm>

namespace {

// A file locked by another program is tried again this often.
constexpr int ReopenIntervalMs = 2000;

void WriteScheduleLog(const QString& text)
{
    WriteLogLine(LogEvents::ProgramSent(), text);
}

void WriteScheduleFailure(const QString& text)
{
    qCWarning(LogSchedule).noquote() << text;
    WriteLogLine(LogEvents::ProgramSent(true), text);
}

// "SI Emiting =2006,3,15,10,30,0" for a start at 10:30:00 on 15 March 2006; a
// program not sent says "NO Emiting =".
QString EmitingLine(const QDateTime& start, bool sent = true)
{
    const QDate d = start.date();
    const QTime t = start.time();
    return QStringLiteral("%1 Emiting =%2,%3,%4,%5,%6,%7")
        .arg(sent ? QStringLiteral("SI") : QStringLiteral("NO"))
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

// What the log says of a schedule file that could not be used as it was; empty
// for one that was.
QString MendedFileText(const ScheduleDatabase& database, ScheduleDatabase::OpenResult result)
{
    const QString& file = database.FileName();
    const QString& aside = database.KeptAsideAs();
    // Filled in one pass: a file name never has its own "%2" replaced.
    const QString appointments = QString::number(database.Repair().appointments);
    const QString programRows = QString::number(database.Repair().programRows);
    switch (result) {
    case ScheduleDatabase::OpenResult::ReplacedBadFile:
        return QStringLiteral("The schedule file %1 %2: it is kept as %3, and an empty schedule starts")
            .arg(file,
                 database.WasCutShort() ? QStringLiteral("was cut short and nothing of the schedule was left in it")
                                        : QStringLiteral("holds no schedule"),
                 aside);
    case ScheduleDatabase::OpenResult::Repaired:
        if (database.WasCutShort())
            return QStringLiteral(
                       "The schedule file %1 was cut short and has been rebuilt from what was left of it: "
                       "%2 programs and %3 program rows kept; the file as it was is kept as %4")
                .arg(file, appointments, programRows, aside);
        if (database.Repair().everyRowKept)
            return QStringLiteral(
                       "The schedule file %1 was damaged and has been repaired, all its %2 programs kept; "
                       "the damaged file is kept as %3")
                .arg(file, appointments, aside);
        return QStringLiteral(
                   "The schedule file %1 was damaged and has been rebuilt from what could still be read: "
                   "%2 programs and %3 program rows kept; the damaged file is kept as %4")
            .arg(file, appointments, programRows, aside);
    case ScheduleDatabase::OpenResult::Opened:
    case ScheduleDatabase::OpenResult::Created:
    case ScheduleDatabase::OpenResult::NotOpened:
        break;
    }
    return {};
}

// A schedule repaired or set aside is in the log as well as in the box: the
// box is gone with a click, the log keeps what was lost for whoever looks later.
void LogMendedFile(const ScheduleDatabase& database, ScheduleDatabase::OpenResult result)
{
    const QString text = MendedFileText(database, result);
    if (!text.isEmpty())
        WriteLogLine(LogEvents::ScheduleFileMended(), text);
}

} // namespace

Scheduler::Scheduler(QObject* parent)
    : QObject(parent), clock_(*TheProgram().Clock), steady_(*TheProgram().Steady),
      tick_(TheProgram().Timers->CreateTimer())
{
    tick_->SetHandler([this] {
        ArmTick();
        CheckProgramsTick();
    });
    reminders_ = std::make_unique<ScheduleReminders>(database_, clock_, *TheProgram().Timers);
    connect(reminders_.get(), &ScheduleReminders::ReminderDue, this, &Scheduler::ReminderDue);
    reopen_ = TheProgram().Timers->CreateTimer();
    reopen_->SetHandler([this] { TryReopen(); });
}

Scheduler::~Scheduler() = default;

ScheduleDatabase::OpenResult Scheduler::Start(const QString& fileName)
{
    fileName_ = fileName;
    const ScheduleDatabase::OpenResult result = database_.Open(fileName);
    LogMendedFile(database_, result);
    started_ = true;
    purgedUpTo_ = clock_.Now();
    purgedAtSteady_ = steady_.ElapsedMs();
    reminders_->Start();
    SetEnabled(Options.ProgramationEnabled);
    if (result == ScheduleDatabase::OpenResult::NotOpened) {
        WriteScheduleFailure(QStringLiteral("The schedule cannot be used: ") + database_.LastError());
        if (database_.Failure() == ScheduleDatabase::OpenFailure::Locked)
            reopen_->Start(ReopenIntervalMs);
    }
    emit ScheduleChanged();
    return result;
}

// A lock held while the program started must not keep scheduling off for the
// whole run: the file is opened as soon as the lock goes away.
void Scheduler::TryReopen()
{
    const ScheduleDatabase::OpenResult result = database_.Open(fileName_);
    if (result == ScheduleDatabase::OpenResult::NotOpened
        && database_.Failure() == ScheduleDatabase::OpenFailure::Locked)
        return;
    reopen_->Stop();
    LogMendedFile(database_, result);
    if (result == ScheduleDatabase::OpenResult::NotOpened)
        WriteScheduleFailure(QStringLiteral("The schedule cannot be used: ") + database_.LastError());
    else
        WriteScheduleLog(QStringLiteral("The schedule is open: ") + fileName_);
    emit ScheduleChanged();
    emit Reopened(result);
}

void Scheduler::SetEnabled(bool on)
{
    Options.ProgramationEnabled = on;
    if (on && started_)
        ArmTick();
    else
        tick_->Stop();
}

bool Scheduler::TickRunning() const
{
    return tick_->IsActive();
}

// The tick lands just after each whole second of the wall clock, so it never
// drifts past the seconds it acts on.
void Scheduler::ArmTick()
{
    tick_->Start(MsToNextWholeSecond(clock_));
}

QDateTime Scheduler::WallNow() const
{
    return WallTimeOf(clock_.Now());
}

void Scheduler::CheckProgramsTick()
{
    if (!Options.ProgramationEnabled)
        return;
    const QDateTime now = clock_.Now();
    // While the schedule cannot be read, every second tries again (the purge waits).
    if (unreadSince_.isValid()) {
        SendDuePrograms(now);
        return;
    }
    switch (TickActionAt(now.time().minute(), now.time().second())) {
    case TickAction::Nothing:
        return;
    case TickAction::PurgeOldPrograms:
        PurgeOldPrograms();
        return;
    case TickAction::SendDuePrograms:
        SendDuePrograms(now);
        return;
    }
}

int Scheduler::SendDuePrograms(const QDateTime& clockNow)
{
    if (!database_.IsOpen())
        return 0;
    const QDateTime now = WallTimeOf(clockNow);
    const std::optional<ClockGap> gap = LastClockGapBefore(clockNow);
    const QDateTime from = EarliestDueStart(now, gap);
    const QDateTime to = WallMinute(now).addSecs(60);
    // After a spell the file could not be read, what was due in it is read as well.
    const QDateTime readFrom = unreadSince_.isValid() ? std::min(unreadFrom_, from) : from;
    const std::optional<QList<ScheduleDatabase::AppointmentProgram>> read =
        database_.ProgramsStartingBetween(readFrom, to);
    if (!read) {
        NoteUnreadable(now, from);
        return 0;
    }
    if (unreadSince_.isValid())
        ReportMissed(*read, now, from);
    int sent = 0;
    for (const auto& [appointment, program] : *read) {
        if (!IsProgramDue(DueStart(appointment.Start, gap), now))
            continue;
        // An appointment without a program has nothing to send, and no other
        // program's row may be marked in its place.
        if (!program)
            continue;
        WriteScheduleLog(EmitingLine(appointment.Start));
        if (program->AlreadyEmited || sentUnmarked_.contains(appointment.EventID))
            continue;
        WriteScheduleLog(appointment.Subject);
        // Marked before it is sent: a program must never go out twice. When the mark
        // cannot be written, it is still sent, and this run remembers it.
        if (!Written(database_.MarkSent(appointment.EventID)))
            sentUnmarked_.insert(appointment.EventID);
        if (!SendProgramToChannel(*program))
            qCInfo(LogSchedule) << "Program" << appointment.EventID << "names no channel:" << program->ChannelToEmit;
        ++sent;
        emit ProgramSent(appointment.EventID, program->ChannelToEmit);
    }
    return sent;
}

void Scheduler::NoteUnreadable(const QDateTime& wallNow, const QDateTime& earliestDue)
{
    if (!unreadSince_.isValid()) {
        unreadSince_ = wallNow;
        unreadFrom_ = earliestDue;
        unreadError_ = database_.LastError();
        unreadReported_ = false;
        WriteScheduleFailure(
            QStringLiteral("The schedule cannot be read (%1); trying again every second").arg(unreadError_));
        return;
    }
    // Whatever was due when the reading failed has passed its minute by now.
    if (!unreadReported_ && earliestDue > unreadSince_) {
        unreadReported_ = true;
        WriteScheduleFailure(QStringLiteral("The schedule has not been readable since %1 (%2); programs due since "
                                            "then are not sent")
                                 .arg(WallTimeText(unreadSince_), unreadError_));
        emit ScheduleUnreadable(unreadSince_, unreadError_);
    }
}

void Scheduler::ReportMissed(const QList<ScheduleDatabase::AppointmentProgram>& read, const QDateTime& wallNow,
                             const QDateTime& earliestDue)
{
    QStringList missed;
    for (const auto& [appointment, program] : read) {
        if (appointment.Start >= earliestDue || !program || program->AlreadyEmited
            || sentUnmarked_.contains(appointment.EventID))
            continue;
        WriteScheduleFailure(QStringLiteral("%1 %2: not sent in its minute, the schedule could not be read (%3)")
                                 .arg(EmitingLine(appointment.Start, false), appointment.Subject, unreadError_));
        missed << ClockText(appointment.Start.time()) + QLatin1Char(' ') + appointment.Subject;
    }
    WriteScheduleLog(QStringLiteral("The schedule can be read again (unreadable from %1 to %2)")
                         .arg(WallTimeText(unreadSince_), WallTimeText(wallNow)));
    const QString error = unreadError_;
    unreadSince_ = QDateTime();
    unreadFrom_ = QDateTime();
    unreadError_.clear();
    if (!missed.isEmpty())
        emit ProgramsMissed(missed, error);
}

void Scheduler::PurgeOldPrograms()
{
    if (!database_.IsOpen())
        return;
    if (Written(database_.DeleteAppointmentsBefore(WallTimeOf(PurgeLimit()).date()) >= 0))
        emit ScheduleChanged();
}

// The wall clock, unless it lies further on than the last purge's time plus the
// time that really passed since: then it was set ahead, and only the days that
// really went by are past. A clock set back purges nothing of what lies after
// it. The limit is kept in instants, so the hour the clock skips or repeats in
// spring and autumn changes nothing.
QDateTime Scheduler::PurgeLimit()
{
    const QDateTime now = clock_.Now();
    const qint64 steadyNow = steady_.ElapsedMs();
    QDateTime limit = now;
    if (purgedUpTo_.isValid())
        limit = std::min(now, purgedUpTo_.addMSecs(steadyNow - purgedAtSteady_)).toTimeZone(now.timeZone());
    if (WallTimeOf(limit).date() != WallTimeOf(now).date())
        qCWarning(LogSchedule) << "The clock shows" << now << "but only the time up to" << limit
                               << "really passed since the last purge; the purge goes by that";
    purgedUpTo_ = limit;
    purgedAtSteady_ = steadyNow;
    return limit;
}

bool Scheduler::Written(bool ok)
{
    if (!ok)
        emit WriteFailed(database_.LastError());
    return ok;
}

bool Scheduler::MoveProgram(const QString& eventId, const QDateTime& newStart)
{
    const bool hasProgram = database_.FindProgram(eventId).has_value();
    if (!Written(database_.MoveAppointment(eventId, newStart)))
        return false;
    sentUnmarked_.remove(eventId);
    if (hasProgram)
        WriteScheduleLog(QStringLiteral("Setting program to NO emited."));
    emit ScheduleChanged();
    return true;
}

QString Scheduler::CopyProgram(const QString& eventId, const QDateTime& newStart)
{
    const std::optional<Appointment> original = database_.FindAppointment(eventId);
    if (!original)
        return {};
    Appointment copy = *original;
    copy.EventID = NewEventID();
    copy.End = copy.End.addSecs(copy.Start.secsTo(newStart));
    copy.Start = newStart;
    copy.ReminderMoment = ReminderMomentFor(newStart, copy.ReminderLeadIndex);
    copy.Reminder = copy.ReminderMoment.isValid();
    const std::optional<TProgram> program = database_.FindProgram(eventId);
    const bool copied = database_.InTransaction([&] {
        if (!database_.SaveAppointment(copy))
            return false;
        if (!program)
            return true;
        TProgram programCopy = *program;
        programCopy.EventID = copy.EventID;
        programCopy.AlreadyEmited = false;
        return database_.SaveProgram(programCopy);
    });
    if (!Written(copied))
        return {};
    emit ScheduleChanged();
    return copy.EventID;
}

bool Scheduler::DeleteProgram(const QString& eventId)
{
    if (!Written(database_.DeleteAppointment(eventId)))
        return false;
    sentUnmarked_.remove(eventId);
    emit ScheduleChanged();
    return true;
}

QString Scheduler::CreateProgram(const QDateTime& start, const QDateTime& end)
{
    const Appointment appointment = NewAppointment(start, end, NewAppointmentSubject);
    const TProgram program = DefaultProgram(appointment, WallNow().date());
    if (!Written(database_.SaveEditedProgram(appointment, program, true) >= 0))
        return {};
    emit ScheduleChanged();
    return appointment.EventID;
}

bool Scheduler::SaveEditedProgram(const Appointment& appointment, const TProgram& program)
{
    if (!Written(database_.SaveEditedProgram(appointment, program, true) >= 0))
        return false;
    emit ScheduleChanged();
    return true;
}

int Scheduler::CountPrograms() const
{
    return database_.AppointmentCount();
}

int Scheduler::DeleteProgramsBeforeToday()
{
    const int count = database_.DeleteAppointmentsBefore(WallNow().date());
    if (Written(count >= 0))
        emit ScheduleChanged();
    return count;
}

int Scheduler::DeleteAllPrograms()
{
    const int count = database_.DeleteAll();
    if (Written(count >= 0)) {
        sentUnmarked_.clear();
        emit ScheduleChanged();
    }
    return count;
}
