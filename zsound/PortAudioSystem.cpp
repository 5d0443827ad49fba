#include "zsound/PortAudioSystem.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "zsound/JackOpenBound.h"
#include "zsound/SoundSystemAnswers.h"
#include "zsound/ThreadName.h"

namespace zsound::detail {

namespace {

constexpr const char* kPortAudioName = "PortAudio (ALSA, OSS)";

// ALSA prints every device it fails to probe; the program's output is no place for that.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...)
{}

// Probing the sound systems prints a line for every one that is absent (JACK without a server, ALSA cards that are
// busy); none of it is an error of the program. Standard error is muted while the caller waits for the probe,
// and given back when it stops waiting, even if the probe itself never returns.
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

bool MachineSoundSystemsLeftOut()
{
    const char* setting = std::getenv("ZELMAR_SOUND_DEVICES");
    return setting && std::strcmp(setting, "none") == 0;
}

std::vector<PortAudioSystem::Device> List(bool output)
{
    std::vector<PortAudioSystem::Device> devices;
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
        PortAudioSystem::Device device{info->name, i, i == defaultIndex};
        if (device.isDefault)
            devices.insert(devices.begin(), device);
        else
            devices.push_back(device);
    }
    return devices;
}

// What PortAudio's start found, shared by the caller and the start's thread; whichever lets go last frees it, so
// a start that returns after the caller stopped waiting writes into memory that is still there.
struct Answer {
    std::mutex mutex;
    std::condition_variable given;
    bool done = false;
    bool ready = false;
    std::vector<PortAudioSystem::Device> outputs;
    std::vector<PortAudioSystem::Device> inputs;
};

void StartPortAudio(const std::shared_ptr<Answer>& answer)
{
    NameThisThread("zs-sound-probe");
    const bool ready = Pa_Initialize() == paNoError;
    auto outputs = ready ? List(true) : std::vector<PortAudioSystem::Device>{};
    auto inputs = ready ? List(false) : std::vector<PortAudioSystem::Device>{};
    std::lock_guard lock(answer->mutex);
    answer->ready = ready;
    answer->outputs = std::move(outputs);
    answer->inputs = std::move(inputs);
    answer->done = true;
    answer->given.notify_all();
}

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
    if (MachineSoundSystemsLeftOut())
        return;
    snd_lib_error_set_handler(&QuietAlsaError);
    PrepareJackOpen();
    auto answer = std::make_shared<Answer>();
    bool answered = false;
    {
        QuietStandardError quiet;
        try {
            std::thread([answer] { StartPortAudio(answer); }).detach();
        } catch (const std::system_error&) {
            return; // no thread to spare: no devices but "No sound"
        }
        std::unique_lock lock(answer->mutex);
        answered = answer->given.wait_for(lock, kSoundSystemsAnswerBound, [&] { return answer->done; });
    }
    if (answered) {
        std::lock_guard lock(answer->mutex);
        ready_ = answer->ready;
        outputs_ = answer->outputs;
        inputs_ = answer->inputs;
    } else {
        NoteUnanswered(kPortAudioName, kSoundSystemsAnswerBound);
    }
    DiagnoseUnanswered();
}

bool PortAudioSystem::Ready()
{
    std::lock_guard lock(mutex_);
    Initialise();
    return ready_;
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
