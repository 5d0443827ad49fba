#pragma once

#include "core/audio/engine/Internal.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/audio/engine/SyncEvent.h"

namespace zsound::detail {

// Delivers a device's fired syncs to their callbacks on a thread of its own, in the order they fired, so the mixer
// never runs program code that might block.
class Dispatcher {
public:
    using Deliver = std::function<void(const SyncEvent&)>;
    explicit Dispatcher(Deliver deliver);
    ~Dispatcher(); // drops what is not delivered yet
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    void Post(SyncEvents events);
    // Waits until everything posted so far has been delivered, at most `bound`; true when it has.
    bool WaitDelivered(std::chrono::microseconds bound);
    bool IsDispatcherThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Run();

    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable delivered_;
    std::deque<SyncEvent> queue_;
    uint64_t posted_ = 0;
    uint64_t done_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace zsound::detail
