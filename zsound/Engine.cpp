/*
 * Keeps the process-wide tables behind one mutex: open output devices, streams, the syncs, DSPs
 * and effects set on streams, pending network opens and recording devices. The mutex is released
 * before any device is closed, stream freed or program callback made. Devices are created and
 * opened outside the lock, then inserted only if no other thread claimed the index meanwhile.
 * Freeing a device cancels its pending opens, frees its streams and only then closes it. Sync
 * events come back from a device's dispatcher through Deliver, which checks that the sync is still
 * registered before calling the program.
 */
#include "zsound/Engine.h"

#include "zsound/AlsaRecordBackend.h"
#include "zsound/PortAudioOutput.h"
#include "zsound/PortAudioSystem.h"
#include "zsound/SilentOutput.h"

namespace zsound::detail {

namespace {
// Per thread, so each thread can select its own device; -1 means none was chosen on this thread.
thread_local int currentDevice = -1;
constexpr const char* kNoSoundName = "No sound";
// Passed to CancelOpens to mean every device.
constexpr int kEveryDevice = -2;

// The recording side of a machine without recording devices.
class NoRecordDevices : public RecordBackend {
public:
    std::vector<std::string> DeviceNames() override { return {}; }
    std::vector<RecordInputLine> Inputs(int) override { return {}; }
    bool SetInput(int, int, bool) override { return false; }
};
} // namespace

Engine& Engine::Instance()
{
    static Engine engine;
    return engine;
}

Engine::~Engine()
{
    // The table is swapped out under the lock and the devices are closed afterwards, since Close
    // waits on dispatcher threads whose callbacks take this lock in Deliver.
    std::map<int, std::shared_ptr<Device>> devices;
    {
        std::lock_guard lock(mutex_);
        devices.swap(devices_);
    }
    CancelOpens(kEveryDevice);
    for (auto& [index, device] : devices)
        device->Close(); // the mixers and dispatchers end before the streams go
}

void Engine::SetText(uint32_t option, const std::string& value)
{
    std::lock_guard lock(mutex_);
    (option == ConfigNetAgent ? agent_ : proxy_) = value;
}

std::string Engine::Text(uint32_t option)
{
    std::lock_guard lock(mutex_);
    return option == ConfigNetAgent ? agent_ : proxy_;
}

// ---- output devices ---------------------------------------------------------------------------------------------

std::vector<DeviceInfo> Engine::OutputDeviceList()
{
    DeviceInfo none;
    none.name = kNoSoundName;
    none.driver = "";
    std::vector<DeviceInfo> list;
    {
        std::lock_guard lock(mutex_);
        list = outputList_;
    }
    // A test drives device 0 only: it never asks the machine's sound systems (which may not even answer), and
    // listing the machine's cards would let a test that fills the device tables the ordinary way open them.
    if (testMode) {
        // In test mode the list holds only the silent entry at index 0.
        list.assign(1, none);
    } else if (list.empty()) {
        // Index 0 is the silent device, so each PortAudio device sits one place after its
        // enumeration position; its PortAudio index is kept as text in driver.
        list.push_back(none);
        for (const auto& device : PortAudioSystem::Instance().OutputDevices()) {
            DeviceInfo info;
            info.name = device.name;
            info.driver = std::to_string(device.index);
            info.isDefault = device.isDefault;
            list.push_back(info);
        }
        std::lock_guard lock(mutex_);
        // The enumeration ran without the lock. If another thread stored a list first, that one is
        // kept and returned, so every caller sees the same indices.
        if (outputList_.empty())
            outputList_ = list;
        list = outputList_;
    }
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < list.size(); ++i)
        list[i].initialised = devices_.count(static_cast<int>(i)) > 0;
    return list;
}

bool Engine::InitDevice(int index, uint32_t rate, int& error)
{
    // The silent device needs no look at the machine's sound system.
    const auto list = index == 0 ? std::vector<DeviceInfo>(1) : OutputDeviceList();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        error = ErrorDevice;
        return false;
    }
    // A rate outside 8000..192000 falls back to 44100; for example 4000 or 0 becomes 44100.
    if (rate < 8000 || rate > 192000)
        rate = 44100;
    {
        std::lock_guard lock(mutex_);
        // This early check avoids opening a device that would be rejected; the deciding check
        // comes after Open.
        if (devices_.count(index)) {
            error = ErrorAlready;
            return false;
        }
    }
    std::unique_ptr<OutputBackend> output;
    if (index == 0) {
        // In test mode device 0 gets no back end, which makes it test-driven through Advance.
        if (!testMode)
            output = std::make_unique<SilentOutput>();
    } else {
        // driver holds the PortAudio index as text, as set in OutputDeviceList.
        output = std::make_unique<PortAudioOutput>(std::stoi(list[index].driver));
    }
    // Period length in frames, from the period setting clamped to 5..100 ms: 44100 Hz and 10 ms
    // give 441 frames.
    const uint32_t periodFrames = rate * std::clamp<uint32_t>(periodMs, 5, 100) / 1000;
    auto device = std::make_shared<Device>(index, rate, periodFrames, std::move(output),
                                           [this](const SyncEvent& event) { Deliver(event); });
    // On failure Open has set error, and the device never enters the table.
    if (!device->Open(error))
        return false;
    std::lock_guard lock(mutex_);
    // Another thread may have initialised the same index while this one was opening; then the new
    // device is closed and discarded.
    if (devices_.count(index)) {
        device->Close();
        error = ErrorAlready;
        return false;
    }
    devices_[index] = std::move(device);
    lastInitialised_ = index;
    // The initialising thread also makes this its current device.
    currentDevice = index;
    return true;
}

std::shared_ptr<Device> Engine::OpenDevice(int index)
{
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(index);
    return it == devices_.end() ? nullptr : it->second;
}

void Engine::FreeStreamsOf(int device)
{
    // Handles are collected under the lock and freed afterwards, because FreeStream takes the lock
    // itself.
    std::vector<Handle> handles;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [handle, stream] : streams_)
            if (stream->Device() == device)
                handles.push_back(handle);
    }
    for (Handle handle : handles)
        FreeStream(handle);
}

bool Engine::FreeDevice(int index)
{
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(mutex_);
        const auto it = devices_.find(index);
        if (it == devices_.end())
            return false;
        device = std::move(it->second);
        devices_.erase(it);
        if (lastInitialised_ == index)
            lastInitialised_ = devices_.empty() ? -1 : devices_.rbegin()->first;
    }
    // Pending opens are cancelled first so they stop waiting on the network. Then the device's
    // streams are freed, and the device is closed with no stream left in its list.
    CancelOpens(index);
    FreeStreamsOf(index);
    device->Close();
    return true;
}

std::shared_ptr<std::atomic<bool>> Engine::BeginOpen(int device, std::shared_ptr<std::atomic<bool>> flag)
{
    if (!flag)
        flag = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    // Entries whose flag nobody holds any more are pruned here, so the list does not grow with
    // finished opens.
    std::erase_if(opens_, [](const auto& entry) { return entry.second.expired(); });
    opens_.emplace_back(device, flag);
    return flag;
}

void Engine::CancelOpens(int device)
{
    std::lock_guard lock(mutex_);
    for (const auto& [forDevice, weak] : opens_)
        if (device == kEveryDevice || forDevice == device)
            if (auto flag = weak.lock())
                *flag = true;
}

int Engine::CurrentDevice()
{
    std::lock_guard lock(mutex_);
    // A thread's own choice counts only while that device is open; otherwise the last one
    // initialised answers.
    if (currentDevice >= 0 && devices_.count(currentDevice))
        return currentDevice;
    return lastInitialised_;
}

void Engine::SetCurrentDevice(int index)
{
    // Not checked against the open devices; CurrentDevice checks on each read.
    currentDevice = index;
}

// ---- streams and objects ----------------------------------------------------------------------------------------

void Engine::AddStream(const std::shared_ptr<Stream>& stream)
{
    std::lock_guard lock(mutex_);
    streams_[stream->GetHandle()] = stream;
}

std::shared_ptr<Stream> Engine::FindStream(Handle handle)
{
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(handle);
    return it == streams_.end() ? nullptr : it->second;
}

bool Engine::FreeStream(Handle handle)
{
    std::shared_ptr<Stream> stream;
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(mutex_);
        const auto it = streams_.find(handle);
        if (it == streams_.end())
            return false;
        stream = std::move(it->second);
        streams_.erase(it);
        // The stream's syncs, DSPs and effects go with it, so removing them later by their handles
        // returns false.
        std::erase_if(objects_, [&](const auto& entry) { return entry.second.stream == handle; });
        const auto found = devices_.find(stream->Device());
        if (found != devices_.end())
            device = found->second;
    }
    // Marked before it leaves the device's list; the feeder drops a stream marked freed on its
    // next round.
    stream->MarkFreed();
    if (device)
        device->RemoveStream(handle);
    return true;
}

void Engine::AddObject(Handle object, Handle stream, Kind kind, std::shared_ptr<Effect> effect)
{
    std::lock_guard lock(mutex_);
    objects_[object] = Object{stream, kind, std::move(effect)};
}

bool Engine::RemoveObject(Handle object, Handle stream, Kind kind)
{
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(object);
    // The object must belong to the given stream and be of the given kind; a handle of another
    // kind or stream is left in place.
    if (it == objects_.end() || it->second.stream != stream || it->second.kind != kind)
        return false;
    objects_.erase(it);
    return true;
}

bool Engine::ObjectAlive(Handle object, Kind kind)
{
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(object);
    return it != objects_.end() && it->second.kind == kind;
}

std::shared_ptr<Effect> Engine::FindEffect(Handle fx, Handle* stream)
{
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(fx);
    if (it == objects_.end() || it->second.kind != Kind::Fx)
        return nullptr;
    *stream = it->second.stream;
    return it->second.effect;
}

void Engine::Deliver(const SyncEvent& event)
{
    // A request from the device to free a stream is carried out here, on the dispatcher thread
    // rather than the mixer.
    if (event.freeStream) {
        FreeStream(event.channel);
        return;
    }
    // A sync removed after it fired is dropped.
    if (!ObjectAlive(event.sync, Kind::Sync))
        return;
    if (event.proc) {
        // Text is passed as the address of the event's string, valid only during the callback;
        // empty text gives 0.
        const uintptr_t data = event.text.empty() ? 0 : reinterpret_cast<uintptr_t>(event.text.c_str());
        event.proc(event.sync, event.channel, data, event.user);
    }
    // A one-shot sync is removed after its callback, so it fires no more.
    if (event.once) {
        std::lock_guard lock(mutex_);
        objects_.erase(event.sync);
    }
}

// ---- recording --------------------------------------------------------------------------------------------------

std::shared_ptr<RecordBackend> Engine::Recorder()
{
    std::lock_guard lock(mutex_);
    // Tests never reach the machine's recording devices and their mixer
    // switches: in test mode a recorder with no devices stands in unless the
    // test sets one.
    if (!recorder_ && testMode)
        recorder_ = std::make_shared<NoRecordDevices>();
    // Outside test mode, the ALSA recording back end is made on first use and kept.
    if (!recorder_)
        recorder_ = std::make_shared<AlsaRecordBackend>();
    return recorder_;
}

void Engine::SetRecorder(std::shared_ptr<RecordBackend> backend)
{
    std::lock_guard lock(mutex_);
    recorder_ = std::move(backend);
    // Inputs read from the old back end no longer apply, so every recording device counts as
    // freed.
    recordInputs_.clear();
    recordDevice_ = -1;
}

std::vector<std::string> Engine::RecordDeviceNames()
{
    return Recorder()->DeviceNames();
}

bool Engine::RecordInit(int device, int& error)
{
    auto recorder = Recorder();
    const auto names = recorder->DeviceNames();
    if (device < 0 || device >= static_cast<int>(names.size())) {
        error = ErrorDevice;
        return false;
    }
    // Inputs are read before taking the lock, as the back end may query the hardware.
    auto inputs = recorder->Inputs(device);
    std::lock_guard lock(mutex_);
    // For a device already initialised the call fails with ErrorAlready, and its stored inputs are
    // kept.
    if (recordInputs_.count(device)) {
        error = ErrorAlready;
        return false;
    }
    recordInputs_[device] = std::move(inputs);
    recordDevice_ = device;
    return true;
}

bool Engine::RecordSetDevice(int device)
{
    std::lock_guard lock(mutex_);
    if (!recordInputs_.count(device))
        return false;
    recordDevice_ = device;
    return true;
}

int Engine::RecordDevice()
{
    std::lock_guard lock(mutex_);
    return recordDevice_;
}

const char* Engine::RecordInputName(int input)
{
    std::lock_guard lock(mutex_);
    const auto it = recordInputs_.find(recordDevice_);
    if (it == recordInputs_.end() || input < 0 || input >= static_cast<int>(it->second.size()))
        return nullptr;
    // The pointer stays valid until that device's inputs are erased or the back end is replaced.
    return it->second[static_cast<size_t>(input)].name.c_str();
}

bool Engine::RecordFree()
{
    std::lock_guard lock(mutex_);
    if (!recordInputs_.count(recordDevice_))
        return false;
    recordInputs_.erase(recordDevice_);
    // The lowest remaining initialised device becomes current, or -1 when none is left.
    recordDevice_ = recordInputs_.empty() ? -1 : recordInputs_.begin()->first;
    return true;
}

} // namespace zsound::detail
