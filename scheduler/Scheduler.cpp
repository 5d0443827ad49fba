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

void WriteScheduleLog(const QString& text)
{
    WriteLogLine(LogEvents::ProgramSent(), text);
}

// "SI Emiting =2006,3,15,10,30,0" for a start at 10:30:00 on 15 March 2006.
QString EmitingLine(const QDateTime& start)
{
    const QDate d = start.date();
    const QTime t = start.time();
    return QStringLiteral("SI Emiting =%1,%2,%3,%4,%5,%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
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
}

Scheduler::~Scheduler() = default;

ScheduleDatabase::OpenResult Scheduler::Start(const QString& fileName)
{
    const ScheduleDatabase::OpenResult result = database_.Open(fileName);
    started_ = true;
    purgedUpTo_ = clock_.Now();
    purgedAtSteady_ = steady_.ElapsedMs();
    reminders_->Start();
    SetEnabled(Options.ProgramationEnabled);
    emit ScheduleChanged();
    return result;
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
    int sent = 0;
    for (const Appointment& appointment : database_.AppointmentsStartingBetween(from, to)) {
        if (!IsProgramDue(DueStart(appointment.Start, gap), now))
            continue;
        // An appointment without a program has nothing to send, and no other
        // program's row may be marked in its place.
        const std::optional<TProgram> program = database_.FindProgram(appointment.EventID);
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
