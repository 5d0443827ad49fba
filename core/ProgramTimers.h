#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QTimer;

// The program's timers (a channel's position, line-in and music-URL lengths,
// the scheduler's and the clock's ticks) come from a source, so that tests move
// time forward themselves instead of sleeping. Main thread only.
class ProgramTimer {
public:
    virtual ~ProgramTimer() = default;

    // Fires every intervalMs until stopped. An interval of 0 or less leaves the
    // timer enabled but never firing (a line-in event of length 0 lasts until
    // the operator moves on).
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

    void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void Fire()
    {
        if (handler_)
            handler_();
    }

private:
    std::function<void()> handler_;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<ProgramTimer> CreateTimer() = 0;
};

// Timers of the main thread's event loop.
class QtTimerSource : public TimerSource {
public:
    std::unique_ptr<ProgramTimer> CreateTimer() override;
    // The one source the channels share when nothing else is given.
    static QtTimerSource& Shared();
};
