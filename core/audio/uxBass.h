#pragma once

// The binding unit: one thin routine per call of the sound library that the
// program makes. Nothing else of the program calls the library. The routines
// fix the arguments the program always passes, turn the library's results into
// the program's types and never show messages: callers read the error code
// (BassErrorGetCode) and decide.

#include "core/audio/engine/SoundLibrary.h"

#include <QString>
#include <QStringList>
#include <cstdint>

using StreamHandle = zsound::Handle;
using SyncHandle = zsound::Handle;
using DspHandle = zsound::Handle;
using FxHandle = zsound::Handle;
using BassSyncProc = zsound::SyncProc;
using BassDspProc = zsound::DspProc;
using BassDownloadProc = zsound::DownloadProc;
using BassStreamTapProc = zsound::StreamTapProc;
using BassParamEqParameters = zsound::ParamEqParameters;
using BassReverbParameters = zsound::ReverbParameters;

// Values the program passes.
constexpr std::uint32_t BassStreamAutoFree = zsound::StreamAutoFree;
constexpr std::uint32_t BassStreamDecode = zsound::StreamDecode;
constexpr std::uint32_t BassStreamFloat = zsound::StreamFloat;
constexpr std::uint32_t BassSyncPos = zsound::SyncPosition;
constexpr std::uint32_t BassSyncEnd = zsound::SyncEnd;
constexpr std::uint32_t BassSyncMeta = zsound::SyncMeta;
constexpr std::uint32_t BassSyncSlide = zsound::SyncSlide;
constexpr std::uint32_t BassSyncOnce = zsound::SyncOnce;
constexpr std::uint32_t BassAttribFreq = zsound::AttribFrequency;
constexpr std::uint32_t BassAttribVol = zsound::AttribVolume;
constexpr std::uint32_t BassActiveStopped = zsound::ActiveStopped;
constexpr std::uint32_t BassActivePlaying = zsound::ActivePlaying;
constexpr std::uint32_t BassActiveStalled = zsound::ActiveStalled;
constexpr std::uint32_t BassActivePaused = zsound::ActivePaused;
constexpr std::uint32_t BassFilePosCurrent = zsound::FilePosCurrent;
constexpr std::uint32_t BassFilePosDownload = zsound::FilePosDownload;
constexpr std::uint32_t BassFilePosEnd = zsound::FilePosEnd;
constexpr std::uint32_t BassTagsIcy = zsound::TagsIcy;
constexpr std::uint32_t BassCDIdCddb = zsound::CdIdCddb;
constexpr std::uint32_t BassCDIdCddb2 = zsound::CdIdCddb2;
constexpr std::uint32_t BassFxParamEq = zsound::FxParamEq;
constexpr std::uint32_t BassFxReverb = zsound::FxReverb;
constexpr std::uint32_t BassDataFft1024 = zsound::DataFft1024;
constexpr std::uint32_t BassInputTypeMask = zsound::InputTypeMask;
constexpr std::uint32_t BassInputTypeMic = zsound::InputTypeMicrophone;
constexpr int BassErrorAlready = zsound::ErrorAlready;
constexpr int BassDefaultFrequency = 44100;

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
StreamHandle BassStreamCreateURL(const QString& url, BassDownloadProc proc);
// A 44100 Hz stereo float stream with no source; non-zero means the current device can mix float.
StreamHandle BassStreamCreateFloat();
void BassStreamFree(StreamHandle stream);
std::uint64_t BassStreamGetFilePosition(StreamHandle stream, std::uint32_t mode);
// The tag texts of a kind (the ICY header lines for BassTagsIcy); empty when there are none.
QStringList BassChannelGetTags(StreamHandle stream, std::uint32_t tags);
// The stream's own sample rate; false for a bad handle.
bool BassChannelGetInfo(StreamHandle stream, std::uint32_t& frequency);
void BassChannelPlay(StreamHandle stream);
void BassChannelStop(StreamHandle stream);
void BassChannelPause(StreamHandle stream);
std::uint32_t BassChannelIsActive(StreamHandle stream);
bool BassChannelSetAttribute(StreamHandle stream, std::uint32_t attribute, float value);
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

// Audio CD. Drives are the library's CD drive indexes; tracks are 0-based.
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
// reused buffer. Returns 0, or the library's error code when the file
// cannot be opened or decoded (peak is then 0).
int GetFilePeak(const QString& fileName, int& peak);
