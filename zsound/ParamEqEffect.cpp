/*
 * Filters interleaved stereo in place with one peaking band: SetParameters checks the band and
 * marks it dirty, and Process redesigns through Design when dirty or when the rate changes, then
 * filters.
 */
#include "zsound/ParamEqEffect.h"

#include <cmath>
#include <numbers>

namespace zsound::detail {

ParamEqEffect::Coefficients ParamEqEffect::Design(const ParamEqParameters& p, uint32_t rate)
{
    Coefficients c;
    // Amplitude factor, the square root of the linear gain: 6 dB gives 10^0.15, about 1.41.
    const double a = std::pow(10.0, p.gain / 40.0);
    // Keep the band below the Nyquist limit of slow streams; the range check allows up to a third of 48 kHz.
    const double center = std::min<double>(p.center, rate * 0.45);
    const double w0 = 2.0 * std::numbers::pi * center / rate;
    // Bandwidth counts twelfths of an octave, so the allowed 1 to 36 spans one twelfth to three
    // octaves.
    const double octaves = p.bandwidth / 12.0;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double a0 = 1.0 + alpha / a;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = (-2.0 * std::cos(w0)) / a0;
    c.b2 = (1.0 - alpha * a) / a0;
    c.a1 = (-2.0 * std::cos(w0)) / a0;
    c.a2 = (1.0 - alpha / a) / a0;
    return c;
}

void ParamEqEffect::Process(float* stereo, size_t frames, uint32_t rate)
{
    // A zero rate would divide by zero in Design.
    if (rate == 0)
        return;
    if (dirty_ || designedRate_ != rate) {
        coefficients_ = Design(parameters_, rate);
        designedRate_ = rate;
        dirty_ = false;
    }
    const Coefficients& c = coefficients_;
    for (int side = 0; side < 2; ++side) {
        double* s = state_[side];
        for (size_t i = 0; i < frames; ++i) {
            const double x = stereo[i * 2 + side];
            // Direct form I: s holds this side's previous two inputs, then its previous two
            // outputs.
            const double y = c.b0 * x + c.b1 * s[0] + c.b2 * s[1] - c.a1 * s[2] - c.a2 * s[3];
            s[1] = s[0];
            s[0] = x;
            s[3] = s[2];
            s[2] = y;
            stereo[i * 2 + side] = static_cast<float>(y);
        }
    }
}

bool ParamEqEffect::SetParameters(const void* parameters)
{
    const auto& p = *static_cast<const ParamEqParameters*>(parameters);
    // The ranges are negated so that a NaN field fails too.
    if (!(p.center >= 80.0f && p.center <= 16000.0f))
        return false;
    if (!(p.bandwidth >= 1.0f && p.bandwidth <= 36.0f))
        return false;
    if (!(p.gain >= -15.0f && p.gain <= 15.0f))
        return false;
    parameters_ = p;
    dirty_ = true;
    return true;
}

void ParamEqEffect::GetParameters(void* parameters) const
{
    *static_cast<ParamEqParameters*>(parameters) = parameters_;
}

} // namespace zsound::detail
