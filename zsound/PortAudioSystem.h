#pragma once

#include "zsound/Internal.h"

#include <mutex>
#include <string>
#include <vector>

namespace zsound::detail {

// PortAudio, started once on first use, and its device lists in the engine's numbering.
//
// PortAudio starts every sound system it knows (ALSA, OSS, JACK) in one call, which cannot be cancelled. It runs
// on a thread of its own and is waited for a bounded time (SoundSystemAnswers.h); a start that has not returned by
// then leaves PortAudio unused for the run, with no devices. ZELMAR_SOUND_DEVICES=none in the environment leaves
// it out altogether: no sound system of the machine is asked, and only "No sound" exists.
class PortAudioSystem {
public:
    struct Device {
        std::string name;
        int index = -1; // PortAudio's device index
        bool isDefault = false;
    };

    static PortAudioSystem& Instance();
    bool Ready();
    // Output devices that can play 44.1 kHz float stereo, the default device first.
    std::vector<Device> OutputDevices();
    // Input devices, the default device first.
    std::vector<Device> InputDevices();

private:
    PortAudioSystem() = default;
    void Initialise();

    std::mutex mutex_; // held by the caller that waits for the start, never by the start's thread
    bool tried_ = false;
    bool ready_ = false;
    std::vector<Device> outputs_;
    std::vector<Device> inputs_;
};

} // namespace zsound::detail
