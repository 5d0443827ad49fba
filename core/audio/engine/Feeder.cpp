#include "core/audio/engine/Feeder.h"
#include "core/audio/engine/ThreadName.h"

#include <chrono>

#include "core/audio/engine/Stream.h"

namespace zsound::detail {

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
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(10), [&] { return stop_ || woken_; });
        woken_ = false;
        if (stop_)
            return;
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
                if (stream->NeedsFeeding() && stream->Feed(4096))
                    busy = true;
        }
        live.clear();
        lock.lock();
    }
}

} // namespace zsound::detail
