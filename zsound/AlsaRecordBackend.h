#pragma once

#include "zsound/Internal.h"

#include "zsound/zsoundTesting.h"

namespace zsound::detail {

// The machine's recording devices (PortAudio's input devices) and their inputs: the capture switches of the ALSA
// mixer of each device's card.
class AlsaRecordBackend : public RecordBackend {
public:
    std::vector<std::string> DeviceNames() override;
    std::vector<RecordInputLine> Inputs(int device) override;
    bool SetInput(int device, int input, bool on) override;

    // The ALSA card of a PortAudio device name such as "HDA Intel: ALC892 Analog (hw:0,0)"; -1 when none.
    static int CardOf(const std::string& deviceName);
    // The input type of a mixer element by its name (microphone, line, CD, ...).
    static uint32_t TypeOf(const std::string& elementName);
};

} // namespace zsound::detail
