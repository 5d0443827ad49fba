#include "zsound/PortAudioSystem.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>

namespace zsound::detail {

namespace {

// ALSA prints every device it fails to probe; the program's output is no place for that.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...)
{}

// Probing the sound systems prints a line for every one that is absent (JACK without a server, ALSA cards that are
// busy); none of it is an error of the program. Standard error is muted for the duration of the probe only.
class QuietStandardError {
public:
    QuietStandardError()
    {
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStandardError()
    {
        if (saved_ < 0)
            return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_ = -1;
};

} // namespace

PortAudioSystem& PortAudioSystem::Instance()
{
    static PortAudioSystem system;
    return system;
}

void PortAudioSystem::Initialise()
{
    if (tried_)
        return;
    tried_ = true;
    snd_lib_error_set_handler(&QuietAlsaError);
    // The program never starts a JACK server of its own; it uses one that runs.
    setenv("JACK_NO_START_SERVER", "1", 0);
    QuietStandardError quiet;
    ready_ = Pa_Initialize() == paNoError;
    if (!ready_)
        return;
    outputs_ = List(true);
    inputs_ = List(false);
}

bool PortAudioSystem::Ready()
{
    std::lock_guard lock(mutex_);
    Initialise();
    return ready_;
}

std::vector<PortAudioSystem::Device> PortAudioSystem::List(bool output)
{
    std::vector<Device> devices;
    const int count = Pa_GetDeviceCount();
    const int defaultIndex = output ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || !info->name)
            continue;
        if ((output ? info->maxOutputChannels : info->maxInputChannels) < 1)
            continue;
        if (output) {
            PaStreamParameters parameters{};
            parameters.device = i;
            parameters.channelCount = 2;
            parameters.sampleFormat = paFloat32;
            parameters.suggestedLatency = info->defaultLowOutputLatency;
            if (Pa_IsFormatSupported(nullptr, &parameters, 44100) != paFormatIsSupported)
                continue;
        }
        Device device{info->name, i, i == defaultIndex};
        if (device.isDefault)
            devices.insert(devices.begin(), device);
        else
            devices.push_back(device);
    }
    return devices;
}

std::vector<PortAudioSystem::Device> PortAudioSystem::OutputDevices()
{
    std::lock_guard lock(mutex_);
    Initialise();
    return outputs_;
}

std::vector<PortAudioSystem::Device> PortAudioSystem::InputDevices()
{
    std::lock_guard lock(mutex_);
    Initialise();
    return inputs_;
}

} // namespace zsound::detail
