#pragma once

#include <mutex>

#include "zsound/zsoundTesting.h"

// An in-memory recording back end for tests: devices with their inputs, whose switches only change here.
class FakeRecordBackend : public zsound::RecordBackend {
public:
    struct FakeDevice {
        std::string name;
        std::vector<zsound::RecordInputLine> inputs;
    };
    explicit FakeRecordBackend(std::vector<FakeDevice> devices) : devices_(std::move(devices)) {}

    std::vector<std::string> DeviceNames() override;
    std::vector<zsound::RecordInputLine> Inputs(int device) override;
    bool SetInput(int device, int input, bool on) override;

private:
    std::mutex mutex_;
    std::vector<FakeDevice> devices_;
};
