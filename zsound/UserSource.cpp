/*
 * Adapts a StreamProc to StreamSource::Read: it asks the procedure for up to `frames` frames in
 * its own format, then turns 16-bit or float samples into interleaved float stereo. Mono is copied
 * to both sides, and channels past the second are dropped. Without a procedure every request is
 * filled with silence.
 */
#include "zsound/UserSource.h"

#include <cstring>

namespace zsound::detail {

UserSource::UserSource(uint32_t rate, uint32_t channels, bool floatSamples, StreamProc proc, void* user)
    : rate_(rate), channels_(channels), float_(floatSamples), proc_(proc), user_(user)
{}

size_t UserSource::Read(float* stereo, size_t frames)
{
    if (!proc_) {
        std::memset(stereo, 0, frames * 2 * sizeof(float));
        return frames;
    }
    if (ended_)
        return 0;
    const size_t sampleBytes = float_ ? 4 : 2;
    const size_t frameBytes = sampleBytes * channels_;
    buffer_.resize(frames * frameBytes);
    uint32_t result = proc_(handle_, buffer_.data(), static_cast<uint32_t>(buffer_.size()), user_);
    if (result & StreamProcEnd)
        ended_ = true;
    // Whole frames only: 16-bit stereo (4 bytes a frame) returning 1030 bytes gives 257 frames,
    // and the 2 bytes left over are dropped.
    const size_t got = std::min<size_t>(result & ~StreamProcEnd, buffer_.size()) / frameBytes;
    for (size_t i = 0; i < got; ++i) {
        for (int side = 0; side < 2; ++side) {
            const size_t channel = channels_ == 1 ? 0 : static_cast<size_t>(side);
            const unsigned char* at = buffer_.data() + i * frameBytes + channel * sampleBytes;
            float value;
            if (float_) {
                std::memcpy(&value, at, 4);
            } else {
                int16_t sample;
                std::memcpy(&sample, at, 2);
                value = sample / 32768.0f;
            }
            stereo[i * 2 + side] = value;
        }
    }
    return got;
}

} // namespace zsound::detail
