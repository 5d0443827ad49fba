#pragma once

// Time that a test moves forward itself: a wall clock, the steady clock and the
// program's timers on one time line, so a test runs a day in seconds and never
// sleeps, reads or sets the machine's clock. The wall clock alone can be set
// elsewhere, as a time server or the operator may set it.

#include "core/ProgramTimers.h"
#include "core/WallClock.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <vector>

class ManualTime : public TimerSource, public WallClock, public SteadyClock {
public:
    class Timer : public ProgramTimer {
    public:
        explicit Timer(ManualTime& source) : source_(source) { source_.timers_.push_back(this); }
        ~Timer() override { std::erase(source_.timers_, this); }

        void Start(int intervalMs) override
        {
            active_ = true;
            interval_ = intervalMs;
            due_ = intervalMs > 0 ? source_.now_ + intervalMs : -1;
        }
        void Stop() override
        {
            active_ = false;
            due_ = -1;
        }
        bool IsActive() const override { return active_; }
        int Interval() const { return interval_; }
        qint64 Due() const { return due_; }

        // Fires when due at `now`; true when it did.
        bool FireIfDue(qint64 now)
        {
            if (!active_ || due_ < 0 || due_ > now)
                return false;
            due_ += interval_;
            Fire();
            return true;
        }

    private:
        ManualTime& source_;
        bool active_ = false;
        int interval_ = 0;
        qint64 due_ = -1;
    };

    // The clock starts at `start` (in its own time zone) and the time line at 0 ms.
    explicit ManualTime(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(8, 0), QTimeZone::utc()))
        : start_(std::move(start))
    {}

    // TimerSource
    std::unique_ptr<ProgramTimer> CreateTimer() override { return std::make_unique<Timer>(*this); }
    // WallClock
    QDateTime Now() const override { return start_.addMSecs(now_ + wallShift_); }
    // SteadyClock: the time line.
    qint64 ElapsedMs() const override { return now_; }

    // Sets the wall clock by ms (either way) at once; the time line and the
    // timers go on as they were.
    void ShiftWall(qint64 ms) { wallShift_ += ms; }

    // Milliseconds since the start.
    qint64 Elapsed() const { return now_; }

    // Moves the time line to `now` (ms since the start), firing every timer that
    // falls due on the way, in the order of their due times.
    void AdvanceTo(qint64 now)
    {
        while (true) {
            Timer* next = nullptr;
            for (Timer* timer : timers_) {
                if (timer->IsActive() && timer->Due() >= 0 && timer->Due() <= now
                    && (!next || timer->Due() < next->Due()))
                    next = timer;
            }
            if (!next)
                break;
            now_ = std::max(now_, next->Due());
            next->FireIfDue(now_);
        }
        now_ = std::max(now_, now);
    }
    void Advance(qint64 ms) { AdvanceTo(now_ + ms); }

    // Moves the time line to `now` without firing anything, as when the event
    // loop was busy: timers that fell due on the way fire late, at the next
    // AdvanceTo.
    void JumpTo(qint64 now) { now_ = std::max(now_, now); }

private:
    std::vector<Timer*> timers_;
    QDateTime start_;
    qint64 now_ = 0;
    qint64 wallShift_ = 0;
};
