#pragma once

// The binding unit: one thin routine per call of the sound engine that the
// program makes. Nothing else of the program calls the engine. The routines
// fix the arguments the program always passes, turn the engine's results into
// the program's types and never show messages: callers read the error code
// (BassErrorGetCode) and decide.

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>

// The binding's own names for what it hands over; uxBass.cpp checks each
// against zsound's, so the two cannot drift apart.
using StreamHandle = std::uint32_t;
using SyncHandle = std::uint32_t;
using DspHandle = std::uint32_t;
using FxHandle = std::uint32_t;
// A sync fired: on the device's dispatcher thread; data is the metadata text of a metadata sync, else 0.
using BassSyncProc = void (*)(SyncHandle sync, StreamHandle channel, std::uintptr_t data, void* user);
// Float stereo at the stream's own rate, in place, on the device's mixer thread.
using BassDspProc = void (*)(DspHandle dsp, StreamHandle channel, float* buffer, std::uint32_t bytes, void* user);
// Downloaded data of an internet stream, on its download thread; its answer lines on the creating thread.
using BassDownloadProc = void (*)(const void* buffer, std::uint32_t length, void* user);
// Fills a stream of the program's own samples: up to `bytes` bytes into buffer, on the device's mixer thread.
// Returns the bytes written, plus BassStreamProcEnd once the sound has ended.
using BassStreamProc = std::uint32_t (*)(StreamHandle stream, void* buffer, std::uint32_t bytes, void* user);
constexpr std::uint32_t BassStreamProcEnd = 0x80000000;
// What a stream adds to its device's mix after its volume, at the device's rate, on the device's mixer thread;
// deviceFrame numbers the block's first frame on the device, so several streams' blocks can be summed.
using BassStreamTapProc = void (*)(StreamHandle channel, const float* stereo, std::uint32_t frames, std::uint32_t rate,
                                   std::uint64_t deviceFrame, void* user);

// Parametric equaliser band: centre frequency (Hz), bandwidth (semitones), gain (dB).
struct BassParamEqParameters {
    float center = 8000.0f;
    float bandwidth = 12.0f;
    float gain = 0.0f;
};

// Reverb: input gain (dB), reverb mix (dB), reverb time (ms), high-frequency time ratio.
struct BassReverbParameters {
    float inGain = 0.0f;
    float reverbMix = -96.0f; // a new reverb adds nothing until it is set
    float reverbTime = 1000.0f;
    float highFreqRatio = 0.001f;
};

// Values the program passes.
constexpr std::uint32_t BassStreamAutoFree = 0x40000;
constexpr std::uint32_t BassStreamDecode = 0x200000;
constexpr std::uint32_t BassStreamFloat = 256;
constexpr std::uint32_t BassSyncPos = 0;
constexpr std::uint32_t BassSyncEnd = 2;
constexpr std::uint32_t BassSyncMeta = 4;
constexpr std::uint32_t BassSyncSlide = 5;
constexpr std::uint32_t BassSyncOnce = 0x80000000;
constexpr std::uint32_t BassAttribFreq = 1;
constexpr std::uint32_t BassAttribVol = 2;
constexpr std::uint32_t BassActiveStopped = 0;
constexpr std::uint32_t BassActivePlaying = 1;
constexpr std::uint32_t BassActiveStalled = 2;
constexpr std::uint32_t BassActivePaused = 3;
constexpr std::uint32_t BassFilePosCurrent = 0;
constexpr std::uint32_t BassFilePosDownload = 1;
constexpr std::uint32_t BassFilePosEnd = 2;
constexpr std::uint64_t BassInvalidPosition = UINT64_MAX; // a file position that is not known
constexpr std::uint32_t BassTagsIcy = 4;
constexpr std::uint32_t BassCDIdCddb = 2;
constexpr std::uint32_t BassCDIdCddb2 = 3;
constexpr std::uint32_t BassFxParamEq = 7;
constexpr std::uint32_t BassFxReverb = 8;
constexpr std::uint32_t BassDataFft1024 = 0x80000002;
constexpr std::uint32_t BassDataFloat = 0x40000000; // added to a byte count: float samples
constexpr std::uint32_t BassInputTypeMask = 0xFF000000;
constexpr std::uint32_t BassInputTypeMic = 0x03000000;
constexpr int BassErrorAlready = 14;
constexpr int BassErrorDevice = 23; // no such device
constexpr int BassDefaultFrequency = 44100;

// Settings (BassSetConfig, BassSetConfigText).
constexpr std::uint32_t BassConfigBuffer = 0;       // playback buffer, ms
constexpr std::uint32_t BassConfigUpdatePeriod = 1; // mixing period, ms
constexpr std::uint32_t BassConfigCurveVolume = 7;  // 0: linear volume
constexpr std::uint32_t BassConfigFloatDsp = 9;     // DSPs get float samples
constexpr std::uint32_t BassConfigNetBuffer = 12;   // internet stream buffer, ms
constexpr std::uint32_t BassConfigNetPrebuffer = 15;
constexpr std::uint32_t BassConfigNetAgent = 16; // text
constexpr std::uint32_t BassConfigNetProxy = 17; // text
constexpr std::uint32_t BassConfigNetPassive = 18;

// Set-up and devices.
std::uint32_t BassGetVersion();
void BassSetConfig(std::uint32_t option, std::uint32_t value);
void BassSetConfigText(std::uint32_t option, const QString& value);
void BassPluginLoad(const QString& file);
void BassPluginFree();
// The output device's name; false (name untouched) when the device does not exist.
bool BassGetDeviceInfo(int device, QString& name);
// The output device's back-end identifier; false when the device does not exist.
bool BassGetDeviceDriver(int device, QString& driver);
// The machine's sound systems that did not answer the engine's ask for their devices in time ("JACK"); their
// devices are missing for the run.
QStringList BassUnansweredSoundSystems();
// Opens the output device at 44100 Hz, flags 0, for the given window (nullptr during enumeration).
bool BassInit(int device, void* window);
bool BassSetDevice(int device);
void BassStop();
void BassFree();
bool BassRecordGetDeviceInfo(int device, QString& name);
// The recording device's back-end identifier; false when the device does not exist.
bool BassRecordGetDeviceDriver(int device, QString& driver);
bool BassRecordInit(int device);
bool BassRecordSetDevice(int device);
// The input's name; false past the last input.
bool BassRecordGetInputName(int input, QString& name);
// The input's flags (its type in the top byte); -1 on failure.
std::int32_t BassRecordGetInput(int input);
// Switches the input on or off and leaves its volume as it is.
void BassRecordSetInput(int input, bool on);
void BassRecordFree();
int BassErrorGetCode();

// Streams and channels. Positions and lengths stay 64-bit: a long recording
// must not wrap or turn negative.
StreamHandle BassStreamCreateFile(const QString& fileName, std::uint32_t flags);
// An internet stream from offset 0 whose answer lines, downloaded data and end go to proc (status texts on).
// Blocks until the server has answered and the first audio is decoded, or the time-out: call it off the main thread.
// Another thread that sets `cancel` gives the open up at once: it returns 0 with its connection closed.
StreamHandle BassStreamCreateURL(const QString& url, BassDownloadProc proc,
                                 const std::shared_ptr<std::atomic<bool>>& cancel = nullptr);
// A 44100 Hz stereo float stream with no source; non-zero means the current device can mix float.
StreamHandle BassStreamCreateFloat();
// A float stream of the program's own samples on the current device, fed by proc.
StreamHandle BassStreamCreate(std::uint32_t frequency, std::uint32_t channels, BassStreamProc proc, void* user);
void BassStreamFree(StreamHandle stream);
std::uint64_t BassStreamGetFilePosition(StreamHandle stream, std::uint32_t mode);
// The tag texts of a kind (the ICY header lines for BassTagsIcy); empty when there are none. Stations send them in
// UTF-8 or in their Windows code page, whichever their software uses: each is read as UTF-8 when it is valid UTF-8,
// else as Latin-1 (its Windows superset).
QStringList BassChannelGetTags(StreamHandle stream, std::uint32_t tags);
// The stream's own sample rate; false for a bad handle.
bool BassChannelGetInfo(StreamHandle stream, std::uint32_t& frequency);
void BassChannelPlay(StreamHandle stream);
void BassChannelStop(StreamHandle stream);
void BassChannelPause(StreamHandle stream);
std::uint32_t BassChannelIsActive(StreamHandle stream);
bool BassChannelSetAttribute(StreamHandle stream, std::uint32_t attribute, float value);
// The attribute's value now (a volume part way through a slide); false for a bad handle.
bool BassChannelGetAttribute(StreamHandle stream, std::uint32_t attribute, float& value);
// Slides the volume to value over timeMs milliseconds.
bool BassChannelSlideVolume(StreamHandle stream, float value, std::uint32_t timeMs);
// Byte length and position; -1 when unknown or on failure.
std::int64_t BassChannelGetLength(StreamHandle stream);
std::int64_t BassChannelGetPosition(StreamHandle stream);
bool BassChannelSetPosition(StreamHandle stream, std::int64_t position);
// Seconds of a byte count, in single precision; negative on failure.
float BassChannelBytes2Seconds(StreamHandle stream, std::int64_t position);
// Bytes of a time; -1 on failure.
std::int64_t BassChannelSeconds2Bytes(StreamHandle stream, float seconds);
// Sample or FFT data; -1 on failure, also when no buffer is given.
std::int32_t BassChannelGetData(StreamHandle stream, void* buffer, std::uint32_t length);
SyncHandle BassChannelSetSync(StreamHandle stream, std::uint32_t type, std::uint64_t param, BassSyncProc proc,
                              void* user);
bool BassChannelRemoveSync(StreamHandle stream, SyncHandle sync);
DspHandle BassChannelSetDSP(StreamHandle stream, BassDspProc proc, void* user, int priority);
bool BassChannelRemoveDSP(StreamHandle stream, DspHandle dsp);
// What the stream adds to its device's mix after its volume, block by block on the mixer thread; nullptr removes it.
bool BassChannelSetOutputTap(StreamHandle stream, BassStreamTapProc proc, void* user);
FxHandle BassChannelSetFX(StreamHandle stream, std::uint32_t type, int priority);
bool BassFXSetParameters(FxHandle fx, const BassParamEqParameters& parameters);
bool BassFXSetParameters(FxHandle fx, const BassReverbParameters& parameters);
bool BassFXGetParameters(FxHandle fx, BassParamEqParameters& parameters);
bool BassFXGetParameters(FxHandle fx, BassReverbParameters& parameters);

// Audio CD. Drives are the engine's CD drive indexes; tracks are 0-based.
// A stream of the CD track a track path names ("D:\TRACK03.CDA", "/dev/sr0:/TRACK03.CDA", "disc.cue:/TRACK02.CDA").
StreamHandle BassCDStreamCreateFile(const QString& trackPath, std::uint32_t flags);
// The drive's letter number (0 = "A"; -1 for a drive named by path); false past the last drive.
bool BassCDGetInfoLetter(int drive, int& letter);
// The drive's product name; false past the last drive.
bool BassCDGetInfoProduct(int drive, QString& product);
// The drive index of the device or disc image the track path names, and its 0-based track; -1 when none.
int BassCDDriveOfTrackPath(const QString& trackPath, int& track);
// The disc's CDDB query text (2) or CDDB2 id (3); empty when unavailable.
QString BassCDGetID(int drive, std::uint32_t kind);
// The disc's CD-Text entries ("KEY=value", "KEY<n>=value"), in order; empty when it has none.
QStringList BassCDGetText(int drive);
// The track's length in bytes; 0 when there is no such track.
std::uint32_t BassCDGetTrackLength(int drive, int track);

// The loudest 16-bit sample of the whole decoded file, 0..32768 (a sample of
// -32768 gives 32768). The file is decoded in blocks of 40000 bytes into one
// reused buffer. Returns 0, or the engine's error code when the file
// cannot be opened or decoded (peak is then 0).
int GetFilePeak(const QString& fileName, int& peak);
