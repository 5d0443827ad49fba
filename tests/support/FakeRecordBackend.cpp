/*
 * Every call takes the lock, so the back end can be read and switched from more than one thread; a
 * device or input index out of range gives an empty answer or false.
 */
#include "tests/support/FakeRecordBackend.h"

std::vector<std::string> FakeRecordBackend::DeviceNames()
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& device : devices_)
        names.push_back(device.name);
    return names;
}

std::vector<zsound::RecordInputLine> FakeRecordBackend::Inputs(int device)
{
    std::lock_guard lock(mutex_);
    if (device < 0 || device >= static_cast<int>(devices_.size()))
        return {};
    return devices_[static_cast<size_t>(device)].inputs;
}

bool FakeRecordBackend::SetInput(int device, int input, bool on)
{
    std::lock_guard lock(mutex_);
    if (device < 0 || device >= static_cast<int>(devices_.size()))
        return false;
    auto& inputs = devices_[static_cast<size_t>(device)].inputs;
    if (input < 0 || input >= static_cast<int>(inputs.size()))
        return false;
    // Only this flag changes; the input list itself stays as built.
    inputs[static_cast<size_t>(input)].on = on;
    return true;
}
