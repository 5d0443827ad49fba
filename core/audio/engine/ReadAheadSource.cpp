/*
 * Wraps another source with a reader thread that decodes 4096-frame chunks into a 32768-frame ring
 * ahead of the caller, so Read only drains the ring. The thread sleeps until the ring has room for
 * a whole chunk, or until Seek clears it. innerMutex_ keeps Seek and FilePosition off the inner
 * source while the thread reads from it.
 */
#include "ReadAheadSource.h"

#include <vector>

namespace zsound::detail {

namespace {
constexpr size_t kChunkFrames = 4096;
constexpr size_t kAheadFrames = 32768;
}  // namespace

ReadAheadSource::ReadAheadSource(std::unique_ptr<StreamSource> inner)
    : inner_(std::move(inner)),
      rate_(inner_->Rate()),
      channels_(inner_->Channels()),
      length_(inner_->LengthFrames()),
      ahead_(kAheadFrames) {
  thread_ = std::thread([this] { Run(); });
}

ReadAheadSource::~ReadAheadSource() {
  {
    std::lock_guard lock(waitMutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ReadAheadSource::Run() {
  // Two floats per frame, for interleaved stereo.
  std::vector<float> chunk(kChunkFrames * 2);
  while (!stop_) {
    {
      std::unique_lock lock(waitMutex_);
      wake_.wait(lock, [&] { return stop_ || (!innerEnded_ && ahead_.Space() >= kChunkFrames); });
    }
    if (stop_) return;
    std::lock_guard lock(innerMutex_);
    const size_t got = inner_->Read(chunk.data(), kChunkFrames);
    ahead_.Write(chunk.data(), got);
    // A short read ends the source only when the inner source also reports Finished; otherwise the
    // next round reads again.
    if (got < kChunkFrames && inner_->Finished()) innerEnded_ = true;
  }
}

size_t ReadAheadSource::Read(float* stereo, size_t frames) {
  const size_t got = ahead_.Read(stereo, frames);
  if (got > 0) {
    std::lock_guard lock(waitMutex_);
    wake_.notify_all();
  }
  return got;
}

bool ReadAheadSource::Seek(int64_t frame) {
  {
    std::lock_guard lock(innerMutex_);
    if (!inner_->Seek(frame)) return false;
    // The ring is cleared under innerMutex_, so no chunk decoded before the seek can land in it
    // afterwards.
    ahead_.Clear();
    innerEnded_ = false;
  }
  std::lock_guard lock(waitMutex_);
  wake_.notify_all();
  return true;
}

// Finished only once the inner source has ended and the ring is empty.
bool ReadAheadSource::Finished() const { return innerEnded_ && ahead_.Available() == 0; }

uint64_t ReadAheadSource::FilePosition(uint32_t mode) const {
  std::lock_guard lock(innerMutex_);
  return inner_->FilePosition(mode);
}

}  // namespace zsound::detail
