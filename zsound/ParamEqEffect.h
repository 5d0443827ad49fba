#pragma once

#include "zsound/Internal.h"

#include "zsound/Effect.h"
#include "zsound/zsound.h"

namespace zsound::detail {

// One parametric equaliser band: an RBJ peaking biquad per side.
class ParamEqEffect : public Effect {
public:
    uint32_t Type() const override { return FxParamEq; }
    void Process(float* stereo, size_t frames, uint32_t rate) override;
    bool SetParameters(const void* parameters) override;
    void GetParameters(void* parameters) const override;

    struct Coefficients {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    static Coefficients Design(const ParamEqParameters& p, uint32_t rate);

private:
    ParamEqParameters parameters_;
    Coefficients coefficients_;
    uint32_t designedRate_ = 0;
    bool dirty_ = true;
    double state_[2][4] = {}; // x1, x2, y1, y2 per side
};

} // namespace zsound::detail
