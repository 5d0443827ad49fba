/*
 * A Stream carries a decoded source to the mixer. Feed, or FillRing for on-demand streams, decodes
 * into the ring under decode_. Mix, under mix_, pulls the ring directly when the stream rate
 * equals the device rate, or through the rate converter otherwise. It then applies the volume
 * slide and the tap and adds into the output. Pull runs the chain, records played frames in the
 * history for PlayedData, advances position_ and checks syncs. Events are only collected into
 * SyncEvents for the caller to dispatch. Decode-only streams have neither ring nor history and are
 * read through DecodeData.
 */
#include "zsound/Stream.h"

#include "zsound/MixingFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "zsound/Spectrum.h"

namespace zsound::detail {

namespace {
constexpr size_t kHistoryFrames = 16384;
constexpr size_t kPrefillFrames = 4096; // decoded on play and seek, so the first period is never empty
constexpr size_t kFillChunk = 4096;

int16_t ToSample16(float value)
{
    // 1.0 scales to 32768 and is clamped to 32767; -1.0 gives exactly -32768.
    const long sample = std::lrint(static_cast<double>(value) * 32768.0);
    return static_cast<int16_t>(std::clamp<long>(sample, -32768, 32767));
}
} // namespace

// Feeds the rate converter from the stream's pull, with the events and counters of the block being mixed.
class Stream::ConverterInput : public RateConverter::Input {
public:
    // Carries the block's event list and underrun counter into Pull while the converter asks for
    // input. Once the stream is freed it yields 0 frames, which the converter takes as the end of
    // input.
    ConverterInput(Stream& stream, SyncEvents& events, uint64_t& underrun, bool padUnderrun)
        : stream_(stream), events_(events), underrun_(underrun), pad_(padUnderrun)
    {}
    size_t Pull(float* stereo, size_t frames) override
    {
        if (!stream_.alive_)
            return 0;
        return stream_.Pull(stereo, frames, events_, underrun_, pad_);
    }

private:
    Stream& stream_;
    SyncEvents& events_;
    uint64_t& underrun_;
    bool pad_;
};

// The ring holds at least two prefills (8192 frames) whatever is asked. Decode-only streams start
// playing with no ring or history.
Stream::Stream(Handle handle, uint32_t flags, int device, std::unique_ptr<StreamSource> source, bool decodeOnDemand,
               uint32_t ringFrames)
    : handle_(handle), flags_(flags), device_(device), source_(std::move(source)), decodeOnDemand_(decodeOnDemand),
      ring_(IsDecodeOnly() ? 0 : std::max<size_t>(ringFrames, kPrefillFrames * 2)),
      history_(IsDecodeOnly() ? 0 : kHistoryFrames * 2)
{
    rate_ = static_cast<float>(source_->Rate());
    pace_ = rate_;
    if (IsDecodeOnly())
        state_ = ActivePlaying;
    else if (source_->AnnouncesAudio())
        source_->OnAudioReady([this] { AudioArrived(); });
}

Stream::~Stream()
{
    source_->OnAudioReady(nullptr); // the source's thread must not reach a stream half taken apart
}

void Stream::MarkFreed()
{
    {
        std::lock_guard lock(mix_);
        alive_ = false;
        freed_ = true;
        state_ = ActiveStopped;
    }
    // The source is released outside mix_, after alive_ is already false under it.
    source_->Release();
}

void Stream::ResetForRestart()
{
    Seek(0);
}

bool Stream::Play(bool restart)
{
    {
        std::lock_guard lock(mix_);
        // Both locks are dropped before the reset and the prefill, which decode. alive_ is checked
        // again at the end because the stream may have been freed meanwhile.
        if (!alive_)
            return false;
        if (state_ == ActivePlaying && !restart)
            return true;
    }
    bool ended;
    {
        std::lock_guard lock(mix_);
        ended = ended_;
    }
    // A stream that has ended is rewound to frame 0 even without restart.
    if (restart || ended)
        ResetForRestart();
    if (!decodeOnDemand_)
        FillRing(kPrefillFrames);
    std::lock_guard lock(mix_);
    if (!alive_)
        return false;
    ended_ = false;
    state_ = ActivePlaying;
    return true;
}

void Stream::Stop()
{
    std::lock_guard lock(mix_);
    state_ = ActiveStopped;
}

bool Stream::Pause()
{
    std::lock_guard lock(mix_);
    if (state_ != ActivePlaying && state_ != ActiveStalled)
        return false;
    state_ = ActivePaused;
    return true;
}

uint32_t Stream::State() const
{
    return state_.load();
}

void Stream::SetVolume(float volume)
{
    std::lock_guard lock(mix_);
    volume_ = std::max(0.0f, volume);
    // Setting the volume outright cancels a slide without firing its sync.
    slideFramesLeft_ = 0;
    slideDue_ = false;
}

float Stream::Volume()
{
    std::lock_guard lock(mix_);
    return static_cast<float>(volume_);
}

void Stream::SlideVolume(float target, uint32_t ms, uint32_t deviceRate)
{
    std::lock_guard lock(mix_);
    slideTarget_ = std::max(0.0f, target);
    // For example, 500 ms at 48000 Hz gives 24000 frames. Zero frames jumps straight to the target
    // and leaves slideDue_, so the next Mix fires the slide sync.
    const int64_t frames = static_cast<int64_t>(ms) * deviceRate / 1000;
    if (frames <= 0) {
        volume_ = slideTarget_;
        slideFramesLeft_ = 0;
        slideDue_ = true;
        return;
    }
    slideDue_ = false;
    slideFramesLeft_ = frames;
    // A linear step per device frame; ApplyVolume snaps to the target on the last one so rounding
    // cannot leave it short.
    slideStep_ = (slideTarget_ - volume_) / static_cast<double>(frames);
}

bool Stream::IsSliding()
{
    std::lock_guard lock(mix_);
    return slideFramesLeft_ > 0 || slideDue_;
}

void Stream::SetRate(float rate)
{
    std::lock_guard lock(mix_);
    // Zero or a negative rate goes back to the source's own rate.
    rate_ = rate <= 0 ? static_cast<float>(source_->Rate()) : rate;
    pace_ = rate_;
}

float Stream::Rate()
{
    std::lock_guard lock(mix_);
    return rate_;
}

bool Stream::Seek(int64_t frame)
{
    std::unique_lock<std::recursive_mutex> mixFirst;
    // On-demand and decode-only streams decode under mix_ (through FillRing in Mix, or
    // DecodeData), so here too mix_ is taken before decode_. The other streams decode the prefill
    // without holding mix_.
    if (decodeOnDemand_ || IsDecodeOnly())
        mixFirst = std::unique_lock(mix_);
    std::lock_guard decodeLock(decode_);
    if (!source_->Seek(frame))
        return false;
    std::vector<float> prefill;
    bool eof = false;
    if (!decodeOnDemand_ && !IsDecodeOnly()) {
        prefill.resize(kPrefillFrames * 2);
        const size_t got = source_->Read(prefill.data(), kPrefillFrames);
        prefill.resize(got * 2);
        // Ended only when the read is short and the source says Finished, as a live source may
        // just have nothing yet.
        eof = got < kPrefillFrames && source_->Finished();
    }
    // Clearing and refilling the ring, moving the position and resetting the converter happen in
    // one hold of mix_, so Mix never sees frames from before the seek.
    std::lock_guard lock(mix_);
    ring_.Clear();
    ring_.Write(prefill.data(), prefill.size() / 2);
    sourceEof_ = eof;
    position_ = frame;
    syncs_.Rearm(frame);
    ended_ = false;
    converter_.Reset();
    if (IsDecodeOnly() && alive_)
        state_ = ActivePlaying;
    return true;
}

uint64_t Stream::FilePosition(uint32_t mode)
{
    std::lock_guard lock(decode_);
    return source_->FilePosition(mode);
}

void Stream::AddSync(Handle sync, uint32_t type, int64_t frame, SyncProc proc, void* user)
{
    std::lock_guard lock(mix_);
    syncs_.Add(sync, type, frame, proc, user);
}

bool Stream::RemoveSync(Handle sync)
{
    std::lock_guard lock(mix_);
    return syncs_.Remove(sync);
}

void Stream::AddDsp(Handle dsp, int priority, DspProc proc, void* user)
{
    std::lock_guard lock(mix_);
    chain_.AddCallback(dsp, priority, proc, user);
}

void Stream::AddEffect(Handle fx, int priority, std::shared_ptr<Effect> effect)
{
    std::lock_guard lock(mix_);
    chain_.AddEffect(fx, priority, std::move(effect));
}

bool Stream::RemoveChainEntry(Handle handle)
{
    std::lock_guard lock(mix_);
    return chain_.Remove(handle);
}

// ---- data -------------------------------------------------------------------------------------------------------

uint32_t Stream::PlayedData(void* buffer, uint32_t length)
{
    std::lock_guard lock(mix_);
    if (length == DataFft1024) {
        std::vector<float> mono(Spectrum::kSize, 0.0f);
        // With fewer than 1024 frames played, the played ones are aligned to the end and zeros
        // fill the front.
        const size_t have = std::min(historyCount_, Spectrum::kSize);
        for (size_t i = 0; i < have; ++i) {
            // historyAt_ is the next slot to write. Adding kHistoryFrames keeps the unsigned index
            // from going below zero before the modulo.
            const size_t at = (historyAt_ + kHistoryFrames - have + i) % kHistoryFrames;
            mono[Spectrum::kSize - have + i] = (history_[at * 2] + history_[at * 2 + 1]) * 0.5f;
        }
        // One Spectrum per calling thread, since Compute writes into its own scratch vectors.
        static thread_local Spectrum spectrum;
        if (!spectrum.Compute(mono.data(), static_cast<float*>(buffer)))
            return DataError;
        return Spectrum::kSize / 2 * sizeof(float);
    }
    const bool asFloat = (length & DataFloat) || (flags_ & StreamFloat);
    const uint32_t bytes = length & ~DataFloat;
    const size_t frameBytes = asFloat ? 8 : 4;
    // For example, 4096 bytes without float gives 1024 frames, capped by what the history holds,
    // and the newest frames are copied.
    const size_t frames = std::min<size_t>(bytes / frameBytes, historyCount_);
    for (size_t i = 0; i < frames; ++i) {
        const size_t at = (historyAt_ + kHistoryFrames - frames + i) % kHistoryFrames;
        for (int side = 0; side < 2; ++side) {
            const float value = history_[at * 2 + side];
            if (asFloat)
                static_cast<float*>(buffer)[i * 2 + side] = value;
            else
                static_cast<int16_t*>(buffer)[i * 2 + side] = ToSample16(value);
        }
    }
    return static_cast<uint32_t>(frames * frameBytes);
}

uint32_t Stream::DecodeData(void* buffer, uint32_t length, SyncEvents& events)
{
    std::lock_guard lock(mix_);
    if (!alive_)
        return DataError;
    const bool asFloat = (length & DataFloat) || (flags_ & StreamFloat);
    const size_t frameBytes = asFloat ? 8 : 4;
    const size_t frames = (length & ~DataFloat) / frameBytes;
    // An ended stream returns 0 until a seek or restart clears ended_.
    if (frames == 0 || ended_)
        return 0;
    decodeScratch_.resize(frames * 2);
    size_t got;
    {
        std::lock_guard decodeLock(decode_);
        got = source_->Read(decodeScratch_.data(), frames);
    }
    chain_.Run(handle_, decodeScratch_.data(), got, source_->Rate(), alive_);
    for (size_t i = 0; i < got * 2; ++i) {
        if (asFloat)
            static_cast<float*>(buffer)[i] = decodeScratch_[i];
        else
            static_cast<int16_t*>(buffer)[i] = ToSample16(decodeScratch_[i]);
    }
    position_ += static_cast<int64_t>(got);
    syncs_.CheckPosition(position_, handle_, events);
    // A short read ends the stream here: it stops and the end sync is queued.
    if (got < frames) {
        ended_ = true;
        state_ = ActiveStopped;
        syncs_.FireEnd(handle_, events);
    }
    return static_cast<uint32_t>(got * frameBytes);
}

// ---- feeding ----------------------------------------------------------------------------------------------------

bool Stream::NeedsFeeding() const
{
    return !decodeOnDemand_ && !IsDecodeOnly() && !freed_ && !sourceEof_ && state_ != ActiveStopped;
}

bool Stream::Feed(size_t maxFrames, std::vector<float>& buffer)
{
    std::lock_guard lock(decode_);
    if (sourceEof_ || freed_)
        return false;
    const size_t space = ring_.Space();
    // A round is skipped until at least half a chunk, 2048 frames, fits.
    if (space < kFillChunk / 2)
        return false;
    const size_t frames = std::min({space, maxFrames, kFillChunk});
    buffer.resize(frames * 2);
    const size_t got = source_->Read(buffer.data(), frames);
    ring_.Write(buffer.data(), got);
    if (got < frames && source_->Finished())
        sourceEof_ = true;
    // True only when frames arrived, so AudioArrived loops until the ring is nearly full, the
    // source has nothing, or it ends.
    return got > 0;
}

void Stream::AudioArrived()
{
    // A stopped stream leaves the audio with its source, whose download then holds; a full ring is topped up by
    // the feeder's rounds as it plays.
    while (NeedsFeeding() && Feed(kFillChunk, arrivedScratch_)) {}
}

std::chrono::microseconds Stream::RingLasts() const
{
    // At least 1 frame per second, so a zero pace cannot divide by zero. For example, a
    // 65536-frame ring at 44100 Hz lasts about 1.49 s.
    const double framesPerSecond = std::max(1.0f, pace_.load());
    return std::chrono::microseconds(static_cast<int64_t>(ring_.Capacity() * 1e6 / framesPerSecond));
}

void Stream::FillRing(size_t frames)
{
    std::lock_guard lock(decode_);
    std::vector<float> buffer(kFillChunk * 2);
    while (!sourceEof_ && ring_.Available() < frames && ring_.Space() > 0) {
        const size_t want = std::min({kFillChunk, ring_.Space(), frames - ring_.Available()});
        const size_t got = source_->Read(buffer.data(), want);
        ring_.Write(buffer.data(), got);
        // A short read ends the fill, since the source has nothing more for now.
        if (got < want) {
            // A live source that has nothing more yet is not at its end.
            if (source_->Finished())
                sourceEof_ = true;
            break;
        }
    }
}

void Stream::SetOutputTap(StreamTapProc proc, void* user)
{
    std::lock_guard lock(mix_);
    tap_ = proc;
    tapUser_ = user;
}

// ---- mixing -----------------------------------------------------------------------------------------------------

bool Stream::Bypass(uint32_t deviceRate) const
{
    // An exact compare: any fractional rate goes through the converter.
    return rate_ == static_cast<float>(deviceRate);
}

size_t Stream::ReadRing(float* stereo, size_t frames)
{
    // One frame more than the block takes: a source that ends exactly with the block is then seen ending in it.
    if (decodeOnDemand_)
        FillRing(frames + 1);
    return ring_.Read(stereo, frames);
}

void Stream::Remember(const float* stereo, size_t frames)
{
    // Of a block longer than the history, only its last kHistoryFrames frames are kept.
    if (frames > kHistoryFrames) {
        stereo += (frames - kHistoryFrames) * 2;
        frames = kHistoryFrames;
    }
    for (size_t done = 0; done < frames;) {
        const size_t run = std::min(frames - done, kHistoryFrames - historyAt_);
        std::memcpy(history_.data() + historyAt_ * 2, stereo + done * 2, run * 2 * sizeof(float));
        done += run;
        historyAt_ = (historyAt_ + run) % kHistoryFrames;
    }
    historyCount_ = std::min(historyCount_ + frames, kHistoryFrames);
}

size_t Stream::Pull(float* stereo, size_t frames, SyncEvents& events, uint64_t& underrunFrames, bool padUnderrun)
{
    const size_t real = ReadRing(stereo, frames);
    size_t returned = real;
    if (real < frames) {
        // At the real end the short count passes through unchanged, which tells Mix or the
        // converter that input is over.
        const bool over = sourceEof_ && ring_.Available() == 0;
        if (!over && source_->IsLive()) {
            // An internet stream whose download ran dry waits for more, its position frozen.
            state_ = ActiveStalled;
        } else if (!over) {
            // The feeder fell behind: play silence rather than stop, and count it.
            underrunFrames += frames - real;
            std::memset(stereo + real * 2, 0, (frames - real) * 2 * sizeof(float));
            // With padding, the silence counts as input, so the converter does not take the short
            // read as the end. The bypass path passes false and adds only the real frames.
            if (padUnderrun)
                returned = frames;
        }
    }
    // A chain callback may free the stream, which clears alive_ and ends the pull with no frames.
    chain_.Run(handle_, stereo, returned, source_->Rate(), alive_);
    if (!alive_)
        return 0;
    // History and position advance by the real frames only, so padded silence neither moves the
    // position nor reaches the spectrum.
    Remember(stereo, real);
    position_ += static_cast<int64_t>(real);
    syncs_.CheckPosition(position_, handle_, events);
    return returned;
}

void Stream::ApplyVolume(float* stereo, size_t frames, SyncEvents& events)
{
    for (size_t i = 0; i < frames; ++i) {
        if (slideFramesLeft_ > 0) {
            volume_ += slideStep_;
            if (--slideFramesLeft_ == 0) {
                volume_ = slideTarget_;
                syncs_.FireSlide(handle_, events);
            }
        }
        const float gain = static_cast<float>(volume_);
        stereo[i * 2] *= gain;
        stereo[i * 2 + 1] *= gain;
    }
}

void Stream::Finish(SyncEvents& events)
{
    ended_ = true;
    state_ = ActiveStopped;
    // A slide the end cuts short is over with the stream: whoever waits for its end (a channel's fade-out, whose
    // end sync was taken away) must not wait for a frame that never comes.
    if (slideFramesLeft_ > 0 || slideDue_) {
        slideFramesLeft_ = 0;
        slideDue_ = false;
        volume_ = slideTarget_;
        syncs_.FireSlide(handle_, events);
    }
    syncs_.FireEnd(handle_, events);
    if (IsAutoFree()) {
        SyncEvent freeOrder;
        freeOrder.channel = handle_;
        freeOrder.freeStream = true;
        // The free is queued as an event, to be done by whoever dispatches the events rather than
        // here under mix_.
        events.push_back(std::move(freeOrder));
    }
}

int64_t Stream::FramesToNextEvent(uint32_t deviceRate)
{
    std::lock_guard lock(mix_);
    if (!alive_ || state_ != ActivePlaying)
        return -1;
    if (slideDue_)
        return 0;
    // Position syncs bound the block only on the bypass path, where a device frame is a stream
    // frame. With conversion, only a slide's end is counted, in device frames.
    int64_t best = Bypass(deviceRate) ? syncs_.FramesToNextPosition(position_) : -1;
    if (slideFramesLeft_ > 0 && (best < 0 || slideFramesLeft_ < best))
        best = slideFramesLeft_;
    return best;
}

void Stream::TakeMetadata(SyncEvents& events)
{
    std::string text;
    while (source_->TakeMetadata(text))
        syncs_.FireMeta(handle_, text, events);
}

bool Stream::ResumeFromStall()
{
    // Waits for a quarter of the ring or half a second of source frames, whichever is less. For
    // example, a 65536-frame ring at 44100 Hz waits for 16384.
    const size_t wanted = std::min(ring_.Capacity() / 4, static_cast<size_t>(source_->Rate()) / 2);
    if (decodeOnDemand_)
        FillRing(wanted);
    // A source that has ended resumes with whatever is left.
    if (ring_.Available() < wanted && !sourceEof_)
        return false;
    state_ = ActivePlaying;
    return true;
}

void Stream::Mix(float* out, uint32_t frames, uint32_t deviceRate, SyncEvents& events, uint64_t& underrunFrames)
{
    std::lock_guard lock(mix_);
    if (!alive_ || (state_ != ActivePlaying && state_ != ActiveStalled))
        return;
    TakeMetadata(events);
    if (state_ == ActiveStalled && !ResumeFromStall())
        return;
    if (slideDue_) {
        slideDue_ = false;
        syncs_.FireSlide(handle_, events);
    }
    // An empty block only checks syncs at the current position.
    if (frames == 0) {
        syncs_.CheckPosition(position_, handle_, events);
        return;
    }
    scratch_.resize(static_cast<size_t>(frames) * 2);
    size_t got;
    if (Bypass(deviceRate)) {
        // Leaving conversion resets the converter so input it still holds is not played later.
        if (converting_) {
            converter_.Reset();
            converting_ = false;
        }
        got = Pull(scratch_.data(), frames, events, underrunFrames, false);
    } else {
        converting_ = true;
        ConverterInput input(*this, events, underrunFrames, !source_->IsLive());
        // For example, a 44100 Hz stream on a 48000 Hz device converts at a ratio of about 1.088.
        got = converter_.Process(scratch_.data(), frames, static_cast<double>(deviceRate) / rate_, input);
    }
    if (!alive_)
        return;
    ApplyVolume(scratch_.data(), got, events);
    if (tap_)
        tap_(handle_, scratch_.data(), static_cast<uint32_t>(got), deviceRate, MixingFrame(), tapUser_);
    for (size_t i = 0; i < got * 2; ++i)
        out[i] += scratch_[i];
    // The end sync comes with the block that holds the last frame, also when that frame ends the block: a
    // stream that ends on a period boundary must not leave a period of silence before the next one starts.
    const bool drained = sourceEof_ && ring_.Available() == 0;
    // On the converter path, a short block shows that its tail has drained. The bypass path holds
    // nothing back, so it finishes as soon as the ring is empty.
    if (drained && (got < frames || !converting_))
        Finish(events);
}

} // namespace zsound::detail
