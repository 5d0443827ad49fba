/*
 * Wraps libsamplerate's callback interface for stereo float: Process lends the caller's Input for
 * one read, and the library pulls up to 256 frames at a time from it through Callback into
 * buffer_.
 */
#include "zsound/RateConverter.h"

#include <samplerate.h>

#include <algorithm>

namespace zsound::detail {

namespace {
constexpr size_t kChunkFrames = 256;
}

RateConverter::RateConverter() : buffer_(kChunkFrames * 2)
{
    int error = 0;
    state_ = src_callback_new(&RateConverter::Callback, SRC_SINC_FASTEST, 2, &error, this);
}

RateConverter::~RateConverter()
{
    if (state_)
        src_delete(state_);
}

long RateConverter::Callback(void* self, float** data)
{
    auto* converter = static_cast<RateConverter*>(self);
    *data = converter->buffer_.data();
    // Outside Process no input is lent, so the library sees the end of data.
    if (!converter->input_)
        return 0;
    return static_cast<long>(converter->input_->Pull(converter->buffer_.data(), kChunkFrames));
}

size_t RateConverter::Process(float* out, size_t frames, double ratio, Input& input)
{
    if (!state_ || frames == 0)
        return 0;
    // The ratio is output rate over input rate, which libsamplerate takes only from 1/256 to 256.
    ratio = std::clamp(ratio, 1.0 / 256.0, 256.0);
    input_ = &input;
    const long got = src_callback_read(state_, ratio, static_cast<long>(frames), out);
    input_ = nullptr;
    return got > 0 ? static_cast<size_t>(got) : 0;
}

void RateConverter::Reset()
{
    if (state_)
        src_reset(state_);
}

} // namespace zsound::detail
