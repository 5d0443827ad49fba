// Set-up, devices, recording inputs and the test hooks of the public interface.
#include <map>
#include <mutex>

#include "zsound/Engine.h"
#include "zsound/LastError.h"
#include "zsound/SoundSystemAnswers.h"
#include "zsound/zsoundTesting.h"

namespace zsound {

using detail::Engine;
using detail::Fail;
using detail::Succeed;

namespace {

// Guards configValues; SetConfig also copies two options into the engine while holding it.
std::mutex configMutex;
// Known numeric options with their starting values. An option missing here is rejected by
// SetConfig and GetConfig, so a new option must be added to this map.
std::map<uint32_t, uint32_t> configValues = {{ConfigBuffer, 1000}, {ConfigUpdatePeriod, 10}, {ConfigCurveVolume, 0},
                                             {ConfigFloatDsp, 1},  {ConfigNetBuffer, 5000},  {ConfigNetPrebuffer, 75},
                                             {ConfigNetPassive, 1}};

// The current device if one is chosen and OpenDevice yields it; null otherwise.
std::shared_ptr<detail::Device> CurrentOpenDevice()
{
    Engine& engine = Engine::Instance();
    const int index = engine.CurrentDevice();
    return index < 0 ? nullptr : engine.OpenDevice(index);
}

} // namespace

uint32_t GetVersion()
{
    return Succeed(LibraryVersion);
}

bool SetConfig(uint32_t option, uint32_t value)
{
    std::lock_guard lock(configMutex);
    if (!configValues.count(option))
        return Fail(ErrorIllegalType, false);
    // Any value is stored unchecked.
    configValues[option] = value;
    // Buffer length and update period are copied into the engine, where RegisterStream reads
    // bufferMs to size a stream's ring. The other options live only in this map.
    if (option == ConfigBuffer)
        Engine::Instance().bufferMs = value;
    if (option == ConfigUpdatePeriod)
        Engine::Instance().periodMs = value;
    return Succeed(true);
}

uint32_t GetConfig(uint32_t option)
{
    std::lock_guard lock(configMutex);
    const auto it = configValues.find(option);
    // UINT32_MAX is the failure value for an unknown option.
    if (it == configValues.end())
        return Fail(ErrorIllegalType, UINT32_MAX);
    return Succeed(it->second);
}

bool SetConfigText(uint32_t option, const char* value)
{
    // Only the agent and proxy texts are kept. A null value stores an empty text, which
    // StreamCreateURL treats as no agent.
    if (option != ConfigNetAgent && option != ConfigNetProxy)
        return Fail(ErrorIllegalType, false);
    Engine::Instance().SetText(option, value ? value : "");
    return Succeed(true);
}

Handle PluginLoad(const char* file, uint32_t)
{
    // Nothing is loaded: any non-empty name gets a fresh handle, and PluginFree accepts any
    // handle.
    if (!file || !*file)
        return Fail(ErrorFileOpen, Handle{0});
    return Succeed(Engine::Instance().NextHandle());
}

bool PluginFree(Handle)
{
    return Succeed(true);
}

int ErrorGetCode()
{
    // Reads the last error without setting it.
    return detail::LastError();
}

// ---- output devices ---------------------------------------------------------------------------------------------

bool GetDeviceInfo(int device, DeviceInfo* info)
{
    // Info comes from the engine's output list by index; a null info only checks the index.
    const auto list = Engine::Instance().OutputDeviceList();
    if (device < 0 || device >= static_cast<int>(list.size()))
        return Fail(ErrorDevice, false);
    if (info)
        *info = list[static_cast<size_t>(device)];
    return Succeed(true);
}

std::vector<std::string> UnansweredSoundSystems()
{
    return Succeed(detail::UnansweredSystems());
}

bool Init(int device, uint32_t frequency, uint32_t, void*)
{
    int error = 0;
    if (!Engine::Instance().InitDevice(device, frequency, error))
        return Fail(error, false);
    return Succeed(true);
}

bool SetDevice(int device)
{
    Engine& engine = Engine::Instance();
    // Device 0 passes even when the list is empty; any other index must lie in the list.
    if (device < 0 || (device > 0 && device >= static_cast<int>(engine.OutputDeviceList().size())))
        return Fail(ErrorDevice, false);
    if (!engine.OpenDevice(device))
        return Fail(ErrorInit, false);
    engine.SetCurrentDevice(device);
    return Succeed(true);
}

int GetDevice()
{
    const int device = Engine::Instance().CurrentDevice();
    if (device < 0)
        return Fail(ErrorInit, -1);
    return Succeed(device);
}

bool Start()
{
    auto device = CurrentOpenDevice();
    if (!device)
        return Fail(ErrorInit, false);
    // Pauses or resumes the whole current device; each stream keeps its own play state.
    device->SetPaused(false);
    return Succeed(true);
}

bool Stop()
{
    auto device = CurrentOpenDevice();
    if (!device)
        return Fail(ErrorInit, false);
    device->SetPaused(true);
    return Succeed(true);
}

bool Free()
{
    Engine& engine = Engine::Instance();
    const int device = engine.CurrentDevice();
    // Frees only the current device; with none chosen the call fails with ErrorInit.
    if (device < 0 || !engine.FreeDevice(device))
        return Fail(ErrorInit, false);
    return Succeed(true);
}

// ---- recording --------------------------------------------------------------------------------------------------

bool RecordGetDeviceInfo(int device, DeviceInfo* info)
{
    const auto names = Engine::Instance().RecordDeviceNames();
    if (device < 0 || device >= static_cast<int>(names.size()))
        return Fail(ErrorDevice, false);
    if (info) {
        *info = DeviceInfo{};
        info->name = names[static_cast<size_t>(device)];
        info->isDefault = device == 0;
        info->initialised = Engine::Instance().RecordDevice() == device;
    }
    return Succeed(true);
}

bool RecordInit(int device)
{
    int error = 0;
    if (!Engine::Instance().RecordInit(device, error))
        return Fail(error, false);
    return Succeed(true);
}

bool RecordSetDevice(int device)
{
    Engine& engine = Engine::Instance();
    if (device < 0 || device >= static_cast<int>(engine.RecordDeviceNames().size()))
        return Fail(ErrorDevice, false);
    if (!engine.RecordSetDevice(device))
        return Fail(ErrorInit, false);
    return Succeed(true);
}

int RecordGetDevice()
{
    const int device = Engine::Instance().RecordDevice();
    if (device < 0)
        return Fail(ErrorInit, -1);
    return Succeed(device);
}

const char* RecordGetInputName(int input)
{
    Engine& engine = Engine::Instance();
    if (engine.RecordDevice() < 0)
        return Fail(ErrorInit, static_cast<const char*>(nullptr));
    const char* name = engine.RecordInputName(input);
    if (!name)
        return Fail(ErrorIllegalParam, name);
    return Succeed(name);
}

uint32_t RecordGetInput(int input, float* volume)
{
    Engine& engine = Engine::Instance();
    const int device = engine.RecordDevice();
    if (device < 0)
        return Fail(ErrorInit, InputError);
    // Inputs are read from the backend on every call, so an index refers to its current list.
    const auto inputs = engine.Recorder()->Inputs(device);
    if (input < 0 || input >= static_cast<int>(inputs.size()))
        return Fail(ErrorIllegalParam, InputError);
    const RecordInputLine& line = inputs[static_cast<size_t>(input)];
    // Volume is always reported as 1 and is not read from the mixer.
    if (volume)
        *volume = 1.0f;
    // The type bits, with InputOff added when the switch is off; e.g. an off line input returns
    // InputTypeLine | InputOff.
    return Succeed(line.type | (line.on ? 0u : InputOff));
}

bool RecordSetInput(int input, uint32_t flags, float)
{
    Engine& engine = Engine::Instance();
    const int device = engine.RecordDevice();
    if (device < 0)
        return Fail(ErrorInit, false);
    const auto inputs = engine.Recorder()->Inputs(device);
    if (input < 0 || input >= static_cast<int>(inputs.size()))
        return Fail(ErrorIllegalParam, false);
    // Only the on and off bits act, and with both set InputOn wins. With neither set the call
    // succeeds without touching the mixer. The volume argument is ignored.
    if ((flags & InputOn) || (flags & InputOff)) {
        if (!engine.Recorder()->SetInput(device, input, (flags & InputOn) != 0))
            return Fail(ErrorDriver, false);
    }
    return Succeed(true);
}

bool RecordFree()
{
    if (!Engine::Instance().RecordFree())
        return Fail(ErrorInit, false);
    return Succeed(true);
}

// ---- test hooks -------------------------------------------------------------------------------------------------

namespace testing {

bool SetTestMode(bool on)
{
    Engine& engine = Engine::Instance();
    // Test mode can change only while device 0 is not open.
    if (engine.OpenDevice(0))
        return Fail(ErrorAlready, false);
    engine.testMode = on;
    return Succeed(true);
}

bool IsTestMode()
{
    return Engine::Instance().testMode;
}

uint32_t Advance(uint32_t frames)
{
    auto device = Engine::Instance().OpenDevice(0);
    // Frames are mixed by hand only on a test-driven device 0.
    if (!device || !device->IsTestDriven())
        return Fail(ErrorInit, 0u);
    return Succeed(device->Advance(frames));
}

void SetMixOnPlay(uint32_t frames)
{
    // ChannelPlay reads this: a nonzero value mixes that many frames at once after each play on a
    // test-driven device.
    Engine::Instance().mixOnPlay = frames;
}

void SetOutputTap(int device, OutputTap tap, void* user)
{
    auto open = Engine::Instance().OpenDevice(device);
    if (!open) {
        // There is no return value here, so the result is given through the last error only.
        detail::SetLastError(ErrorInit);
        return;
    }
    open->SetTap(tap, user);
    detail::SetLastError(0);
}

void SetRecordBackend(std::shared_ptr<RecordBackend> backend)
{
    // Replaces the backend every recording call uses.
    Engine::Instance().SetRecorder(std::move(backend));
}

uint64_t MixedFrames(int device)
{
    auto open = Engine::Instance().OpenDevice(device);
    // An unknown device gives 0, and the last error is left as it was.
    return open ? open->MixedFrames() : 0;
}

uint64_t UnderrunFrames(int device)
{
    auto open = Engine::Instance().OpenDevice(device);
    return open ? open->UnderrunFrames() : 0;
}

size_t MetadataBytesKept(Handle stream)
{
    auto found = Engine::Instance().FindStream(stream);
    // An unknown stream gives 0.
    return found ? found->MetadataBytesKept() : 0;
}

} // namespace testing

} // namespace zsound
