#pragma once

#include "zsound/Internal.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zsound::detail {

// A built-in sound effect that runs in a stream's DSP chain on float stereo.
class Effect {
public:
    virtual ~Effect() = default;
    virtual uint32_t Type() const = 0;
    virtual void Process(float* stereo, size_t frames, uint32_t rate) = 0;
    virtual bool SetParameters(const void* parameters) = 0; // false when a value is out of range
    virtual void GetParameters(void* parameters) const = 0;
};

// The effect of a type (FxParamEq, FxReverb), nullptr for other types.
std::unique_ptr<Effect> MakeEffect(uint32_t type);

} // namespace zsound::detail
