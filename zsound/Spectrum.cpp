/*
 * Sets up FFmpeg's real forward transform of kSize floats once, with a Hann window. Compute
 * windows the input, transforms it and turns each complex bin into a scaled magnitude.
 */
#include "zsound/Spectrum.h"

#include <cmath>
#include <numbers>

extern "C" {
#include <libavutil/tx.h>
}

namespace zsound::detail {

Spectrum::Spectrum() : input_(kSize), output_(kSize + 2), window_(kSize)
{
    const float scale = 1.0f;
    av_tx_fn fn = nullptr;
    // On failure context_ stays null and every Compute returns false.
    if (av_tx_init(&context_, &fn, AV_TX_FLOAT_RDFT, 0, kSize, &scale, AV_TX_UNALIGNED) < 0)
        context_ = nullptr;
    transform_ = fn;
    for (size_t i = 0; i < kSize; ++i)
        window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kSize - 1)));
}

Spectrum::~Spectrum()
{
    av_tx_uninit(&context_);
}

bool Spectrum::Compute(const float* mono, float* magnitudes)
{
    if (!context_)
        return false;
    for (size_t i = 0; i < kSize; ++i)
        input_[i] = mono[i] * window_[i];
    transform_(context_, output_.data(), input_.data(), sizeof(float));
    for (size_t k = 0; k < kSize / 2; ++k) {
        const float re = output_[k * 2];
        const float im = output_[k * 2 + 1];
        // With the Hann window averaging 0.5, the 2 / kSize factor brings a full-scale sine to
        // about 0.5. The bin at kSize / 2 is not written.
        magnitudes[k] = std::sqrt(re * re + im * im) * 2.0f / kSize;
    }
    return true;
}

} // namespace zsound::detail
