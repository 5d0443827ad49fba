#pragma once

// Shared by the audio engine tests: the test-driven silent device, a capture of
// everything it mixes, and measurements on the captured samples.

#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/uxBass.h"
#include "core/uOptions.h"
#include "zsound/zsoundTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace audiotest {

constexpr int Rate = 44100;
constexpr std::uint32_t Period = 441; // 10 ms

// Everything device 0 mixed, interleaved stereo.
inline std::vector<float>& Mixed()
{
    static std::vector<float> samples;
    return samples;
}

inline void Capture(int, const float* samples, std::uint32_t frames, void*)
{
    Mixed().insert(Mixed().end(), samples, samples + frames * 2);
}

// Opens device 0 in test mode once per test program and makes it the output
// device of every player slot.
inline void OpenTestDevice()
{
    static const bool opened = [] {
        zsound::testing::SetTestMode(true);
        if (!BassInit(NoSoundDevice, nullptr))
            return false;
        zsound::testing::SetOutputTap(NoSoundDevice, Capture, nullptr);
        return true;
    }();
    (void)opened;
    TDevice& device = OutputDevices[NoSoundDevice];
    BassGetDeviceInfo(NoSoundDevice, device.Name);
    device.Status = DeviceStatusOutput;
    for (int slot = FirstSlot; slot <= LastSlot; ++slot)
        Channels[slot].DeviceName = device.Name;
}

// The channels' slots without streams, at their first entry, as a new program has them.
inline void ClearChannelSlots()
{
    for (int slot = 1; slot <= ChannelCount; ++slot) {
        Channels[slot].StreamA = 0;
        Channels[slot].StreamB = 0;
        Channels[slot].ItemIndex = 0;
    }
}

// Waits until the condition holds, handling the main thread's events meanwhile; false after the bound (generous,
// for loaded machines). For what threads of the program do on their own time (network, encoders).
template <typename Condition>
bool WaitFor(Condition condition, int boundMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

inline std::size_t MixedFrames()
{
    return Mixed().size() / 2;
}

// Mixes period by period and hands the messages the sync callbacks posted to
// their receivers after each period, as the main thread would.
inline void RunFor(double seconds)
{
    const auto periods = static_cast<int>(std::lround(seconds * Rate / Period));
    for (int i = 0; i < periods; ++i) {
        zsound::testing::Advance(Period);
        QCoreApplication::sendPostedEvents();
    }
}

// Amplitude of one frequency in the left channel of the mix from frame `first` over `count` frames (Goertzel).
inline double Amplitude(double frequency, std::size_t first, std::size_t count)
{
    const std::vector<float>& mix = Mixed();
    if ((first + count) * 2 > mix.size())
        return 0.0;
    const double w = 2.0 * std::numbers::pi * frequency / Rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        const double s0 = mix[i * 2] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

inline double AmplitudeAt(double frequency, double seconds)
{
    return Amplitude(frequency, static_cast<std::size_t>(seconds * Rate), Period * 4);
}

// The first 10 ms window from which the frequency is present at `level` or more.
inline std::ptrdiff_t FirstFrameWith(double frequency, double level)
{
    for (std::size_t first = 0; (first + Period) * 2 <= Mixed().size(); first += Period / 3) {
        if (Amplitude(frequency, first, Period) >= level)
            return static_cast<std::ptrdiff_t>(first);
    }
    return -1;
}

// A 16-bit PCM WAV file written byte by byte, for samples no tool would make.
inline bool WriteWav16(const QString& path, const std::vector<std::int16_t>& interleaved, int channels, int rate = Rate)
{
    QByteArray bytes;
    auto put32 = [&bytes](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    };
    auto put16 = [&bytes](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    };
    const auto dataBytes = static_cast<quint32>(interleaved.size() * 2);
    bytes.append("RIFF");
    put32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(static_cast<quint16>(channels));
    put32(static_cast<quint32>(rate));
    put32(static_cast<quint32>(rate * channels * 2));
    put16(static_cast<quint16>(channels * 2));
    put16(16);
    bytes.append("data");
    put32(dataBytes);
    for (std::int16_t sample : interleaved)
        put16(static_cast<quint16>(sample));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace audiotest
