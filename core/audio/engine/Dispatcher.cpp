/*
 * Runs one worker thread that hands posted sync events to the deliver function one at a time, in
 * posting order. Post counts events in posted_ and the worker counts deliveries in done_;
 * WaitDelivered compares the two under the same mutex. Destruction sets stop_, drops what is
 * queued and ends the worker.
 */
#include "core/audio/engine/Dispatcher.h"

namespace zsound::detail {

// thread_ is declared last, so the worker starts only after the mutex, queue and counters exist.
Dispatcher::Dispatcher(Deliver deliver) : deliver_(std::move(deliver)), thread_([this] { Run(); })
{}

Dispatcher::~Dispatcher()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        // Freeing a device from one of its own callbacks: the thread ends by itself once the callback returns.
        if (IsDispatcherThread())
            thread_.detach();
        else
            thread_.join();
    }
}

void Dispatcher::Post(SyncEvents events)
{
    if (events.empty())
        return;
    {
        std::lock_guard lock(mutex_);
        for (SyncEvent& event : events)
            queue_.push_back(std::move(event));
        posted_ += events.size();
    }
    wake_.notify_one();
}

bool Dispatcher::WaitDelivered(std::chrono::microseconds bound)
{
    std::unique_lock lock(mutex_);
    const uint64_t target = posted_;
    // Events posted after this call are not waited for. A stop also ends the wait with true.
    return delivered_.wait_for(lock, bound, [&] { return done_ >= target || stop_; });
}

void Dispatcher::Run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        SyncEvent event = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked while delivering, so Post and WaitDelivered never wait behind a slow callback.
        lock.unlock();
        deliver_(event);
        lock.lock();
        ++done_;
        delivered_.notify_all();
    }
}

} // namespace zsound::detail
