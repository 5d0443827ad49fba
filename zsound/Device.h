#pragma once

#include "zsound/Internal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "zsound/Dispatcher.h"
#include "zsound/OutputBackend.h"
#include "zsound/Stream.h"
#include "zsound/zsoundTesting.h"

namespace zsound::detail {

// One open output device: its streams, the mixer that runs a period at a time, and the dispatcher of its syncs.
// Without an output back end the device is driven by the test through Advance, in the caller's thread.
//
// The mixer thread owns a share of the device while it runs, so the last reference may go anywhere, even on one of
// the device's own threads (a sync callback that frees its device), without a thread destroying what it still uses.
class Device : public std::enable_shared_from_this<Device> {
public:
    using Deliver = std::function<void(const SyncEvent&)>;
    Device(int index, uint32_t rate, uint32_t periodFrames, std::unique_ptr<OutputBackend> output, Deliver deliver);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Any thread, on a device held by a shared pointer: starts the output and the mixer.
    bool Open(int& error);
    // Any thread: stops the mixer and drops the syncs not delivered yet, after the callback under way has returned
    // (from within a callback of this device the threads end by themselves once it returns). Nothing of the device
    // runs once this has returned on another thread. Called by Free and the engine's end; idempotent.
    void Close();
    int Index() const { return index_; }
    uint32_t Rate() const { return rate_; }
    bool IsTestDriven() const { return !output_; }

    void AddStream(std::shared_ptr<Stream> stream);
    void RemoveStream(Handle handle);
    std::vector<std::shared_ptr<Stream>> Streams() const;

    // Any thread.
    void SetPaused(bool paused)
    {
        paused_ = paused;
        Wake();
    }
    // Any thread: a stream of the device starts playing; a mixer asleep for want of work mixes again.
    void Wake();
    bool IsPaused() const { return paused_; }
    void SetTap(testing::OutputTap tap, void* user);
    uint32_t Advance(uint32_t frames);
    bool IsAdvancing() const { return advancing_; }
    uint64_t MixedFrames() const { return mixed_; }
    uint64_t UnderrunFrames() const { return underrun_; }

private:
    using StreamList = std::vector<std::shared_ptr<Stream>>;
    void Run();     // mixer thread
    bool HasWork(); // mixer thread: a stream plays, and the device is not stopped
    // Mixer thread (or the test's): the stream list as it stands now. A list given up is let go on the dispatcher,
    // since it may hold the last reference to a freed stream.
    const StreamList& MixingList();
    void SleepUntilWork(); // mixer thread
    void MixPeriod(float* out, uint32_t frames);
    void Hand(SyncEvents& events);
    void Tap(const float* out, uint32_t frames);

    const int index_;
    const uint32_t rate_;
    const uint32_t periodFrames_;
    std::unique_ptr<OutputBackend> output_;
    Deliver deliver_;
    std::unique_ptr<Dispatcher> dispatcher_;

    mutable std::mutex listMutex_; // held only to copy or swap the list pointer
    std::shared_ptr<const StreamList> streams_ = std::make_shared<StreamList>();
    std::shared_ptr<const StreamList> mixing_ = streams_; // the mixer's copy
    std::mutex tapMutex_;
    testing::OutputTap tap_ = nullptr;
    void* tapUser_ = nullptr;

    std::atomic<bool> paused_{false};
    std::atomic<bool> advancing_{false}; // Advance is under way on the test's thread
    std::atomic<bool> stop_{false};
    std::mutex wakeMutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
    std::atomic<uint64_t> mixed_{0};
    std::atomic<uint64_t> underrun_{0};
    std::vector<float> period_;
    std::thread thread_;
};

} // namespace zsound::detail
