#include "core/audio/engine/Feeder.h"
#include "core/audio/engine/ThreadName.h"

#include <algorithm>
#include <chrono>

#include "core/audio/engine/Stream.h"

namespace zsound::detail {

namespace {
constexpr size_t kChunkFrames = 4096;
// A quarter of the shortest ring a stream gets (250 ms).
constexpr auto kRefillInterval = std::chrono::milliseconds(60);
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
        const bool playing = std::any_of(live.begin(), live.end(), [](const auto& s) { return s->NeedsFeeding(); });
        live.clear();
        lock.lock();
        // The rings hold far more than the time between two rounds, so the feeder tops them up a few times a
        // second instead of every period; with nothing playing it sleeps until a stream starts.
        if (playing)
            wake_.wait_for(lock, kRefillInterval, [&] { return stop_ || woken_; });
        else
            wake_.wait(lock, [&] { return stop_ || woken_; });
        woken_ = false;
    }
}

} // namespace zsound::detail
