/*
 * Backs the ProgramTimer interface with a QTimer; each timeout calls Fire, which runs whatever
 * handler was set on the timer.
 */
#include "core/ProgramTimers.h"

#include <QTimer>

namespace {

class QtProgramTimer : public ProgramTimer {
public:
    QtProgramTimer()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    }

    void Start(int intervalMs) override
    {
        enabled_ = true;
        // Stopping first restarts the interval from now, so a second Start resets the timer's
        // phase.
        timer_.stop();
        if (intervalMs > 0)
            timer_.start(intervalMs);
    }

    void Stop() override
    {
        enabled_ = false;
        timer_.stop();
    }

    // Reports the enabled flag, not the QTimer's state, so a timer started with 0 counts as
    // active.
    bool IsActive() const override { return enabled_; }

private:
    QTimer timer_;
    bool enabled_ = false;
};

} // namespace

std::unique_ptr<ProgramTimer> QtTimerSource::CreateTimer()
{
    return std::make_unique<QtProgramTimer>();
}

QtTimerSource& QtTimerSource::Shared()
{
    static QtTimerSource source;
    return source;
}
