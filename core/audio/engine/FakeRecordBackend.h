#pragma once

#include <mutex>

#include "core/audio/engine/SoundLibrary.h"

namespace zsound {

// An in-memory recording back end for tests: devices with their inputs, whose switches only change here.
class FakeRecordBackend : public RecordBackend {
public:
    struct FakeDevice {
        std::string name;
        std::vector<RecordInputLine> inputs;
    };
    explicit FakeRecordBackend(std::vector<FakeDevice> devices) : devices_(std::move(devices)) {}

    std::vector<std::string> DeviceNames() override;
    std::vector<RecordInputLine> Inputs(int device) override;
    bool SetInput(int device, int input, bool on) override;

private:
    std::mutex mutex_;
    std::vector<FakeDevice> devices_;
};

} // namespace zsound
