#pragma once

// The program's own sound engine: output devices, recording inputs, file streams, mixing, syncs, DSPs, effects and
// sample data. Plain C++ without Qt; only the binding unit in core/audio calls it.
//
// Conventions every call follows:
// - Objects are 32-bit handles from one counter that never reuses a value; 0 is "none". A stale handle fails quietly.
// - Every call sets the calling thread's last error (ErrorGetCode): 0 on success, one of the Error* codes on failure.
// - Byte positions and lengths count 16-bit stereo frames at the stream's own rate (4 bytes a frame), 64-bit.
// - Calls are thread-safe and may be made from sync and DSP callbacks.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zsound {

using Handle = uint32_t;

// ---- Error codes (the numbers the program's error box names) ---------------------------------------------------
constexpr int ErrorOk = 0;
constexpr int ErrorMemory = 1;
constexpr int ErrorFileOpen = 2;     // the file cannot be opened
constexpr int ErrorDriver = 3;       // the sound driver refused
constexpr int ErrorHandle = 5;       // zero, stale or unknown handle
constexpr int ErrorFormat = 6;       // unsupported sample format
constexpr int ErrorPosition = 7;     // position outside the stream
constexpr int ErrorInit = 8;         // the device is not initialised
constexpr int ErrorStart = 9;        // the device is stopped
constexpr int ErrorAlready = 14;     // the device is already initialised
constexpr int ErrorIllegalType = 19; // attribute, sync or effect type not supported
constexpr int ErrorIllegalParam = 20;
constexpr int ErrorDevice = 23;    // no such device
constexpr int ErrorNoPlay = 24;    // not playing
constexpr int ErrorFrequency = 25; // illegal sample rate
constexpr int ErrorNotFile = 27;
constexpr int ErrorEmpty = 31;
constexpr int ErrorCreate = 33;
constexpr int ErrorNotAvailable = 37; // the request is not available on this object (or not built yet)
constexpr int ErrorDecode = 38;       // the stream is decode-only / not decode-only as the call needs
constexpr int ErrorFileFormat = 41;   // the file is not audio the engine can decode
constexpr int ErrorUnknown = -1;

// ---- Constants ---------------------------------------------------------------------------------------------------
constexpr uint32_t LibraryVersion = 0x02040000; // high word 0x0204

// Stream flags.
constexpr uint32_t StreamFloat = 256;        // 32-bit float samples (user streams, decode-only data)
constexpr uint32_t StreamAutoFree = 0x40000; // free the stream by itself when it ends or is stopped
constexpr uint32_t StreamDecode = 0x200000;  // decode only: no playback, data read with ChannelGetData
constexpr uint32_t StreamStatus = 0x800000;  // internet streams: pass status texts to the download callback

// Sync types; SyncOnce may be added to any of them.
constexpr uint32_t SyncPosition = 0;
constexpr uint32_t SyncEnd = 2;
constexpr uint32_t SyncMeta = 4;
constexpr uint32_t SyncSlide = 5;
constexpr uint32_t SyncOnce = 0x80000000;

// Channel attributes.
constexpr uint32_t AttribFrequency = 1; // sample rate in Hz (0 = the stream's own rate)
constexpr uint32_t AttribVolume = 2;    // 0.0 silent .. 1.0 full, linear amplitude

// Activity states (ChannelIsActive).
constexpr uint32_t ActiveStopped = 0;
constexpr uint32_t ActivePlaying = 1;
constexpr uint32_t ActiveStalled = 2; // playing but waiting for data (internet streams, CD tracks)
constexpr uint32_t ActivePaused = 3;

// Position modes.
constexpr uint32_t PosByte = 0;

// File positions (StreamGetFilePosition).
constexpr uint32_t FilePosCurrent = 0;  // decoding position in the file
constexpr uint32_t FilePosDownload = 1; // downloaded amount (internet streams)
constexpr uint32_t FilePosEnd = 2;      // file size, or buffer length of an internet stream

// Tag kinds (ChannelGetTags).
constexpr uint32_t TagsHttp = 3;
constexpr uint32_t TagsIcy = 4;
constexpr uint32_t TagsMeta = 5;

// Effect types.
constexpr uint32_t FxParamEq = 7;
constexpr uint32_t FxReverb = 8;

// Data requests (ChannelGetData length argument). A plain byte count asks for 16-bit sample data.
constexpr uint32_t DataAvailable = 0;
constexpr uint32_t DataFft1024 = 0x80000002; // 512 float magnitudes of the last 1024 samples
constexpr uint32_t DataFloat = 0x40000000;   // added to a byte count: float samples instead of 16-bit

// Recording input flags (RecordGetInput result and RecordSetInput argument).
constexpr uint32_t InputOff = 0x10000;
constexpr uint32_t InputOn = 0x20000;
constexpr uint32_t InputTypeMask = 0xFF000000;
constexpr uint32_t InputTypeUndefined = 0x00000000;
constexpr uint32_t InputTypeDigital = 0x01000000;
constexpr uint32_t InputTypeLine = 0x02000000;
constexpr uint32_t InputTypeMicrophone = 0x03000000;
constexpr uint32_t InputTypeCd = 0x05000000;
constexpr uint32_t InputTypeAux = 0x09000000;
constexpr uint32_t InputTypeAnalog = 0x0A000000;
constexpr uint32_t InputError = 0xFFFFFFFF; // RecordGetInput failure

// Configuration options (SetConfig).
constexpr uint32_t ConfigBuffer = 0;       // playback buffer in ms
constexpr uint32_t ConfigUpdatePeriod = 1; // mixing period in ms (5..100)
constexpr uint32_t ConfigCurveVolume = 7;  // 0 linear (the only curve the engine has)
constexpr uint32_t ConfigFloatDsp = 9;     // DSPs get float samples (always so)
constexpr uint32_t ConfigNetBuffer = 12;
constexpr uint32_t ConfigNetPrebuffer = 15;
constexpr uint32_t ConfigNetAgent = 16; // SetConfigText
constexpr uint32_t ConfigNetProxy = 17; // SetConfigText
constexpr uint32_t ConfigNetPassive = 18;

constexpr uint64_t InvalidPosition = UINT64_MAX; // failure value of lengths and positions
constexpr uint32_t DataError = 0xFFFFFFFF;       // failure value of ChannelGetData

// ---- Callbacks ---------------------------------------------------------------------------------------------------
// A sync fired: runs on the device's dispatcher thread (in test mode inside Advance), in firing order. `data` is 0,
// except for metadata syncs: a pointer to the zero-terminated metadata text, valid during the call.
using SyncProc = void (*)(Handle sync, Handle channel, uintptr_t data, void* user);
// Processes `bytes` bytes of interleaved float stereo at the stream's own rate, in place, on the mixer thread.
using DspProc = void (*)(Handle dsp, Handle channel, float* buffer, uint32_t bytes, void* user);
// Fills a user stream: writes up to `bytes` bytes, returns the count written, plus StreamProcEnd when it has ended.
using StreamProc = uint32_t (*)(Handle stream, void* buffer, uint32_t bytes, void* user);
constexpr uint32_t StreamProcEnd = 0x80000000;
// Internet streams: receives downloaded data or, with StreamStatus, status texts (buffer is text, length 0).
using DownloadProc = void (*)(const void* buffer, uint32_t length, void* user);

// Receives a developer diagnostic: a failure of the engine with its cause, or a warning or error of FFmpeg. It
// may run on any thread, several at once; the text is valid during the call. Not for the operator's eyes.
using DiagnosticProc = void (*)(const char* text);

// ---- Records -----------------------------------------------------------------------------------------------------
struct DeviceInfo {
    std::string name;   // the device's display name
    std::string driver; // the back end's identifier of the device
    bool isDefault = false;
    bool initialised = false;
};

struct ChannelInfo {
    uint32_t frequency = 0; // the stream's own sample rate
    uint32_t channels = 0;  // channels of the source (the engine always mixes stereo)
    uint32_t flags = 0;     // the creation flags
    int device = -1;        // output device of the stream, -1 for decode-only streams
};

// Parametric equaliser band (effect type 7): RBJ peaking filter.
struct ParamEqParameters {
    float center = 8000.0f;  // centre frequency in Hz, 80..16000 and below a third of the stream's rate
    float bandwidth = 12.0f; // bandwidth in semitones, 1..36
    float gain = 0.0f;       // gain in dB, -15..15
};

// Reverb (effect type 8).
struct ReverbParameters {
    float inGain = 0.0f;          // input gain in dB, -96..0
    float reverbMix = -96.0f;     // reverb mix in dB, -96..0 (a new reverb adds nothing until it is set)
    float reverbTime = 1000.0f;   // reverb time in ms, 0.001..3000
    float highFreqRatio = 0.001f; // high-frequency reverb time ratio, 0.001..0.999
};

struct CdInfo {
    std::string vendor;
    std::string product; // a disc image's file name
    std::string revision;
    int letter = -1;  // the drive letter's number (0 = "A"); -1 for images and devices added by path
    std::string path; // the device or image
};

// ---- Set-up ------------------------------------------------------------------------------------------------------
uint32_t GetVersion();                                  // LibraryVersion
bool SetConfig(uint32_t option, uint32_t value);        // numeric options; false with ErrorIllegalType for others
uint32_t GetConfig(uint32_t option);                    // UINT32_MAX for unknown options
bool SetConfigText(uint32_t option, const char* value); // agent and proxy texts (copied)
// Decoders are built in (every format FFmpeg reads, WMA included): plug-in files are accepted and ignored.
// Returns a non-zero handle when the file name is non-empty.
Handle PluginLoad(const char* file, uint32_t flags);
bool PluginFree(Handle plugin); // 0 = all

int ErrorGetCode(); // the last error code of the calling thread
// Where the engine's diagnostics go (nullptr: nowhere; FFmpeg's own messages never go to standard error).
void SetDiagnosticProc(DiagnosticProc proc);

// ---- Output devices ----------------------------------------------------------------------------------------------
// Device 0 is "No sound" (silent, paced by the clock); 1.. are the machine's output devices, the default first.
// The machine's devices come from its sound systems, asked once, at the first call that needs them; each is given a
// few seconds to answer. One that does not (JACK waits for good on a lock a crashed client left in its shared data)
// is given up for the run and its devices are missing; the others' devices and "No sound" are there all the same.
// ZELMAR_SOUND_DEVICES=none in the environment leaves the machine's sound systems out: only "No sound" exists.
bool GetDeviceInfo(int device, DeviceInfo* info);
// The sound systems given up so far ("JACK"), in the order they were; empty when every one answered.
std::vector<std::string> UnansweredSoundSystems();
// Opens the device at `frequency` Hz stereo. ErrorAlready when it is open, ErrorDevice when it does not exist.
bool Init(int device, uint32_t frequency, uint32_t flags, void* window);
bool SetDevice(int device); // the calling thread's current device (it must be initialised)
int GetDevice();            // the calling thread's current device, -1 when none
bool Start();               // resumes the current device's output after Stop
bool Stop();                // pauses the current device's output; its channels keep their state
bool Free();                // closes the current device and frees its streams (no end syncs fire)

// ---- Recording devices and inputs --------------------------------------------------------------------------------
bool RecordGetDeviceInfo(int device, DeviceInfo* info);
bool RecordInit(int device);
bool RecordSetDevice(int device);
int RecordGetDevice();
// Name of input `input` of the current recording device; nullptr past the last one. Valid until RecordFree.
const char* RecordGetInputName(int input);
// The input's flags: its type (InputType*) in the top byte, InputOff when switched off; InputError on failure.
uint32_t RecordGetInput(int input, float* volume);
// flags InputOn or InputOff; volume < 0 leaves the volume as it is.
bool RecordSetInput(int input, uint32_t flags, float volume);
bool RecordFree();

// ---- Streams -----------------------------------------------------------------------------------------------------
// A file stream on the current device (offset/length: 0 = the whole file). Flags: StreamAutoFree, StreamDecode
// (16-bit data read by ChannelGetData on the caller's thread; needs no device), StreamFloat.
Handle StreamCreateFile(const char* file, uint64_t offset, uint64_t length, uint32_t flags);
// An internet stream (http and https only; any other address fails with ErrorFileOpen). Blocks until the server
// has answered and the first audio is decoded, at most about five seconds: ErrorFileOpen when there is no
// connection, an HTTP error or no data, ErrorFileFormat when the answer is not audio. `proc` (may be nullptr)
// receives the downloaded data on the stream's download thread, and nullptr/0 when the download ends; with
// StreamStatus it first gets the answer's lines as text (a series of zero-terminated texts, length 0) on the
// calling thread. The stream has no length and cannot seek; when its download runs dry it stalls (state
// ActiveStalled, position frozen) and plays on when data comes again. Tags: TagsIcy and TagsHttp give the
// answer's lines (status line first), TagsMeta the last metadata text ("StreamTitle='...';"), both as series. Metadata
// syncs fire with each new metadata text while the stream plays (of texts that come faster than it plays them, with
// the newest few). File positions: decoded bytes, downloaded bytes, length of the download buffer (ConfigNetBuffer ms
// at the stream's bit rate).
// `cancel` (may be empty), set by another thread, gives the open up at once: it fails within a few hundredths of a
// second and its connection is closed before it returns, however slowly the server answers. Set later, it ends the
// stream's download as freeing the stream does. The engine sets it as well once the open has failed or the stream is
// gone: it tells the caller nothing.
Handle StreamCreateURL(const char* url, uint32_t offset, uint32_t flags, DownloadProc proc, void* user,
                       const std::shared_ptr<std::atomic<bool>>& cancel = nullptr);
// A user stream fed by `proc` (nullptr: a stream of silence). Float samples with StreamFloat, else 16-bit.
Handle StreamCreate(uint32_t frequency, uint32_t channels, uint32_t flags, StreamProc proc, void* user);
bool StreamFree(Handle stream); // never fires end or slide syncs
// Decodes a whole file and gives the lowest and highest float sample a file stream of it plays (both 0 for silence),
// faster than reading a decode stream: each decoded frame is scanned where the decoder left it. Fails as
// StreamCreateFile does.
bool FileSampleRange(const char* file, float* lowest, float* highest);
// File position of kind FilePos*: decoding position / download / size in bytes; InvalidPosition on failure.
uint64_t StreamGetFilePosition(Handle stream, uint32_t mode);

// ---- Channels ----------------------------------------------------------------------------------------------------
bool ChannelGetInfo(Handle channel, ChannelInfo* info);
// Tags of kind `tags`: a series of zero-terminated texts ending with an empty text; nullptr when there are none.
// Valid until the stream is freed; TagsMeta's text, which changes as the stream plays, until the calling thread
// asks for a TagsMeta text again.
const char* ChannelGetTags(Handle channel, uint32_t tags);
bool ChannelPlay(Handle channel, bool restart); // restart: from the start; an ended stream always restarts
bool ChannelStop(Handle channel);               // an auto-free stream is freed
bool ChannelPause(Handle channel);
uint32_t ChannelIsActive(Handle channel); // Active*; ActiveStopped for a bad handle
bool ChannelSetAttribute(Handle channel, uint32_t attrib, float value);
bool ChannelGetAttribute(Handle channel, uint32_t attrib, float* value);
// Slides the volume to `value` over `time` ms (a linear ramp); slide syncs fire when it completes, or when the
// stream ends before it does (just before the end syncs).
bool ChannelSlideAttribute(Handle channel, uint32_t attrib, float value, uint32_t time);
bool ChannelIsSliding(Handle channel, uint32_t attrib);
uint64_t ChannelGetLength(Handle channel, uint32_t mode);   // bytes; InvalidPosition when unknown or on failure
uint64_t ChannelGetPosition(Handle channel, uint32_t mode); // bytes; InvalidPosition on failure
bool ChannelSetPosition(Handle channel, uint64_t position, uint32_t mode);
double ChannelBytes2Seconds(Handle channel, uint64_t position); // negative on failure
uint64_t ChannelSeconds2Bytes(Handle channel, double seconds);  // InvalidPosition on failure
// Decode-only stream: decodes and returns up to `length` bytes (16-bit, or float with DataFloat or StreamFloat),
// whole frames only; its state turns ActiveStopped once the end has been read.
// Playing stream: the last `length` bytes played, or with DataFft1024 512 floats (2048 bytes) of magnitudes.
// Returns the bytes written, DataError on failure (a missing buffer is ErrorIllegalParam).
uint32_t ChannelGetData(Handle channel, void* buffer, uint32_t length);

// Syncs (types Sync*, plus SyncOnce; metadata syncs fire only on internet streams). A position sync fires when the
// position reaches or passes `param` (bytes); one set at or behind the position fires at once. An end sync fires once
// after the last frame; a position sync not yet reached (past the real end) then fires just before it. Stop and free
// fire nothing. Returns the sync handle, 0 on failure.
Handle ChannelSetSync(Handle channel, uint32_t type, uint64_t param, SyncProc proc, void* user);
bool ChannelRemoveSync(Handle channel, Handle sync); // pending deliveries of the sync are dropped

// DSPs: higher priority runs first, equal priorities in the order they were set. Never runs after removal or free.
Handle ChannelSetDSP(Handle channel, DspProc proc, void* user, int priority);
bool ChannelRemoveDSP(Handle channel, Handle dsp);

// Output taps: what a stream adds to its device's mix, after its volume and rate change, at the device's rate.
// `deviceFrame` is the device's frame number of the block's first frame, so taps on several streams of one device
// can be summed frame by frame. Runs on the mixer thread (in test mode inside Advance): no blocking, no allocation.
using StreamTapProc = void (*)(Handle channel, const float* stereo, uint32_t frames, uint32_t rate,
                               uint64_t deviceFrame, void* user);
// One tap per stream; nullptr removes it. Never called after removal or free.
bool ChannelSetOutputTap(Handle channel, StreamTapProc proc, void* user);

// Effects (FxParamEq, FxReverb) in the same chain as the DSPs. Returns the effect handle, 0 on failure.
Handle ChannelSetFX(Handle channel, uint32_t type, int priority);
bool ChannelRemoveFX(Handle channel, Handle fx);
// `parameters` points to the record of the effect's type (ParamEqParameters or ReverbParameters).
bool FXSetParameters(Handle fx, const void* parameters);
bool FXGetParameters(Handle fx, void* parameters);

// ---- Audio CD -------------------------------------------------------------------------------------------------------
// Drives: the machine's CD drives first (drive letters "D", "E", ... in the order the system lists them), then
// disc images (.cue/.bin, .toc, .nrg) and devices named by path, added at their first use. A CD-track path is the
// drive (a letter, a device or an image path), ":", "/" or "\", "TRACK", the track number and ".CDA", any case:
// "D:\TRACK03.CDA", "/dev/sr0:/TRACK03.CDA", "/discs/album.cue:/TRACK02.CDA".
constexpr uint32_t CdIdCddb = 2;  // CDDB query text: disc id, track count, track start frames, seconds
constexpr uint32_t CdIdCddb2 = 3; // disc id, track count, track start frames, lead-out frame
constexpr uint32_t CdIdText = 4;  // CD-Text: "KEY=value" for the disc, "KEY<n>=value" for track n, as a series

// A stream of the track (flags as for files). ErrorFileOpen: no such drive or no disc; ErrorIllegalParam: no such
// track; ErrorFileFormat: a data track. It reads ahead on a thread of its own and stalls while the drive is slow.
Handle CdStreamCreateFile(const char* trackPath, uint32_t flags);
bool CdGetInfo(int drive, CdInfo* info);                   // ErrorDevice past the last drive
int CdAddDrive(const char* path);                          // the drive index of a device or image path; -1 on failure
int CdDriveOfTrackPath(const char* trackPath, int* track); // drive index and 0-based track; -1 when none
// The disc's id or CD-Text of a kind (CdId*); nullptr when unavailable. Valid until the next call of the same kind
// for the drive.
const char* CdGetId(int drive, uint32_t id);
uint32_t CdGetTrackLength(int drive, int track); // bytes; UINT32_MAX on failure

} // namespace zsound
