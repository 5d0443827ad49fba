#include "zsound/Feeder.h"
#include "zsound/RealTime.h"
#include "zsound/ThreadName.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "zsound/Stream.h"

namespace zsound::detail {

namespace {
constexpr size_t kChunkFrames = 4096;
// The feeder tops the rings up when the one that runs out first has lost a quarter, so none ever falls below three
// quarters. Each round wakes the decoders from cold, which costs more than the decoding on a virtual machine, so
// the rounds are as few as the rings allow; the bounds keep a round's work small and a tiny ring safe.
constexpr int kRefillShare = 4;
constexpr auto kShortestInterval = std::chrono::milliseconds(20);
constexpr auto kLongestInterval = std::chrono::milliseconds(500);

// How long the feeder may sleep before the next round; nothing when no stream plays.
std::optional<std::chrono::microseconds> RefillInterval(const std::vector<std::shared_ptr<Stream>>& streams)
{
    std::optional<std::chrono::microseconds> interval;
    for (const auto& stream : streams)
        if (stream->NeedsFeeding())
            interval = std::min<std::chrono::microseconds>(interval.value_or(kLongestInterval),
                                                           stream->RingLasts() / kRefillShare);
    if (interval)
        interval = std::max<std::chrono::microseconds>(*interval, kShortestInterval);
    return interval;
}
} // namespace

Feeder::~Feeder()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void Feeder::Add(const std::shared_ptr<Stream>& stream)
{
    {
        std::lock_guard lock(mutex_);
        streams_.push_back(stream);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    Wake();
}

void Feeder::Wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

void Feeder::Run()
{
    NameThisThread("zs-feeder");
    SetRealTimePriority(kFeederPriority);
    std::vector<float> scratch;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        std::vector<std::shared_ptr<Stream>> live;
        std::erase_if(streams_, [&](const std::weak_ptr<Stream>& weak) {
            auto stream = weak.lock();
            if (!stream || stream->IsFreed())
                return true;
            live.push_back(std::move(stream));
            return false;
        });
        lock.unlock();
        // Round robin in small chunks, so one stream's slow file cannot starve the others for long.
        for (bool busy = true; busy;) {
            busy = false;
            for (const auto& stream : live)
                if (stream->NeedsFeeding() && stream->Feed(kChunkFrames, scratch))
                    busy = true;
        }
        const auto interval = RefillInterval(live);
        live.clear();
        lock.lock();
        // With nothing playing the feeder sleeps until a stream starts.
        if (interval)
            wake_.wait_for(lock, *interval, [&] { return stop_ || woken_; });
        else
            wake_.wait(lock, [&] { return stop_ || woken_; });
        woken_ = false;
    }
}

} // namespace zsound::detail
