/*
 * Build sizes each side's eight combs and four all-passes from the tunings scaled by the rate. It
 * also derives feedback, damping and gains from the stored record. Process rebuilds lazily,
 * whenever SetParameters marked the record dirty or the rate changed. It then sends each frame's
 * mono sum through the combs in parallel and the all-passes in series, per side. Buffers whose
 * length is unchanged keep their contents across a rebuild.
 */
#include "zsound/ReverbEffect.h"

#include <cmath>

namespace zsound::detail {

namespace {
// Freeverb's tunings at 44.1 kHz; the right side is spread by 23 samples.
constexpr int kCombTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassTuning[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kAllPassFeedback = 0.5f;
constexpr float kFixedGain = 0.015f;

float DbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

void ReverbEffect::Build(uint32_t rate)
{
    // At 48 kHz the scale is about 1.088, so the right side's first comb is (1116 + 23) * 1.088,
    // about 1239 samples.
    const double scale = rate / 44100.0;
    const double seconds = parameters_.reverbTime / 1000.0;
    for (int side = 0; side < 2; ++side) {
        const int spread = side ? kStereoSpread : 0;
        combs_[side].resize(std::size(kCombTuning));
        for (size_t i = 0; i < combs_[side].size(); ++i) {
            Comb& comb = combs_[side][i];
            const size_t length = std::max<size_t>(1, static_cast<size_t>((kCombTuning[i] + spread) * scale));
            if (comb.buffer.size() != length)
                comb.buffer.assign(length, 0.0f);
            // Keeps the position inside a buffer that shrank; a buffer of the same length keeps
            // its position.
            comb.at %= length;
            // Feedback that decays the comb by 60 dB over the reverb time.
            const double delay = static_cast<double>(length) / rate;
            // 10^(-3 * delay / seconds) is the per-pass gain that reaches 10^-3 (−60 dB) after
            // seconds / delay passes. For example, a 1116-sample comb at 44.1 kHz with a 1000 ms
            // time gets about 0.84.
            comb.feedback = seconds > 0 ? static_cast<float>(std::pow(10.0, -3.0 * delay / seconds)) : 0.0f;
        }
        allPasses_[side].resize(std::size(kAllPassTuning));
        for (size_t i = 0; i < allPasses_[side].size(); ++i) {
            AllPass& pass = allPasses_[side][i];
            const size_t length = std::max<size_t>(1, static_cast<size_t>((kAllPassTuning[i] + spread) * scale));
            if (pass.buffer.size() != length)
                pass.buffer.assign(length, 0.0f);
            pass.at %= length;
        }
    }
    // The stored value weighs damp_ in each comb's low-pass, so a ratio of 0.999 leaves only 0.001
    // of it and damps almost nothing.
    damp_ = 1.0f - parameters_.highFreqRatio;
    inGain_ = DbToGain(parameters_.inGain);
    wetGain_ = DbToGain(parameters_.reverbMix);
    builtRate_ = rate;
    dirty_ = false;
}

void ReverbEffect::Process(float* stereo, size_t frames, uint32_t rate)
{
    if (rate == 0)
        return;
    if (dirty_ || builtRate_ != rate)
        Build(rate);
    for (size_t i = 0; i < frames; ++i) {
        // Both sides of the reverb take the same input: the sum of both channels, scaled by the
        // fixed gain and the input gain.
        const float input = (stereo[i * 2] + stereo[i * 2 + 1]) * kFixedGain * inGain_;
        for (int side = 0; side < 2; ++side) {
            float out = 0;
            for (Comb& comb : combs_[side]) {
                const float delayed = comb.buffer[comb.at];
                comb.store = delayed * (1.0f - damp_) + comb.store * damp_;
                comb.buffer[comb.at] = input + comb.store * comb.feedback;
                comb.at = (comb.at + 1) % comb.buffer.size();
                out += delayed;
            }
            for (AllPass& pass : allPasses_[side]) {
                const float delayed = pass.buffer[pass.at];
                pass.buffer[pass.at] = out + delayed * kAllPassFeedback;
                pass.at = (pass.at + 1) % pass.buffer.size();
                out = delayed - out;
            }
            // The dry sample is scaled by the input gain as well before the wet output is added.
            stereo[i * 2 + side] = stereo[i * 2 + side] * inGain_ + out * wetGain_;
        }
    }
}

bool ReverbEffect::SetParameters(const void* parameters)
{
    const auto& p = *static_cast<const ReverbParameters*>(parameters);
    // The checks are written as negated ranges so that a NaN field fails and the record is
    // refused.
    if (!(p.inGain >= -96.0f && p.inGain <= 0.0f))
        return false;
    if (!(p.reverbMix >= -96.0f && p.reverbMix <= 0.0f))
        return false;
    if (!(p.reverbTime >= 0.001f && p.reverbTime <= 3000.0f))
        return false;
    if (!(p.highFreqRatio >= 0.001f && p.highFreqRatio <= 0.999f))
        return false;
    parameters_ = p;
    dirty_ = true;
    return true;
}

void ReverbEffect::GetParameters(void* parameters) const
{
    *static_cast<ReverbParameters*>(parameters) = parameters_;
}

} // namespace zsound::detail
