#pragma once

#include "core/audio/uxBass.h"

#include <cstdint>

// The fixed-volume gain: brings a file whose loudest sample is peak (0 to
// 32768, from its peak file) up or down to full scale by multiplying every
// sample by 32767 / peak. The peak travels as the DSP's user value.
// Thread: the output device's mixer thread, as every DSP of the sound engine;
// it touches nothing but the samples it is given.
void FixedVolumeDSP(DspHandle dsp, StreamHandle stream, float* buffer, std::uint32_t bytes, void* user);

// The user value that carries a peak, and back.
void* FixedVolumeUser(int peak);
int FixedVolumePeak(void* user);
