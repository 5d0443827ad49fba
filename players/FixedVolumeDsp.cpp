/*
 * Packs the peak into the DSP's user pointer through intptr_t and back, and scales every float of
 * the buffer by 32767 / peak.
 */
#include "players/FixedVolumeDsp.h"

namespace {
constexpr float FullScale = 32767.0f;
}

void* FixedVolumeUser(int peak)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(peak));
}

int FixedVolumePeak(void* user)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(user));
}

void FixedVolumeDSP(DspHandle, StreamHandle, float* buffer, std::uint32_t bytes, void* user)
{
    const int peak = FixedVolumePeak(user);
    if (buffer == nullptr || peak <= 0)
        return;
    // For example, a peak of 16384 gives a gain of about 2.0. A peak of 0 or below leaves the
    // samples as they are.
    const float gain = FullScale / static_cast<float>(peak);
    const std::uint32_t samples = bytes / sizeof(float);
    for (std::uint32_t i = 0; i < samples; ++i)
        buffer[i] *= gain;
}
