// The scheduler over a year of programs: a schedule file of about 10,000
// programs (28 daily series through a year). Prints the time to expand one
// daily series over a year, to open the scheduler window on a busy week, and
// the cost of one dispatch tick (goals: the week shows in under 200 ms, a tick
// costs under 1 ms).
//
// Run by hand: build/bench/scheduler_bench

#include "core/Program.h"
#include "core/ProgramTimers.h"
#include "core/WallClock.h"
#include "core/uOptions.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/ScheduleDatabase.h"
#include "scheduler/Scheduler.h"
#include "scheduler/SeriesExpansion.h"
#include "scheduler/WallTime.h"
#include "scheduler/uProgramationMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>
#include <vector>

namespace {

constexpr int SeriesCount = 28;
const QDate FirstDay(2026, 1, 1);
const QDate LastDay(2026, 12, 24);
const QDateTime BusyMoment(QDate(2026, 6, 10), QTime(10, 0));

// A clock that stands still where the benchmark puts it, and timers that never fire.
class StillTime : public WallClock, public TimerSource {
public:
    QDateTime now = QDateTime(BusyMoment.date(), BusyMoment.time(), QTimeZone("Europe/Madrid"));
    QDateTime Now() const override { return now; }
    std::unique_ptr<ProgramTimer> CreateTimer() override { return std::make_unique<IdleTimer>(); }

private:
    class IdleTimer : public ProgramTimer {
    public:
        void Start(int) override { active_ = true; }
        void Stop() override { active_ = false; }
        bool IsActive() const override { return active_; }

    private:
        bool active_ = false;
    };
};

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One daily series from the first day to the last, at a time of its own.
bool AddDailySeries(ScheduleDatabase& db, int index, double* ms)
{
    const QDateTime start = WallTime(FirstDay, QTime(index * 5 / 6, (index * 50) % 60));
    const Appointment a = NewAppointment(start, start.addSecs(20 * 60), QStringLiteral("Series %1").arg(index));
    TProgram p = DefaultProgram(a, FirstDay);
    p.WhenEmit = weDaily;
    p.RepitWeekdays = {true, true, true, true, true, true, true};
    p.RepitionHastaDate = LastDay;
    p.MinutsBefore2Warning = 1;
    p.Files = {QStringLiteral("/music/jingle.mp3"), QStringLiteral("/music/news %1.mp3").arg(index)};
    QElapsedTimer timer;
    timer.start();
    const bool saved = db.SaveEditedProgram(a, p, true) == srDaily;
    if (ms)
        *ms = Ms(timer);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("ZELMAR_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    StillTime time;
    Program parts;
    parts.Clock = &time;
    parts.Timers = &time;
    ScopedProgram program(std::move(parts));
    Options.ProgramationEnabled = true;

    const QString fileName = home.filePath(QStringLiteral("programation.pro"));
    double expandMs = 0;
    {
        ScheduleDatabase db;
        db.Open(fileName);
        QElapsedTimer expand;
        expand.start();
        const SeriesExpansion one = ExpandSeries(
            [] {
                Appointment a;
                a.Start = WallTime(FirstDay, QTime(6, 0));
                a.End = a.Start.addSecs(600);
                TProgram p = DefaultProgram(a, FirstDay);
                p.WhenEmit = weDaily;
                p.RepitWeekdays = {true, true, true, true, true, true, true};
                p.RepitionHastaDate = LastDay;
                return p;
            }(),
            Appointment{});
        const double pureMs = Ms(expand);
        for (int i = 0; i < SeriesCount; ++i) {
            double ms = 0;
            if (!AddDailySeries(db, i, i == 0 ? &ms : nullptr)) {
                std::fprintf(stderr, "could not write the schedule: %s\n", qPrintable(db.LastError()));
                return 1;
            }
            if (i == 0)
                expandMs = ms;
        }
        std::printf("programs in the schedule:            %d\n", db.AppointmentCount());
        std::printf(
            "daily series over a year, expanded:  %.2f ms (%lld occurrences; written in one transaction: "
            "%.1f ms)\n",
            pureMs, static_cast<long long>(one.Occurrences.size()), expandMs);
    }

    // The window's first show opens the file; the operator asks for the week.
    QElapsedTimer open;
    open.start();
    TFProgramationMain window;
    window.resize(1200, 800);
    window.show();
    window.B7Click();
    window.DayView()->grab();
    const double openMs = Ms(open);
    std::printf("scheduler window on a busy week:     %.1f ms (goal < 200 ms)\n", openMs);

    // Ticks at second 0 of a minute with one program due (already sent after the first).
    Scheduler& scheduler = window.Schedule();
    time.now = QDateTime(BusyMoment.date(), QTime(0, 50), time.now.timeZone());
    QElapsedTimer first;
    first.start();
    scheduler.CheckProgramsTick();
    const double sendingMs = Ms(first);
    constexpr int Ticks = 2000;
    QElapsedTimer ticks;
    ticks.start();
    for (int i = 0; i < Ticks; ++i)
        scheduler.CheckProgramsTick();
    const double tickMs = Ms(ticks) / Ticks;
    time.now = time.now.addSecs(1);
    QElapsedTimer idle;
    idle.start();
    for (int i = 0; i < Ticks; ++i)
        scheduler.CheckProgramsTick();
    const double idleMs = Ms(idle) / Ticks;
    std::printf("dispatch tick at a check second:     %.3f ms (goal < 1 ms); the tick that sends and marks: %.2f ms\n",
                tickMs, sendingMs);
    std::printf("tick between the check seconds:      %.4f ms\n", idleMs);
    return 0;
}
