#include "zsound/Device.h"
#include "zsound/RealTime.h"
#include "zsound/ThreadName.h"

#include "zsound/MixingFrame.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <utility>

namespace zsound::detail {

namespace {
// A callback that starts the next stream or a slide must take effect at the sync's frame, so the mixer waits for
// the callbacks of the syncs it just fired, as the test-driven device does, for as long as its output can play on
// from what it holds (at least a period): a callback that blocks longer costs that sync its precision, never the
// sound.
constexpr double kMinimumWaitPeriods = 1.0;
// Sub-blocks a period may be cut into for events; beyond this the period is mixed whole.
constexpr int kMaxSplits = 64;

void Clip(float* samples, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}
} // namespace

Device::Device(int index, uint32_t rate, uint32_t periodFrames, std::unique_ptr<OutputBackend> output, Deliver deliver)
    : index_(index), rate_(rate), periodFrames_(std::max<uint32_t>(periodFrames, 16)), output_(std::move(output)),
      deliver_(std::move(deliver))
{}

Device::~Device()
{
    Close();
}

void Device::Close()
{
    stop_ = true;
    Wake();
    if (dispatcher_)
        dispatcher_->Stop(); // a mixer waiting for a delivery goes on at once
    if (thread_.joinable()) {
        if (std::this_thread::get_id() == thread_.get_id())
            thread_.detach(); // a DSP on the mixer thread freed the device; Run ends after this period
        else
            thread_.join();
    }
    if (dispatcher_)
        dispatcher_->Join();
}

bool Device::Open(int& error)
{
    period_.assign(static_cast<size_t>(periodFrames_) * 2, 0.0f);
    if (!output_) {
        error = 0;
        return true;
    }
    if (!output_->Open(rate_, periodFrames_, error))
        return false;
    dispatcher_ = std::make_unique<Dispatcher>(deliver_);
    thread_ = std::thread([self = shared_from_this()] { self->Run(); });
    return true;
}

void Device::AddStream(std::shared_ptr<Stream> stream)
{
    std::lock_guard lock(listMutex_);
    auto list = std::make_shared<StreamList>(*streams_);
    list->push_back(std::move(stream));
    streams_ = std::move(list);
}

void Device::RemoveStream(Handle handle)
{
    std::lock_guard lock(listMutex_);
    auto list = std::make_shared<StreamList>(*streams_);
    std::erase_if(*list, [&](const std::shared_ptr<Stream>& s) { return s->GetHandle() == handle; });
    streams_ = std::move(list);
}

std::vector<std::shared_ptr<Stream>> Device::Streams() const
{
    std::lock_guard lock(listMutex_);
    return *streams_;
}

void Device::SetTap(testing::OutputTap tap, void* user)
{
    std::lock_guard lock(tapMutex_);
    tap_ = tap;
    tapUser_ = user;
}

void Device::Tap(const float* out, uint32_t frames)
{
    std::lock_guard lock(tapMutex_);
    if (tap_)
        tap_(index_, out, frames, tapUser_);
}

void Device::Hand(SyncEvents& events)
{
    if (events.empty())
        return;
    if (!dispatcher_) {
        for (const SyncEvent& event : events)
            deliver_(event);
        return;
    }
    dispatcher_->Post(std::move(events));
    const double period = static_cast<double>(periodFrames_) / rate_;
    const double bound = std::max(kMinimumWaitPeriods * period, output_->SlackSeconds());
    dispatcher_->WaitDelivered(std::chrono::microseconds(static_cast<int64_t>(bound * 1e6)));
}

// Mixes one period. The period is cut where a stream has a sync or slide end due, and the callbacks run before the
// rest is mixed, so what a callback does (start the next stream, begin a fade) takes effect at that very frame.
void Device::MixPeriod(float* out, uint32_t frames)
{
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    uint64_t underrun = 0;
    uint32_t done = 0;
    for (int splits = 0; done < frames; ++splits) {
        const StreamList& list = MixingList();
        uint32_t block = frames - done;
        if (splits < kMaxSplits) {
            for (const auto& stream : list) {
                const int64_t due = stream->FramesToNextEvent(rate_);
                if (due >= 0 && due < block)
                    block = static_cast<uint32_t>(due);
            }
        }
        SyncEvents events;
        SetMixingFrame(mixed_ + done);
        for (const auto& stream : list)
            stream->Mix(out + static_cast<size_t>(done) * 2, block, rate_, events, underrun);
        Hand(events);
        done += block;
    }
    Clip(out, static_cast<size_t>(frames) * 2);
    underrun_ += underrun;
    mixed_ += frames;
}

uint32_t Device::Advance(uint32_t frames)
{
    advancing_ = true;
    uint32_t done = 0;
    while (done < frames) {
        const uint32_t step = std::min(periodFrames_, frames - done);
        if (paused_)
            std::fill(period_.begin(), period_.end(), 0.0f);
        else
            MixPeriod(period_.data(), step);
        Tap(period_.data(), step);
        done += step;
    }
    advancing_ = false;
    return done;
}

void Device::Wake()
{
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeUp_.notify_one();
}

const Device::StreamList& Device::MixingList()
{
    std::shared_ptr<const StreamList> now;
    {
        std::lock_guard lock(listMutex_);
        if (streams_ == mixing_)
            return *mixing_;
        now = streams_;
    }
    std::shared_ptr<const StreamList> old = std::exchange(mixing_, std::move(now));
    if (dispatcher_)
        dispatcher_->Drop(std::move(old));
    return *mixing_;
}

bool Device::HasWork()
{
    if (paused_)
        return false;
    const StreamList& list = MixingList();
    return std::any_of(list.begin(), list.end(), [](const std::shared_ptr<Stream>& stream) {
        const uint32_t state = stream->State();
        return state == ActivePlaying || state == ActiveStalled;
    });
}

// A silent device with nothing to play would only wake a hundred times a second to mix silence; it sleeps until
// a stream plays (or, as a safeguard, for a second at most) and its clock starts afresh.
void Device::SleepUntilWork()
{
    std::unique_lock lock(wakeMutex_);
    woken_ = false;
    lock.unlock();
    if (HasWork() || stop_)
        return;
    lock.lock();
    wakeUp_.wait_for(lock, std::chrono::seconds(1), [&] { return woken_ || stop_.load(); });
    lock.unlock();
    output_->Resume();
}

void Device::Run()
{
    // A real-time priority keeps the sound going while the machine is busy; without the right to it the mixer runs
    // at normal priority, which is fine on an idle machine.
    NameThisThread("zs-mixer");
    SetRealTimePriority(kMixerPriority);
    std::vector<float> buffer(static_cast<size_t>(periodFrames_) * 2);
    while (!stop_) {
        if (output_->MayIdle() && !HasWork()) {
            SleepUntilWork();
            continue;
        }
        if (paused_)
            std::fill(buffer.begin(), buffer.end(), 0.0f);
        else
            MixPeriod(buffer.data(), periodFrames_);
        Tap(buffer.data(), periodFrames_);
        output_->Write(buffer.data(), periodFrames_);
    }
    output_->Close();
}

} // namespace zsound::detail
