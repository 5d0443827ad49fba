#pragma once

#include "zsound/Internal.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "zsound/SyncEvent.h"

namespace zsound::detail {

// Delivers a device's fired syncs to their callbacks on a thread of its own, in the order they fired, so the mixer
// never runs program code that might block.
//
// A callback may free the very device whose syncs it receives, and with it this object: the thread keeps what it
// works with in a state it owns a share of, so it can outlive the object and end by itself once the callback has
// returned.
class Dispatcher {
public:
    using Deliver = std::function<void(const SyncEvent&)>;
    explicit Dispatcher(Deliver deliver);
    ~Dispatcher(); // Stop, then Join
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Mixer thread: hands the events over.
    void Post(SyncEvents events);
    // Mixer thread: `object` is let go on the dispatcher thread, so that whatever it owns last (a stream with its
    // decoder and buffers) is not taken apart on the mixer's time. Kept until the dispatcher goes once stopped.
    void Drop(std::shared_ptr<const void> object);
    // Mixer thread: waits until everything posted so far has been delivered, at most `bound`; true when it has.
    // Returns at once once the dispatcher is stopped.
    bool WaitDelivered(std::chrono::microseconds bound);
    // Any thread: drops what is not delivered yet; the callback under way finishes, nothing is delivered after it.
    void Stop();
    // Any thread: waits until the callback under way has returned and the thread has ended. On the dispatcher
    // thread itself (a callback freeing its own device) it cannot wait: the thread ends by itself afterwards.
    void Join();
    bool IsDispatcherThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace zsound::detail
