#pragma once

#include "zsound/Internal.h"

#include <vector>

#include "zsound/Effect.h"
#include "zsound/zsound.h"

namespace zsound::detail {

// A Freeverb-style reverb (parallel damped combs into series all-passes per side) driven by the reverb record:
// the reverb time sets the comb feedback, the high-frequency ratio the damping.
class ReverbEffect : public Effect {
public:
    uint32_t Type() const override { return FxReverb; }
    void Process(float* stereo, size_t frames, uint32_t rate) override;
    bool SetParameters(const void* parameters) override;
    void GetParameters(void* parameters) const override;

private:
    struct Comb {
        std::vector<float> buffer;
        size_t at = 0;
        float store = 0;
        float feedback = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t at = 0;
    };
    void Build(uint32_t rate);

    ReverbParameters parameters_;
    uint32_t builtRate_ = 0;
    bool dirty_ = true;
    std::vector<Comb> combs_[2];
    std::vector<AllPass> allPasses_[2];
    float damp_ = 0, inGain_ = 1, wetGain_ = 1;
};

} // namespace zsound::detail
