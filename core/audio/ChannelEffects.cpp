/*
 * Forwards effect and DSP calls to the sound library. Routines taking a slot resolve it through
 * GetChannelStream at call time, so an effect or callback lands on the stream that is current
 * then. The parameter routines work on the effect handle alone.
 */
#include "core/audio/ChannelEffects.h"

#include "core/audio/PlayerSlots.h"

FxHandle ChannelSetFX(int slot, std::uint32_t type, int priority)
{
    return BassChannelSetFX(GetChannelStream(slot), type, priority);
}

bool EffectSetParameters(FxHandle fx, const BassParamEqParameters& parameters)
{
    return BassFXSetParameters(fx, parameters);
}

bool EffectSetParameters(FxHandle fx, const BassReverbParameters& parameters)
{
    return BassFXSetParameters(fx, parameters);
}

bool EffectGetParameters(FxHandle fx, BassParamEqParameters& parameters)
{
    return BassFXGetParameters(fx, parameters);
}

bool EffectGetParameters(FxHandle fx, BassReverbParameters& parameters)
{
    return BassFXGetParameters(fx, parameters);
}

DspHandle ChannelAddDSP(int slot, BassDspProc proc, void* user, int priority)
{
    return BassChannelSetDSP(GetChannelStream(slot), proc, user, priority);
}

bool ChannelRemoveDSP(int slot, DspHandle dsp)
{
    return BassChannelRemoveDSP(GetChannelStream(slot), dsp);
}
