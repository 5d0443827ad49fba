/*
 * Builds test audio whose content is known exactly and measures what comes back. Sine and Constant
 * produce interleaved 16-bit samples. WriteWav wraps them in a 44-byte-header PCM WAV file.
 * Goertzel reports how strongly one frequency is present in decoded float samples, so a test can
 * check a tone survived. Put32 and Put16 copy a value's bytes as they lie in memory, so header
 * fields come out little-endian on little-endian hosts.
 */
#pragma once

// Small PCM WAV files with samples the test knows exactly, written by the tests themselves.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace wavfixture {

inline void Put32(std::ofstream& out, uint32_t v)
{
    out.write(reinterpret_cast<const char*>(&v), 4);
}
inline void Put16(std::ofstream& out, uint16_t v)
{
    out.write(reinterpret_cast<const char*>(&v), 2);
}

// Interleaved 16-bit samples.
inline bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate)
{
    std::ofstream out(path, std::ios::binary);
    // Two bytes per 16-bit sample; e.g. 1000 stereo frames are 2000 samples and 4000 data bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // RIFF size counts everything after this field: "WAVE" (4), the fmt chunk with its header (24)
    // and the data chunk header (8), which is 36, plus the data.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // A 16-byte fmt chunk whose format tag 1 means integer PCM.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    // Byte rate; e.g. 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
    // The stream's state after the last write: false if opening or any write failed.
    return static_cast<bool>(out);
}

// A sine of `frames` frames at `amplitude` (0..1) on every channel.
inline std::vector<int16_t> Sine(size_t frames, int channels, int rate, double frequency, double amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // Phase of frame i in radians, shared by every channel; amplitude 1 peaks at 32767 after
        // lrint rounding.
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lrint(value * 32767.0)));
    }
    return samples;
}

inline std::vector<int16_t> Constant(size_t frames, int channels, int16_t value)
{
    return std::vector<int16_t>(frames * channels, value);
}

// The energy of one frequency in a block of samples (Goertzel).
inline double Goertzel(const float* mono, size_t count, double frequency, int rate)
{
    // Frequency in radians per sample; e.g. 1000 Hz at 48000 Hz gives about 0.1309.
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        // Second-order Goertzel recursion; only the last two states are needed at the end.
        const double s = mono[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Magnitude of the bin from the final states. The max keeps rounding from giving a negative
    // root. Dividing by count/2 makes a sine of amplitude A at exactly the bin frequency read
    // about A.
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / (count / 2.0);
}

} // namespace wavfixture
