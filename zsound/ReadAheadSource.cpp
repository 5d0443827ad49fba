/*
 * The constructor moves the inner source into a block shared with a detached reader thread. That
 * thread fills the ring a chunk at a time and otherwise sleeps on the condition variable. Read
 * drains the ring and wakes the thread. Seek restarts the inner source under the inner lock. The
 * destructor only sets stop and notifies, so the thread and the inner source outlive this object
 * until the thread drops its reference.
 */
#include "zsound/ReadAheadSource.h"
#include "zsound/ThreadName.h"

#include <thread>
#include <vector>

namespace zsound::detail {

namespace {
constexpr size_t kChunkFrames = 4096;
// The ring holds eight chunks, so the reader runs up to 32768 frames ahead and reads only when a
// whole 4096-frame chunk fits.
constexpr size_t kAheadFrames = 32768;
} // namespace

ReadAheadSource::Shared::Shared(std::unique_ptr<StreamSource> source) : inner(std::move(source)), ahead(kAheadFrames)
{}

ReadAheadSource::ReadAheadSource(std::unique_ptr<StreamSource> inner)
    : rate_(inner->Rate()), channels_(inner->Channels()), length_(inner->LengthFrames()),
      shared_(std::make_shared<Shared>(std::move(inner)))
{
    std::thread([shared = shared_] { Run(shared); }).detach();
}

ReadAheadSource::~ReadAheadSource()
{
    {
        std::lock_guard lock(shared_->waitMutex);
        shared_->stop = true;
    }
    shared_->wake.notify_all();
}

void ReadAheadSource::Run(std::shared_ptr<Shared> shared)
{
    NameThisThread("zs-readahead");
    std::vector<float> chunk(kChunkFrames * 2);
    while (true) {
        {
            std::unique_lock lock(shared->waitMutex);
            shared->wake.wait(
                lock, [&] { return shared->stop || (!shared->innerEnded && shared->ahead.Space() >= kChunkFrames); });
            if (shared->stop)
                return;
        }
        std::lock_guard lock(shared->innerMutex);
        const size_t got = shared->inner->Read(chunk.data(), kChunkFrames);
        shared->ahead.Write(chunk.data(), got);
        // A short read from a source that is not Finished (a live one with nothing yet) leaves
        // innerEnded false, so the next pass reads again.
        if (got < kChunkFrames && shared->inner->Finished())
            shared->innerEnded = true;
    }
}

void ReadAheadSource::Wake()
{
    std::lock_guard lock(shared_->waitMutex);
    shared_->wake.notify_all();
}

size_t ReadAheadSource::Read(float* stereo, size_t frames)
{
    const size_t got = shared_->ahead.Read(stereo, frames);
    if (got > 0)
        Wake();
    return got;
}

bool ReadAheadSource::Seek(int64_t frame)
{
    {
        std::lock_guard lock(shared_->innerMutex);
        if (!shared_->inner->Seek(frame))
            return false;
        // The ring is cleared under the inner lock, which the reader holds while writing, so no
        // chunk read before the seek lands after it.
        shared_->ahead.Clear();
        shared_->innerEnded = false;
    }
    Wake();
    return true;
}

bool ReadAheadSource::Finished() const
{
    // Finished only once the reader has marked the end and every frame read ahead has been taken.
    return shared_->innerEnded && shared_->ahead.Available() == 0;
}

uint64_t ReadAheadSource::FilePosition(uint32_t mode) const
{
    std::lock_guard lock(shared_->innerMutex);
    return shared_->inner->FilePosition(mode);
}

} // namespace zsound::detail
