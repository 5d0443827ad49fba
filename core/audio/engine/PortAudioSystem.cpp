/*
 * Keeps one PortAudio set-up for the whole process. The first call to Ready, OutputDevices or
 * InputDevices initialises PortAudio under the mutex and lists the devices; later calls return the
 * cached lists without probing again. A failed initialisation is not retried and leaves both lists
 * empty.
 */
#include "PortAudioSystem.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <cstdarg>

namespace zsound::detail {

namespace {

// ALSA prints every device it fails to probe; the program's output is no place for that.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

PortAudioSystem& PortAudioSystem::Instance() {
  static PortAudioSystem system;
  return system;
}

void PortAudioSystem::Initialise() {
  // tried_ is set before Pa_Initialize, so a failure is remembered too.
  if (tried_) return;
  tried_ = true;
  // Installed before Pa_Initialize, whose device probing is what makes ALSA print.
  snd_lib_error_set_handler(&QuietAlsaError);
  ready_ = Pa_Initialize() == paNoError;
  if (!ready_) return;
  outputs_ = List(true);
  inputs_ = List(false);
}

bool PortAudioSystem::Ready() {
  std::lock_guard lock(mutex_);
  Initialise();
  return ready_;
}

std::vector<PortAudioSystem::Device> PortAudioSystem::List(bool output) {
  std::vector<Device> devices;
  const int count = Pa_GetDeviceCount();
  const int defaultIndex = output ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
  for (int i = 0; i < count; ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (!info || !info->name) continue;
    if ((output ? info->maxOutputChannels : info->maxInputChannels) < 1) continue;
    if (output) {
      PaStreamParameters parameters{};
      parameters.device = i;
      parameters.channelCount = 2;
      parameters.sampleFormat = paFloat32;
      parameters.suggestedLatency = info->defaultLowOutputLatency;
      // An output device is kept only if it accepts two-channel float32 at 44100 Hz.
      if (Pa_IsFormatSupported(nullptr, &parameters, 44100) != paFormatIsSupported) continue;
    }
    Device device{info->name, i, i == defaultIndex};
    // The default device is moved to the front: PortAudio indexes 0, 1 and 2 with 2 as default are
    // listed in the order 2, 0, 1.
    if (device.isDefault)
      devices.insert(devices.begin(), device);
    else
      devices.push_back(device);
  }
  return devices;
}

std::vector<PortAudioSystem::Device> PortAudioSystem::OutputDevices() {
  std::lock_guard lock(mutex_);
  Initialise();
  return outputs_;
}

std::vector<PortAudioSystem::Device> PortAudioSystem::InputDevices() {
  std::lock_guard lock(mutex_);
  Initialise();
  return inputs_;
}

}  // namespace zsound::detail
