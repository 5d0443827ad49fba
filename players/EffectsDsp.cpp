/*
 * Implements the rotate, echo and flanger effects frame by frame on interleaved float stereo, two
 * floats per frame. Each effect keeps its own state record inside one function-local static
 * record. The three callbacks turn the library's byte count into frames and hand the matching
 * record to the effect.
 */
#include "players/EffectsDsp.h"

#include "core/uGeneralCommon.h"

#include <cmath>

namespace {
// Eight bytes per frame: 4096 bytes give 512 frames, and a trailing partial frame is dropped by
// the integer division.
constexpr std::size_t BytesPerFrame = 2 * sizeof(float);
} // namespace

void Rotate(RotateState& state, float* stereo, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase starts at π/4, where both gains are about 0.707. It wraps at π, which is the
        // period of both |sin| and |cos|.
        stereo[i * 2] *= std::fabs(std::sin(state.phase));
        stereo[i * 2 + 1] *= std::fabs(std::cos(state.phase));
        state.phase = FloatMod(state.phase + RotateState::RotateStep, std::numbers::pi_v<float>);
    }
}

void EchoState::Reset()
{
    buffer.fill(0.0f);
    position = 0;
}

void Echo(EchoState& state, float* stereo, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i) {
        // This slot is read before it is overwritten, so it holds the output from EchoFrames
        // frames ago. Each side takes half of the other side's old value.
        float* echo = &state.buffer[static_cast<std::size_t>(state.position) * 2];
        const float left = stereo[i * 2] + echo[1] / 2;
        const float right = stereo[i * 2 + 1] + echo[0] / 2;
        stereo[i * 2] = left;
        stereo[i * 2 + 1] = right;
        echo[0] = left;
        echo[1] = right;
        state.position = (state.position + 1) % EchoState::EchoFrames;
    }
}

void FlangerState::Reset()
{
    buffer.fill(0.0f);
    position = 0;
    delay = StartDelay;
    step = StartStep;
}

void Flanger(FlangerState& state, float* stereo, std::size_t frames)
{
    constexpr int size = FlangerState::FlangerFrames;
    for (std::size_t i = 0; i < frames; ++i) {
        // The read point lies delay slots ahead of the write point in the ring, so the sound read
        // was written size - delay frames ago. For example, position 10 and delay 175.4 read slots
        // 185 and 186 with f = 0.4.
        const int p1 = static_cast<int>(std::trunc(static_cast<float>(state.position) + state.delay)) % size;
        const int p2 = (p1 + 1) % size;
        // f weights the two neighbouring slots, so the delay changes smoothly between whole
        // frames.
        const float f = FloatMod(state.delay, 1.0f);
        for (int side = 0; side < 2; ++side) {
            const float input = stereo[i * 2 + side];
            const float delayed = (1 - f) * state.buffer[static_cast<std::size_t>(p1) * 2 + side]
                                  + f * state.buffer[static_cast<std::size_t>(p2) * 2 + side];
            // The write comes after the read, so when p1 equals position the old value is still
            // read.
            state.buffer[static_cast<std::size_t>(state.position) * 2 + side] = input;
            stereo[i * 2 + side] = delayed + input;
        }
        state.position = (state.position + 1) % size;
        state.delay += state.step;
        // The sweep reverses once delay leaves 0..size, overshooting by at most one step.
        if (state.delay < 0 || state.delay > size)
            state.step = -state.step;
    }
}

EffectsDspState& SharedEffectsDspState()
{
    // Built on the first call; the same instance serves all three callbacks and EffectsControl's
    // resets.
    static EffectsDspState state;
    return state;
}

void RotateDSP(DspHandle, StreamHandle, float* buffer, std::uint32_t bytes, void*)
{
    Rotate(SharedEffectsDspState().rotate, buffer, bytes / BytesPerFrame);
}

void EchoDSP(DspHandle, StreamHandle, float* buffer, std::uint32_t bytes, void*)
{
    Echo(SharedEffectsDspState().echo, buffer, bytes / BytesPerFrame);
}

void FlangerDSP(DspHandle, StreamHandle, float* buffer, std::uint32_t bytes, void*)
{
    Flanger(SharedEffectsDspState().flanger, buffer, bytes / BytesPerFrame);
}
