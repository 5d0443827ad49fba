#pragma once

// zsound's test mode, for tests and benchmarks only: the test-driven silent device, a tap on what a device mixes,
// the recording back end a test puts in place of the machine's, and the mixer's counters. The program itself never
// includes this header.

#include <memory>
#include <string>
#include <vector>

#include "zsound/zsound.h"

namespace zsound {

// ---- Recording back end (the machine's input devices and mixer switches) --------------------------------------------
struct RecordInputLine {
    std::string name;
    uint32_t type = InputTypeUndefined; // InputType*
    bool on = false;
};

// Where recording devices and their inputs come from. The real one reads PortAudio's input devices and the ALSA
// mixer of their cards; tests put in one of their own (SetRecordBackend) and never touch the machine's mixer.
class RecordBackend {
public:
    virtual ~RecordBackend() = default;
    virtual std::vector<std::string> DeviceNames() = 0;
    virtual std::vector<RecordInputLine> Inputs(int device) = 0;
    virtual bool SetInput(int device, int input, bool on) = 0;
};

// ---- Test mode ------------------------------------------------------------------------------------------------------
namespace testing {
// With test mode on, device 0 has no thread: the test moves it forward with Advance. Decoders decode on demand in
// the caller's thread (but an internet stream is fed as its data arrives, as on air) and every sync and DSP fired
// in a step has been delivered when Advance returns. Switch it on or off only while device 0 is not initialised.
bool SetTestMode(bool on);
bool IsTestMode();
// Mixes `frames` frames on device 0 (test mode only); returns the frames mixed.
uint32_t Advance(uint32_t frames);
// A sound card takes its next period when it falls due, which may be before the program's next call after a play.
// With `frames` above 0, device 0 mixes that many frames as soon as a stream starts on it, before ChannelPlay
// returns (not while Advance runs). 0, the default, leaves all mixing to Advance.
void SetMixOnPlay(uint32_t frames);

// Receives every mixed period of a device (interleaved float stereo at the device rate, after clipping), on the
// mixer thread (in test mode inside Advance). nullptr removes the tap.
using OutputTap = void (*)(int device, const float* samples, uint32_t frames, void* user);
void SetOutputTap(int device, OutputTap tap, void* user);

// Replaces the recording back end (nullptr: the machine's). Takes effect for the next RecordGetDeviceInfo/RecordInit.
void SetRecordBackend(std::shared_ptr<RecordBackend> backend);

// Counts of the device's period (for diagnostics and benchmarks): frames mixed so far and underrun frames.
uint64_t MixedFrames(int device);
uint64_t UnderrunFrames(int device);

// The bytes of metadata texts an internet stream holds; 0 for any other stream or a bad handle.
size_t MetadataBytesKept(Handle stream);
} // namespace testing

} // namespace zsound
