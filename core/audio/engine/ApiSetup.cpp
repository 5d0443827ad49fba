// Set-up, devices, recording inputs and the test hooks of the public interface.
#include <map>
#include <mutex>

#include "core/audio/engine/LastError.h"
#include "core/audio/engine/Library.h"
#include "core/audio/engine/SoundLibrary.h"

namespace zsound {

using detail::Fail;
using detail::Library;
using detail::Succeed;

namespace {

// Guards configValues; SetConfig and GetConfig take it, SetConfigText does not, because its two
// text options are never stored in this map.
std::mutex configMutex;
// The keys are the only options SetConfig and GetConfig accept, and any other option fails with
// ErrorIllegalType. These values are what GetConfig returns before any SetConfig. Only
// ConfigBuffer and ConfigUpdatePeriod are also passed on to the library; the others are just
// stored and read back.
std::map<uint32_t, uint32_t> configValues = {{ConfigBuffer, 1000}, {ConfigUpdatePeriod, 10}, {ConfigCurveVolume, 0},
                                             {ConfigFloatDsp, 1},  {ConfigNetBuffer, 5000},  {ConfigNetPrebuffer, 75},
                                             {ConfigNetPassive, 1}};

// Null both when no device is current (index below 0) and when OpenDevice gives nothing for the
// current index, so Start and Stop handle both cases as ErrorInit.
std::shared_ptr<detail::Device> CurrentOpenDevice()
{
    Library& library = Library::Instance();
    const int index = library.CurrentDevice();
    return index < 0 ? nullptr : library.OpenDevice(index);
}

} // namespace

uint32_t GetVersion()
{
    return Succeed(LibraryVersion);
}

// Accepts any value without a range check and stores it under the lock. A buffer or period value
// also goes straight to Library: SetConfig(ConfigBuffer, 500) stores 500 and sets bufferMs to 500.
bool SetConfig(uint32_t option, uint32_t value)
{
    std::lock_guard lock(configMutex);
    if (!configValues.count(option))
        return Fail(ErrorIllegalType, false);
    configValues[option] = value;
    if (option == ConfigBuffer)
        Library::Instance().bufferMs = value;
    if (option == ConfigUpdatePeriod)
        Library::Instance().periodMs = value;
    return Succeed(true);
}

// An unknown option yields UINT32_MAX. SetConfig puts no bound on values, so a stored UINT32_MAX
// looks the same to the caller.
uint32_t GetConfig(uint32_t option)
{
    std::lock_guard lock(configMutex);
    const auto it = configValues.find(option);
    if (it == configValues.end())
        return Fail(ErrorIllegalType, UINT32_MAX);
    return Succeed(it->second);
}

// Null is passed on as an empty string. These options are not keys of configValues, so GetConfig
// on them fails with ErrorIllegalType.
bool SetConfigText(uint32_t option, const char* value)
{
    if (option != ConfigNetAgent && option != ConfigNetProxy)
        return Fail(ErrorIllegalType, false);
    Library::Instance().SetText(option, value ? value : "");
    return Succeed(true);
}

// Loads nothing. Any non-empty name gets a fresh handle from NextHandle and the flags are ignored;
// a null or empty name fails with ErrorFileOpen and handle 0.
Handle PluginLoad(const char* file, uint32_t)
{
    if (!file || !*file)
        return Fail(ErrorFileOpen, Handle{0});
    return Succeed(Library::Instance().NextHandle());
}

// Succeeds for every handle, 0 included.
bool PluginFree(Handle)
{
    return Succeed(true);
}

int ErrorGetCode()
{
    return detail::LastError();
}

// ---- output devices ---------------------------------------------------------------------------------------------

bool GetDeviceInfo(int device, DeviceInfo* info)
{
    // The list is fetched afresh on each call. A null info only tests whether the index is valid.
    const auto list = Library::Instance().OutputDeviceList();
    if (device < 0 || device >= static_cast<int>(list.size()))
        return Fail(ErrorDevice, false);
    if (info)
        *info = list[static_cast<size_t>(device)];
    return Succeed(true);
}

// Flags and window are ignored; the error code comes from InitDevice.
bool Init(int device, uint32_t frequency, uint32_t, void*)
{
    int error = 0;
    if (!Library::Instance().InitDevice(device, frequency, error))
        return Fail(error, false);
    return Succeed(true);
}

bool SetDevice(int device)
{
    Library& library = Library::Instance();
    // Only positive indexes are checked against the list, so device 0 passes even when the list is
    // empty: with no devices, SetDevice(0) reaches OpenDevice while SetDevice(1) fails with
    // ErrorDevice. The index becomes current only after OpenDevice gives a device.
    if (device < 0 || (device > 0 && device >= static_cast<int>(library.OutputDeviceList().size())))
        return Fail(ErrorDevice, false);
    if (!library.OpenDevice(device))
        return Fail(ErrorInit, false);
    library.SetCurrentDevice(device);
    return Succeed(true);
}

int GetDevice()
{
    const int device = Library::Instance().CurrentDevice();
    if (device < 0)
        return Fail(ErrorInit, -1);
    return Succeed(device);
}

bool Start()
{
    auto device = CurrentOpenDevice();
    if (!device)
        return Fail(ErrorInit, false);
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

// Frees only the current device; with none current it fails with ErrorInit.
bool Free()
{
    Library& library = Library::Instance();
    const int device = library.CurrentDevice();
    if (device < 0 || !library.FreeDevice(device))
        return Fail(ErrorInit, false);
    return Succeed(true);
}

// ---- recording --------------------------------------------------------------------------------------------------

bool RecordGetDeviceInfo(int device, DeviceInfo* info)
{
    // The info is built from the name alone: index 0 counts as the default, and it counts as
    // initialised when it is the current recording device. Every other field keeps its default
    // value.
    const auto names = Library::Instance().RecordDeviceNames();
    if (device < 0 || device >= static_cast<int>(names.size()))
        return Fail(ErrorDevice, false);
    if (info) {
        *info = DeviceInfo{};
        info->name = names[static_cast<size_t>(device)];
        info->isDefault = device == 0;
        info->initialised = Library::Instance().RecordDevice() == device;
    }
    return Succeed(true);
}

bool RecordInit(int device)
{
    int error = 0;
    if (!Library::Instance().RecordInit(device, error))
        return Fail(error, false);
    return Succeed(true);
}

bool RecordSetDevice(int device)
{
    Library& library = Library::Instance();
    if (device < 0 || device >= static_cast<int>(library.RecordDeviceNames().size()))
        return Fail(ErrorDevice, false);
    if (!library.RecordSetDevice(device))
        return Fail(ErrorInit, false);
    return Succeed(true);
}

int RecordGetDevice()
{
    const int device = Library::Instance().RecordDevice();
    if (device < 0)
        return Fail(ErrorInit, -1);
    return Succeed(device);
}

const char* RecordGetInputName(int input)
{
    Library& library = Library::Instance();
    if (library.RecordDevice() < 0)
        return Fail(ErrorInit, static_cast<const char*>(nullptr));
    const char* name = library.RecordInputName(input);
    if (!name)
        return Fail(ErrorIllegalParam, name);
    return Succeed(name);
}

// The volume is always reported as 1.0. The result is the line's type, with InputOff added when
// the line is switched off. Failures return InputError.
uint32_t RecordGetInput(int input, float* volume)
{
    Library& library = Library::Instance();
    const int device = library.RecordDevice();
    if (device < 0)
        return Fail(ErrorInit, InputError);
    const auto inputs = library.Recorder()->Inputs(device);
    if (input < 0 || input >= static_cast<int>(inputs.size()))
        return Fail(ErrorIllegalParam, InputError);
    const RecordInputLine& line = inputs[static_cast<size_t>(input)];
    if (volume)
        *volume = 1.0f;
    return Succeed(line.type | (line.on ? 0u : InputOff));
}

// The volume is ignored. Flags with neither InputOn nor InputOff succeed without touching the
// backend. With both set, InputOn wins, because only that bit decides the switch.
bool RecordSetInput(int input, uint32_t flags, float)
{
    Library& library = Library::Instance();
    const int device = library.RecordDevice();
    if (device < 0)
        return Fail(ErrorInit, false);
    const auto inputs = library.Recorder()->Inputs(device);
    if (input < 0 || input >= static_cast<int>(inputs.size()))
        return Fail(ErrorIllegalParam, false);
    if ((flags & InputOn) || (flags & InputOff)) {
        if (!library.Recorder()->SetInput(device, input, (flags & InputOn) != 0))
            return Fail(ErrorDriver, false);
    }
    return Succeed(true);
}

bool RecordFree()
{
    if (!Library::Instance().RecordFree())
        return Fail(ErrorInit, false);
    return Succeed(true);
}

// ---- test hooks -------------------------------------------------------------------------------------------------

namespace testing {

// Refused with ErrorAlready once OpenDevice(0) gives a device, so the mode must be set before
// device 0 is opened.
bool SetTestMode(bool on)
{
    Library& library = Library::Instance();
    if (library.OpenDevice(0))
        return Fail(ErrorAlready, false);
    library.testMode = on;
    return Succeed(true);
}

bool IsTestMode()
{
    return Library::Instance().testMode;
}

// Only device 0 is advanced, and only while it is test-driven; otherwise the result is 0 with
// ErrorInit.
uint32_t Advance(uint32_t frames)
{
    auto device = Library::Instance().OpenDevice(0);
    if (!device || !device->IsTestDriven())
        return Fail(ErrorInit, 0u);
    return Succeed(device->Advance(frames));
}

// Returns nothing, so the outcome is reported only through the last error code.
void SetOutputTap(int device, OutputTap tap, void* user)
{
    auto open = Library::Instance().OpenDevice(device);
    if (!open) {
        detail::SetLastError(ErrorInit);
        return;
    }
    open->SetTap(tap, user);
    detail::SetLastError(0);
}

void SetRecordBackend(std::shared_ptr<RecordBackend> backend)
{
    Library::Instance().SetRecorder(std::move(backend));
}

// A device that is not open gives 0, the same as an open device that has mixed nothing, and no
// error code is set.
uint64_t MixedFrames(int device)
{
    auto open = Library::Instance().OpenDevice(device);
    return open ? open->MixedFrames() : 0;
}

uint64_t UnderrunFrames(int device)
{
    auto open = Library::Instance().OpenDevice(device);
    return open ? open->UnderrunFrames() : 0;
}

} // namespace testing

} // namespace zsound
