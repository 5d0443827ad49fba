#pragma once

#include "zsound/Internal.h"

#include <mutex>
#include <string>
#include <vector>

namespace zsound::detail {

// PortAudio, initialised once on first use, and its device lists in the engine's numbering.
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
    std::vector<Device> List(bool output);

    std::mutex mutex_;
    bool tried_ = false;
    bool ready_ = false;
    std::vector<Device> outputs_;
    std::vector<Device> inputs_;
};

} // namespace zsound::detail
