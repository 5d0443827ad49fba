#include "zsound/PortAudioOutput.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "zsound/Diagnostics.h"
#include "zsound/PortAudioSystem.h"
#include "zsound/zsound.h"

namespace zsound::detail {

PortAudioOutput::~PortAudioOutput()
{
    Close();
}

bool PortAudioOutput::Open(uint32_t rate, uint32_t periodFrames, int& error)
{
    if (!PortAudioSystem::Instance().Ready()) {
        error = ErrorDriver;
        return false;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index_);
    if (!info) {
        error = ErrorDevice;
        return false;
    }
    PaStreamParameters parameters{};
    parameters.device = index_;
    parameters.channelCount = 2;
    parameters.sampleFormat = paFloat32;
    // A few periods of latency: enough to ride out scheduling hiccups, short enough for prompt slides and starts.
    parameters.suggestedLatency = std::max(info->defaultLowOutputLatency, 4.0 * periodFrames / rate);
    PaStream* stream = nullptr;
    PaError result = Pa_OpenStream(&stream, nullptr, &parameters, rate, periodFrames, paClipOff, nullptr, nullptr);
    if (result != paNoError) {
        Diagnose(std::string("cannot open output device ") + info->name + ": " + Pa_GetErrorText(result));
        error = result == paInvalidSampleRate ? ErrorFormat : ErrorDriver;
        return false;
    }
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        error = ErrorDriver;
        return false;
    }
    stream_ = stream;
    rate_ = rate;
    // Whatever the device buffers beyond the period being written, less a period to spare.
    const PaStreamInfo* opened = Pa_GetStreamInfo(stream);
    const double latency = opened ? opened->outputLatency : parameters.suggestedLatency;
    slack_ = std::max(0.0, latency - 2.0 * periodFrames / rate);
    error = 0;
    return true;
}

void PortAudioOutput::Write(const float* stereo, uint32_t frames)
{
    const PaError result = stream_ ? Pa_WriteStream(static_cast<PaStream*>(stream_), stereo, frames) : paNotInitialized;
    // An underflow has already been heard; the next period carries on.
    if (result == paNoError || result == paOutputUnderflowed)
        return;
    // The device is gone (a USB card pulled out): keep the mixer on the clock so the lists keep their time instead of
    // racing through the songs.
    std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(frames) / rate_));
}

void PortAudioOutput::Close()
{
    if (!stream_)
        return;
    Pa_StopStream(static_cast<PaStream*>(stream_));
    Pa_CloseStream(static_cast<PaStream*>(stream_));
    stream_ = nullptr;
}

} // namespace zsound::detail
