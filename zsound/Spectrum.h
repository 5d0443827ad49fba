#pragma once

#include "zsound/Internal.h"

#include <cstddef>
#include <vector>

struct AVTXContext;

namespace zsound::detail {

// Magnitudes of a 1024-sample real FFT (Hann window) through FFmpeg's av_tx: 512 values, a full-scale sine giving
// about 0.5 in its bin.
class Spectrum {
public:
    static constexpr size_t kSize = 1024;
    Spectrum();
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;
    // `mono` holds kSize samples; writes kSize / 2 magnitudes.
    bool Compute(const float* mono, float* magnitudes);

private:
    AVTXContext* context_ = nullptr;
    void (*transform_)(AVTXContext*, void*, void*, ptrdiff_t) = nullptr;
    std::vector<float> input_;
    std::vector<float> output_; // kSize / 2 + 1 complex values
    std::vector<float> window_;
};

} // namespace zsound::detail
