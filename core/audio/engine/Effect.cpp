/*
 * Turns an effect type code into a new effect: FxParamEq gives a parametric EQ and FxReverb a
 * reverb. Any other code gives null, which callers must check.
 */
#include "core/audio/engine/Effect.h"

#include "core/audio/engine/ParamEqEffect.h"
#include "core/audio/engine/ReverbEffect.h"

namespace zsound::detail {

std::unique_ptr<Effect> MakeEffect(uint32_t type)
{
    if (type == FxParamEq)
        return std::make_unique<ParamEqEffect>();
    if (type == FxReverb)
        return std::make_unique<ReverbEffect>();
    return nullptr;
}

} // namespace zsound::detail
