#pragma once

#include "core/audio/uxBass.h"

#include <array>
#include <cstddef>
#include <numbers>

// The effects window's three sample effects of the program's own, on interleaved float stereo, frame by frame in
// single precision. Each keeps its state in a record the main thread resets before it adds the DSP; while the DSP
// is on a stream only the mixer thread touches it.

// The sound turns between the speakers: left follows |sin φ|, right |cos φ|, φ grows by RotateStep a frame.
struct RotateState {
    static constexpr float StartPhase = std::numbers::pi_v<float> / 4;
    static constexpr float RotateStep = 0.00003f;
    float phase = StartPhase;
    void Reset() { phase = StartPhase; }
};
void Rotate(RotateState& state, float* stereo, std::size_t frames);

// A cross-fed echo: each side gets half of the other side of EchoFrames frames ago (itself already echoed).
struct EchoState {
    static constexpr int EchoFrames = 1200;
    std::array<float, EchoFrames * 2> buffer{};
    int position = 0;
    void Reset();
};
void Echo(EchoState& state, float* stereo, std::size_t frames);

// A sweeping short delay of up to FlangerFrames frames, added at full strength.
struct FlangerState {
    static constexpr int FlangerFrames = 350;
    static constexpr float StartDelay = 175.0f;
    static constexpr float StartStep = 0.002f;
    std::array<float, FlangerFrames * 2> buffer{};
    int position = 0;
    float delay = StartDelay;
    float step = StartStep;
    void Reset();
};
void Flanger(FlangerState& state, float* stereo, std::size_t frames);

// The program-wide state of the three DSPs (one set for the effects window).
struct EffectsDspState {
    RotateState rotate;
    EchoState echo;
    FlangerState flanger;
};
EffectsDspState& SharedEffectsDspState();

// The DSP callbacks over the shared state. Thread: the mixer thread.
void RotateDSP(DspHandle dsp, StreamHandle channel, float* buffer, std::uint32_t bytes, void* user);
void EchoDSP(DspHandle dsp, StreamHandle channel, float* buffer, std::uint32_t bytes, void* user);
void FlangerDSP(DspHandle dsp, StreamHandle channel, float* buffer, std::uint32_t bytes, void* user);
