#pragma once

#include "core/audio/uxBass.h"

// Effects and DSP callbacks on a player slot's current stream. They belong to that stream: when the player moves on
// to its next item on the other stream, they end with the old one. The routines report the library's result and
// show nothing; the caller reads the error code.

constexpr std::uint32_t EffectParamEq = BassFxParamEq;
constexpr std::uint32_t EffectReverb = BassFxReverb;

// Adds an effect (EffectParamEq, EffectReverb) with its default parameters; 0 on failure.
FxHandle ChannelSetFX(int slot, std::uint32_t type, int priority);
bool EffectSetParameters(FxHandle fx, const BassParamEqParameters& parameters);
bool EffectSetParameters(FxHandle fx, const BassReverbParameters& parameters);
bool EffectGetParameters(FxHandle fx, BassParamEqParameters& parameters);
bool EffectGetParameters(FxHandle fx, BassReverbParameters& parameters);
// Adds a DSP callback (float stereo in place, on the mixer thread); higher priorities run first. 0 on failure.
DspHandle ChannelAddDSP(int slot, BassDspProc proc, void* user, int priority);
// Removes it from the current stream; a handle made on an earlier stream of the slot fails quietly.
bool ChannelRemoveDSP(int slot, DspHandle dsp);
