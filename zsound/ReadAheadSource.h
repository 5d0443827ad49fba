#pragma once

#include "zsound/Internal.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "zsound/SampleRing.h"
#include "zsound/StreamSource.h"

namespace zsound::detail {

// Runs a source whose reads may block for long (a CD drive spinning up) on a thread of its own, a little ahead of
// the stream, so the engine's feeder never waits on it and the other streams keep playing. When the reader falls
// behind, the stream stalls with its position frozen rather than playing silence over the gap.
//
// Freeing never waits for a read under way either (the last reference to a stream may go on the mixer's thread):
// the reader thread owns what it reads and ends on its own after that read.
class ReadAheadSource : public StreamSource {
public:
    explicit ReadAheadSource(std::unique_ptr<StreamSource> inner);
    ~ReadAheadSource() override;

    uint32_t Rate() const override { return rate_; }
    uint32_t Channels() const override { return channels_; }
    int64_t LengthFrames() const override { return length_; }
    size_t Read(float* stereo, size_t frames) override;
    bool Seek(int64_t frame) override; // waits for a read under way, then starts over from the frame
    uint64_t FilePosition(uint32_t mode) const override;
    bool IsLive() const override { return true; }
    bool Finished() const override;

private:
    struct Shared {
        explicit Shared(std::unique_ptr<StreamSource> source);
        std::unique_ptr<StreamSource> inner;
        std::mutex innerMutex; // held while the thread reads the inner source
        SampleRing ahead;
        std::mutex waitMutex;
        std::condition_variable wake;
        bool stop = false;
        std::atomic<bool> innerEnded{false};
    };
    static void Run(std::shared_ptr<Shared> shared);
    void Wake();

    const uint32_t rate_;
    const uint32_t channels_;
    const int64_t length_;
    std::shared_ptr<Shared> shared_;
};

} // namespace zsound::detail
