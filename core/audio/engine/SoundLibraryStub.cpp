// Placeholder bodies while the library is being built: every call fails cleanly.
#include "SoundLibrary.h"

namespace zsound {
namespace { thread_local int lastError = 0; int Fail(int c){ lastError=c; return 0;} }
// The code is thread_local, so it reflects the last call made on the calling thread. Each function
// below sets it to ErrorNotAvailable, except SetOutputTap and SetRecordBackend.
int ErrorGetCode() { return lastError; }
// Fail returns 0, so numeric results are 0 and boolean results are false, because 0 != 0 is false.
uint32_t GetVersion() { return static_cast<uint32_t>(Fail(ErrorNotAvailable)); }
bool SetConfig(uint32_t, uint32_t) { return Fail(ErrorNotAvailable) != 0; }
uint32_t GetConfig(uint32_t) { return static_cast<uint32_t>(Fail(ErrorNotAvailable)); }
bool SetConfigText(uint32_t, const char*) { return Fail(ErrorNotAvailable) != 0; }
// The handle is 0.
Handle PluginLoad(const char*, uint32_t) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
bool PluginFree(Handle) { return Fail(ErrorNotAvailable) != 0; }
bool GetDeviceInfo(int, DeviceInfo*) { return Fail(ErrorNotAvailable) != 0; }
bool Init(int, uint32_t, uint32_t, void*) { return Fail(ErrorNotAvailable) != 0; }
bool SetDevice(int) { return Fail(ErrorNotAvailable) != 0; }
// Returns -1 rather than Fail's 0, the same value ApiSetup's GetDevice gives when no device is
// current.
int GetDevice() { Fail(ErrorNotAvailable); return -1; }
bool Start() { return Fail(ErrorNotAvailable) != 0; }
bool Stop() { return Fail(ErrorNotAvailable) != 0; }
bool Free() { return Fail(ErrorNotAvailable) != 0; }
bool RecordGetDeviceInfo(int, DeviceInfo*) { return Fail(ErrorNotAvailable) != 0; }
bool RecordInit(int) { return Fail(ErrorNotAvailable) != 0; }
bool RecordSetDevice(int) { return Fail(ErrorNotAvailable) != 0; }
int RecordGetDevice() { Fail(ErrorNotAvailable); return -1; }
// A null name, so BassRecordGetInputName returns false.
const char* RecordGetInputName(int) { Fail(ErrorNotAvailable); return nullptr; }
// Returns 0 here, not InputError.
uint32_t RecordGetInput(int, float*) { return static_cast<uint32_t>(Fail(ErrorNotAvailable)); }
bool RecordSetInput(int, uint32_t, float) { return Fail(ErrorNotAvailable) != 0; }
bool RecordFree() { return Fail(ErrorNotAvailable) != 0; }
Handle StreamCreateFile(const char*, uint64_t, uint64_t, uint32_t) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
Handle StreamCreateURL(const char*, uint32_t, uint32_t, DownloadProc, void*) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
Handle StreamCreate(uint32_t, uint32_t, uint32_t, StreamProc, void*) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
bool StreamFree(Handle) { return Fail(ErrorNotAvailable) != 0; }
uint64_t StreamGetFilePosition(Handle, uint32_t) { return static_cast<uint64_t>(Fail(ErrorNotAvailable)); }
bool ChannelGetInfo(Handle, ChannelInfo*) { return Fail(ErrorNotAvailable) != 0; }
const char* ChannelGetTags(Handle, uint32_t) { Fail(ErrorNotAvailable); return nullptr; }
bool ChannelPlay(Handle, bool) { return Fail(ErrorNotAvailable) != 0; }
bool ChannelStop(Handle) { return Fail(ErrorNotAvailable) != 0; }
bool ChannelPause(Handle) { return Fail(ErrorNotAvailable) != 0; }
uint32_t ChannelIsActive(Handle) { return static_cast<uint32_t>(Fail(ErrorNotAvailable)); }
bool ChannelSetAttribute(Handle, uint32_t, float) { return Fail(ErrorNotAvailable) != 0; }
bool ChannelGetAttribute(Handle, uint32_t, float*) { return Fail(ErrorNotAvailable) != 0; }
bool ChannelSlideAttribute(Handle, uint32_t, float, uint32_t) { return Fail(ErrorNotAvailable) != 0; }
bool ChannelIsSliding(Handle, uint32_t) { return Fail(ErrorNotAvailable) != 0; }
uint64_t ChannelGetLength(Handle, uint32_t) { return static_cast<uint64_t>(Fail(ErrorNotAvailable)); }
uint64_t ChannelGetPosition(Handle, uint32_t) { return static_cast<uint64_t>(Fail(ErrorNotAvailable)); }
bool ChannelSetPosition(Handle, uint64_t, uint32_t) { return Fail(ErrorNotAvailable) != 0; }
// 0.0 seconds.
double ChannelBytes2Seconds(Handle, uint64_t) { return static_cast<double>(Fail(ErrorNotAvailable)); }
uint64_t ChannelSeconds2Bytes(Handle, double) { return static_cast<uint64_t>(Fail(ErrorNotAvailable)); }
// Reports 0 bytes.
uint32_t ChannelGetData(Handle, void*, uint32_t) { return static_cast<uint32_t>(Fail(ErrorNotAvailable)); }
// The sync, DSP and FX creators all return handle 0.
Handle ChannelSetSync(Handle, uint32_t, uint64_t, SyncProc, void*) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
bool ChannelRemoveSync(Handle, Handle) { return Fail(ErrorNotAvailable) != 0; }
Handle ChannelSetDSP(Handle, DspProc, void*, int) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
bool ChannelRemoveDSP(Handle, Handle) { return Fail(ErrorNotAvailable) != 0; }
Handle ChannelSetFX(Handle, uint32_t, int) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
bool ChannelRemoveFX(Handle, Handle) { return Fail(ErrorNotAvailable) != 0; }
bool FXSetParameters(Handle, const void*) { return Fail(ErrorNotAvailable) != 0; }
bool FXGetParameters(Handle, void*) { return Fail(ErrorNotAvailable) != 0; }
Handle CdStreamCreateFile(const char*, uint32_t) { return static_cast<Handle>(Fail(ErrorNotAvailable)); }
bool CdGetInfo(int, CdInfo*) { return Fail(ErrorNotAvailable) != 0; }
const char* CdGetId(int, uint32_t) { Fail(ErrorNotAvailable); return nullptr; }
// Returns 0. BassCDGetTrackLength also turns UINT32_MAX into 0, so callers see 0 either way.
uint32_t CdGetTrackLength(int, int) { return static_cast<uint32_t>(Fail(ErrorNotAvailable)); }
namespace testing {
bool SetTestMode(bool) { return Fail(ErrorNotAvailable) != 0; }
// Returns false and sets the error code; ApiSetup's version sets no code.
bool IsTestMode() { return Fail(ErrorNotAvailable) != 0; }
uint32_t Advance(uint32_t) { return static_cast<uint32_t>(Fail(ErrorNotAvailable)); }
// Does nothing, not even set the error code, so ErrorGetCode keeps the value from the previous
// call.
void SetOutputTap(int, OutputTap, void*) {}
// The backend is dropped; this call's reference goes away when the parameter is destroyed.
void SetRecordBackend(std::shared_ptr<RecordBackend>) {}
// Both counters return 0 and set the error code.
uint64_t MixedFrames(int) { return static_cast<uint64_t>(Fail(ErrorNotAvailable)); }
uint64_t UnderrunFrames(int) { return static_cast<uint64_t>(Fail(ErrorNotAvailable)); }
}
}
