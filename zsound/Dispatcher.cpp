/*
 * Runs the sync delivery thread. Post queues events under the shared state's mutex, and Run pops
 * them one at a time and calls the deliver function with the lock released. Run counts each
 * delivery in `done`, so WaitDelivered can compare it against `posted`. Drop parks objects so they
 * are released on the dispatcher thread when no syncs are waiting. Stop clears the queue and sets
 * the flag; Join then waits for the thread, or detaches it when called from that thread.
 */
#include "zsound/Dispatcher.h"
#include "zsound/RealTime.h"
#include "zsound/ThreadName.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace zsound::detail {

// The thread holds its own shared pointer to this state, so the mutex, condition variables and
// deliver function outlive the Dispatcher when a callback destroys it.
struct Dispatcher::State {
    explicit State(Deliver d) : deliver(std::move(d)) {}
    const Deliver deliver;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable delivered;
    std::deque<SyncEvent> queue;
    std::vector<std::shared_ptr<const void>> dropped;
    // posted and done count events over the object's whole life. WaitDelivered waits until done
    // reaches the posted count it read: with posted 5 and done 3 it waits for two more deliveries.
    uint64_t posted = 0;
    uint64_t done = 0;
    bool stop = false;
};

Dispatcher::Dispatcher(Deliver deliver)
    : state_(std::make_shared<State>(std::move(deliver))), thread_([state = state_] { Run(state); })
{}

Dispatcher::~Dispatcher()
{
    Stop();
    Join();
}

void Dispatcher::Post(SyncEvents events)
{
    if (events.empty())
        return;
    {
        std::lock_guard lock(state_->mutex);
        // Once stopped, nothing more is queued; events posted late are destroyed here with the
        // vector.
        if (state_->stop)
            return;
        for (SyncEvent& event : events)
            state_->queue.push_back(std::move(event));
        state_->posted += events.size();
    }
    state_->wake.notify_one();
}

void Dispatcher::Drop(std::shared_ptr<const void> object)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->dropped.push_back(std::move(object));
        // Dropped objects are kept even once stopped; they are released when the state itself
        // goes, not on the calling thread.
        if (state_->stop)
            return;
    }
    state_->wake.notify_one();
}

bool Dispatcher::WaitDelivered(std::chrono::microseconds bound)
{
    std::unique_lock lock(state_->mutex);
    // Only events posted before the call are awaited; later posts do not extend the wait.
    const uint64_t target = state_->posted;
    return state_->delivered.wait_for(lock, bound, [&] { return state_->done >= target || state_->stop; });
}

void Dispatcher::Stop()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
        state_->queue.clear();
    }
    state_->wake.notify_all();
    // Wakes any WaitDelivered so it returns at once.
    state_->delivered.notify_all();
}

void Dispatcher::Join()
{
    if (!thread_.joinable())
        return;
    // A thread cannot join itself. Detaching lets it finish the callback and exit, still holding
    // its share of the state.
    if (IsDispatcherThread())
        thread_.detach();
    else
        thread_.join();
}

void Dispatcher::Run(const std::shared_ptr<State>& state)
{
    NameThisThread("zs-syncs");
    SetRealTimePriority(kDispatcherPriority);
    std::unique_lock lock(state->mutex);
    while (true) {
        state->wake.wait(lock, [&] { return state->stop || !state->queue.empty() || !state->dropped.empty(); });
        if (state->stop)
            return;
        // Syncs first: the mixer may be waiting for them; what is dropped waits for a quiet moment.
        if (state->queue.empty()) {
            // The moved-from vector is cleared to leave it empty. The objects are released with
            // the lock dropped, so a slow destructor does not hold up Post or Stop.
            auto dropped = std::move(state->dropped);
            state->dropped.clear();
            lock.unlock();
            dropped.clear();
            lock.lock();
            continue;
        }
        SyncEvent event = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        // The lock is released during the callback, so Post, Stop and WaitDelivered on other
        // threads proceed while program code runs.
        state->deliver(event);
        lock.lock();
        ++state->done;
        state->delivered.notify_all();
    }
}

} // namespace zsound::detail
