/*
 * Supplies channel timers backed by a precise QTimer, made through one shared source that is
 * created on first use and lives until the program ends.
 */
#include "players/ChannelTimers.h"

#include <QTimer>

namespace {

class QtChannelTimer : public ChannelTimer {
public:
    QtChannelTimer()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    }

    // A zero or negative interval leaves the QTimer stopped, yet IsActive reports true, because
    // the enabled flag and not the QTimer answers it.
    void Start(int intervalMs) override
    {
        enabled_ = true;
        timer_.stop();
        if (intervalMs > 0)
            timer_.start(intervalMs);
    }

    void Stop() override
    {
        enabled_ = false;
        timer_.stop();
    }

    bool IsActive() const override { return enabled_; }

private:
    QTimer timer_;
    bool enabled_ = false;
};

} // namespace

std::unique_ptr<ChannelTimer> QtChannelTimerSource::CreateTimer()
{
    return std::make_unique<QtChannelTimer>();
}

QtChannelTimerSource& QtChannelTimerSource::Shared()
{
    static QtChannelTimerSource source;
    return source;
}
