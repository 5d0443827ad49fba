/*
 * Maps an effect type number to a new built-in effect object; any other type yields nullptr.
 */
#include "zsound/Effect.h"

#include "zsound/ParamEqEffect.h"
#include "zsound/ReverbEffect.h"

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
