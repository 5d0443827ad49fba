#pragma once

#include "zsound/Internal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "zsound/DspChain.h"
#include "zsound/RateConverter.h"
#include "zsound/SampleMemory.h"
#include "zsound/SampleRing.h"
#include "zsound/StreamSource.h"
#include "zsound/SyncList.h"
#include "zsound/zsound.h"

namespace zsound::detail {

// One stream: its source, the ring the feeder fills, and everything the mixer does to it per block (DSP chain,
// history, position and syncs, rate, volume with slides).
//
// Locks: `mix_` (recursive, so DSP callbacks may call back) guards the mixer-side state; the mixer holds it only
// while it processes this stream's block, API calls only for short changes. `decode_` guards the source. Order:
// mix_ before decode_ before the ring's own lock.
class Stream {
public:
    Stream(Handle handle, uint32_t flags, int device, std::unique_ptr<StreamSource> source, bool decodeOnDemand,
           uint32_t ringFrames);
    ~Stream();

    Handle GetHandle() const { return handle_; }
    uint32_t Flags() const { return flags_; }
    int Device() const { return device_; }
    bool IsDecodeOnly() const { return (flags_ & StreamDecode) != 0; }
    bool IsAutoFree() const { return (flags_ & StreamAutoFree) != 0; }
    uint32_t SourceRate() const { return source_->Rate(); }
    uint32_t SourceChannels() const { return source_->Channels(); }
    bool IsFreed() const { return freed_.load(); }

    // ---- API side ----
    void MarkFreed(); // after this returns, no DSP of the stream runs again
    bool Play(bool restart);
    void Stop();
    bool Pause();
    uint32_t State() const;
    void SetVolume(float volume);
    float Volume();
    void SlideVolume(float target, uint32_t ms, uint32_t deviceRate);
    bool IsSliding();
    void SetRate(float rate); // 0 = the source's rate
    float Rate();
    int64_t LengthFrames() const { return source_->LengthFrames(); }
    int64_t PositionFrames() const { return position_.load(); }
    bool Seek(int64_t frame);
    uint64_t FilePosition(uint32_t mode);
    const char* Tags(uint32_t kind) { return source_->Tags(kind); }
    size_t MetadataBytesKept() { return source_->MetadataBytesKept(); }
    void AddSync(Handle sync, uint32_t type, int64_t frame, SyncProc proc, void* user);
    bool RemoveSync(Handle sync);
    void AddDsp(Handle dsp, int priority, DspProc proc, void* user);
    void AddEffect(Handle fx, int priority, std::shared_ptr<Effect> effect);
    bool RemoveChainEntry(Handle handle);
    // What the stream adds to the mix, after its volume (see ChannelSetOutputTap).
    void SetOutputTap(StreamTapProc proc, void* user);
    // Runs `action` under the mixing lock (effect parameter changes).
    template <typename F>
    auto WithMixLock(F action)
    {
        std::lock_guard lock(mix_);
        return action();
    }
    // Playing stream: the last frames played as 16-bit or float data; FFT request: magnitudes. Returns bytes.
    uint32_t PlayedData(void* buffer, uint32_t length);
    // Decode-only stream: decodes the next data. Fires its syncs into `events`.
    uint32_t DecodeData(void* buffer, uint32_t length, SyncEvents& events);

    // ---- feeder side ----
    bool NeedsFeeding() const;
    bool Feed(size_t maxFrames, std::vector<float>& scratch); // true when it decoded something
    // The thread of a source that announces its audio: new audio has arrived; a playing stream takes it into its
    // ring at once, so it is fed at the pace the network delivers, not the feeder's.
    void AudioArrived();
    // How long a full ring lasts at the pace the stream plays now.
    std::chrono::microseconds RingLasts() const;

    // ---- mixer side ----
    // Frames the mixer may mix before this stream has an event due (0 = due now, -1 = nothing pending).
    int64_t FramesToNextEvent(uint32_t deviceRate);
    // Mixes `frames` device frames of the stream into `out` (interleaved stereo). Events fired go to `events`.
    void Mix(float* out, uint32_t frames, uint32_t deviceRate, SyncEvents& events, uint64_t& underrunFrames);

private:
    class ConverterInput;
    size_t Pull(float* stereo, size_t frames, SyncEvents& events, uint64_t& underrunFrames, bool padUnderrun);
    size_t ReadRing(float* stereo, size_t frames);
    void FillRing(size_t frames);
    void Remember(const float* stereo, size_t frames);
    void ApplyVolume(float* stereo, size_t frames, SyncEvents& events);
    void Finish(SyncEvents& events);
    void TakeMetadata(SyncEvents& events); // fires the metadata syncs for texts that arrived
    bool ResumeFromStall();                // true once a stalled stream has enough to play on
    void ResetForRestart();
    bool Bypass(uint32_t deviceRate) const;

    const Handle handle_;
    const uint32_t flags_;
    const int device_;
    std::unique_ptr<StreamSource> source_;
    const bool decodeOnDemand_;

    std::recursive_mutex mix_;
    std::mutex decode_;
    SampleRing ring_;
    std::atomic<bool> sourceEof_{false}; // the source delivered its last frame into the ring
    std::atomic<bool> freed_{false};
    std::atomic<uint32_t> state_{ActiveStopped};
    std::atomic<int64_t> position_{0};
    std::atomic<float> pace_{0}; // rate_, for the feeder, which must not wait for the mixing lock

    // Under mix_.
    bool alive_ = true;
    bool ended_ = false;
    double volume_ = 1.0;
    double slideTarget_ = 1.0;
    double slideStep_ = 0.0;
    int64_t slideFramesLeft_ = 0;
    bool slideDue_ = false; // a zero-time slide whose sync fires at the next block
    float rate_ = 0;
    bool converting_ = false;
    RateConverter converter_;
    SyncList syncs_;
    DspChain chain_;
    StreamTapProc tap_ = nullptr;
    void* tapUser_ = nullptr;
    SampleMemory history_; // the last frames played (stereo), circular
    size_t historyAt_ = 0;
    size_t historyCount_ = 0;
    std::vector<float> scratch_;
    std::vector<float> decodeScratch_;
    std::vector<float> arrivedScratch_; // the announcing source's thread only
};

} // namespace zsound::detail
