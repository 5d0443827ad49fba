/*
 * Binds the program's Qt-side audio calls to the zsound engine. Each function converts QStrings to
 * UTF-8 or file-system bytes, passes the call on, and turns the engine's results back into
 * QString, QStringList, signed positions or plain bools. The static_asserts tie the binding's
 * handle, callback and constant names to zsound's own, so a change on either side stops the build.
 * A static initialiser sends engine diagnostics to the audio log. None of the wrappers keep state;
 * failures are read back through BassErrorGetCode.
 */
#include "core/audio/uxBass.h"

#include "core/LogCategories.h"
#include "core/TextFiles.h"
#include "zsound/zsound.h"

#include <cstring>

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

// The binding's names stand for zsound's values; a change on either side
// must not go unnoticed.
static_assert(std::is_same_v<StreamHandle, zsound::Handle>);
static_assert(std::is_same_v<BassSyncProc, zsound::SyncProc>);
static_assert(std::is_same_v<BassDspProc, zsound::DspProc>);
static_assert(std::is_same_v<BassDownloadProc, zsound::DownloadProc>);
static_assert(std::is_same_v<BassStreamProc, zsound::StreamProc> && BassStreamProcEnd == zsound::StreamProcEnd);
static_assert(std::is_same_v<BassStreamTapProc, zsound::StreamTapProc>);
static_assert(BassStreamAutoFree == zsound::StreamAutoFree && BassStreamDecode == zsound::StreamDecode
              && BassStreamFloat == zsound::StreamFloat);
static_assert(BassSyncPos == zsound::SyncPosition && BassSyncEnd == zsound::SyncEnd && BassSyncMeta == zsound::SyncMeta
              && BassSyncSlide == zsound::SyncSlide && BassSyncOnce == zsound::SyncOnce);
static_assert(BassAttribFreq == zsound::AttribFrequency && BassAttribVol == zsound::AttribVolume);
static_assert(BassActiveStopped == zsound::ActiveStopped && BassActivePlaying == zsound::ActivePlaying
              && BassActiveStalled == zsound::ActiveStalled && BassActivePaused == zsound::ActivePaused);
static_assert(BassFilePosCurrent == zsound::FilePosCurrent && BassFilePosDownload == zsound::FilePosDownload
              && BassFilePosEnd == zsound::FilePosEnd && BassInvalidPosition == zsound::InvalidPosition);
static_assert(BassTagsIcy == zsound::TagsIcy && BassCDIdCddb == zsound::CdIdCddb && BassCDIdCddb2 == zsound::CdIdCddb2);
static_assert(BassFxParamEq == zsound::FxParamEq && BassFxReverb == zsound::FxReverb
              && BassDataFft1024 == zsound::DataFft1024 && BassDataFloat == zsound::DataFloat);
static_assert(BassInputTypeMask == zsound::InputTypeMask && BassInputTypeMic == zsound::InputTypeMicrophone);
static_assert(BassErrorAlready == zsound::ErrorAlready);
static_assert(BassConfigBuffer == zsound::ConfigBuffer && BassConfigUpdatePeriod == zsound::ConfigUpdatePeriod
              && BassConfigCurveVolume == zsound::ConfigCurveVolume && BassConfigFloatDsp == zsound::ConfigFloatDsp
              && BassConfigNetBuffer == zsound::ConfigNetBuffer && BassConfigNetPrebuffer == zsound::ConfigNetPrebuffer
              && BassConfigNetAgent == zsound::ConfigNetAgent && BassConfigNetProxy == zsound::ConfigNetProxy
              && BassConfigNetPassive == zsound::ConfigNetPassive);

namespace {

// The engine's failures and FFmpeg's warnings are developer diagnostics: they
// go to zelmar.audio from the moment the program is loaded.
void ToAudioLog(const char* text)
{
    qCWarning(LogAudio, "%s", text);
}
// Runs when this file's statics are initialised, before main. The bool exists only to run the
// lambda.
const bool diagnosticsRouted = [] {
    zsound::SetDiagnosticProc(&ToAudioLog);
    return true;
}();

// Aggregate initialisation copies fields by position, so both structs must keep the same field
// order.
zsound::ParamEqParameters ToEngine(const BassParamEqParameters& p)
{
    return {p.center, p.bandwidth, p.gain};
}

zsound::ReverbParameters ToEngine(const BassReverbParameters& p)
{
    return {p.inGain, p.reverbMix, p.reverbTime, p.highFreqRatio};
}

// InvalidPosition and anything above INT64_MAX become -1, so 2^63 gives -1; values from 0 to
// INT64_MAX pass through unchanged.
std::int64_t FromEnginePosition(std::uint64_t position)
{
    if (position == zsound::InvalidPosition
        || position > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return -1;
    return static_cast<std::int64_t>(position);
}

QString FromEngineText(const std::string& text)
{
    // The explicit size keeps embedded NUL bytes and avoids a strlen.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One chooser, so name and driver lookups treat output and recording devices alike.
bool DeviceInfoOf(bool recording, int device, zsound::DeviceInfo& info)
{
    return recording ? zsound::RecordGetDeviceInfo(device, &info) : zsound::GetDeviceInfo(device, &info);
}

bool DeviceName(bool recording, int device, QString& name)
{
    zsound::DeviceInfo info;
    if (!DeviceInfoOf(recording, device, info))
        return false;
    name = FromEngineText(info.name);
    return true;
}

bool DeviceDriver(bool recording, int device, QString& driver)
{
    zsound::DeviceInfo info;
    if (!DeviceInfoOf(recording, device, info))
        return false;
    driver = FromEngineText(info.driver);
    return true;
}

// The 16-bit sample the engine gives for a float sample: rounded to the
// nearest of x * 32768, within -32768..32767.
int Sample16(float value)
{
    // lrint uses the current rounding mode, by default nearest with ties to even. 1.0 gives 32768,
    // clamped to 32767; -1.0 gives -32768; 0.5 gives 16384.
    const long sample = std::lrint(static_cast<double>(value) * 32768.0);
    return static_cast<int>(std::clamp<long>(sample, -32768, 32767));
}

} // namespace

std::uint32_t BassGetVersion()
{
    return zsound::GetVersion();
}

void BassSetConfig(std::uint32_t option, std::uint32_t value)
{
    // The result is discarded; a failure shows only in BassErrorGetCode.
    zsound::SetConfig(option, value);
}

void BassSetConfigText(std::uint32_t option, const QString& value)
{
    zsound::SetConfigText(option, value.toUtf8().constData());
}

void BassPluginLoad(const QString& file)
{
    // QFile::encodeName gives the path in the file system's local encoding, where other texts here
    // go as UTF-8.
    zsound::PluginLoad(QFile::encodeName(file).constData(), 0);
}

void BassPluginFree()
{
    // Always handle 0, whatever BassPluginLoad got back.
    zsound::PluginFree(0);
}

bool BassGetDeviceInfo(int device, QString& name)
{
    return DeviceName(false, device, name);
}

bool BassGetDeviceDriver(int device, QString& driver)
{
    return DeviceDriver(false, device, driver);
}

QStringList BassUnansweredSoundSystems()
{
    QStringList names;
    for (const std::string& name : zsound::UnansweredSoundSystems())
        names << FromEngineText(name);
    return names;
}

bool BassInit(int device, void* window)
{
    // Frequency is BassDefaultFrequency and flags are 0.
    return zsound::Init(device, BassDefaultFrequency, 0, window);
}

bool BassSetDevice(int device)
{
    return zsound::SetDevice(device);
}

void BassStop()
{
    zsound::Stop();
}

void BassFree()
{
    zsound::Free();
}

bool BassRecordGetDeviceInfo(int device, QString& name)
{
    return DeviceName(true, device, name);
}

bool BassRecordGetDeviceDriver(int device, QString& driver)
{
    return DeviceDriver(true, device, driver);
}

bool BassRecordInit(int device)
{
    return zsound::RecordInit(device);
}

bool BassRecordSetDevice(int device)
{
    return zsound::RecordSetDevice(device);
}

bool BassRecordGetInputName(int input, QString& name)
{
    // On a null name the caller's string is left untouched.
    const char* text = zsound::RecordGetInputName(input);
    if (!text)
        return false;
    name = QString::fromUtf8(text);
    return true;
}

std::int32_t BassRecordGetInput(int input)
{
    // The engine's flag word is cast to signed with its bits unchanged.
    return static_cast<std::int32_t>(zsound::RecordGetInput(input, nullptr));
}

void BassRecordSetInput(int input, bool on)
{
    // -1.0 is passed as the volume; ApiSetup's RecordSetInput ignores that argument.
    zsound::RecordSetInput(input, on ? zsound::InputOn : zsound::InputOff, -1.0f);
}

void BassRecordFree()
{
    zsound::RecordFree();
}

int BassErrorGetCode()
{
    return zsound::ErrorGetCode();
}

StreamHandle BassStreamCreateFile(const QString& fileName, std::uint32_t flags)
{
    return zsound::StreamCreateFile(QFile::encodeName(fileName).constData(), 0, 0, flags);
}

StreamHandle BassStreamCreateURL(const QString& url, BassDownloadProc proc,
                                 const std::shared_ptr<std::atomic<bool>>& cancel)
{
    // Adds StreamStatus to the flags and passes no user pointer; the cancel flag is shared with
    // the caller.
    return zsound::StreamCreateURL(url.toUtf8().constData(), 0, zsound::StreamStatus, proc, nullptr, cancel);
}

StreamHandle BassStreamCreateFloat()
{
    // No procedure: a float stereo stream at the default frequency.
    return zsound::StreamCreate(BassDefaultFrequency, 2, zsound::StreamFloat, nullptr, nullptr);
}

StreamHandle BassStreamCreate(std::uint32_t frequency, std::uint32_t channels, BassStreamProc proc, void* user)
{
    return zsound::StreamCreate(frequency, channels, zsound::StreamFloat, proc, user);
}

void BassStreamFree(StreamHandle stream)
{
    zsound::StreamFree(stream);
}

std::uint64_t BassStreamGetFilePosition(StreamHandle stream, std::uint32_t mode)
{
    return zsound::StreamGetFilePosition(stream, mode);
}

// The engine's text is a run of NUL-terminated strings ended by an empty one. The loop steps past
// each string and its NUL, so "a\0bc\0\0" gives two entries, each passed through DecodeText.
QStringList BassChannelGetTags(StreamHandle stream, std::uint32_t tags)
{
    QStringList texts;
    const char* text = zsound::ChannelGetTags(stream, tags);
    while (text && *text) {
        const QByteArray line(text);
        texts << DecodeText(line);
        text += line.size() + 1;
    }
    return texts;
}

bool BassChannelGetInfo(StreamHandle stream, std::uint32_t& frequency)
{
    zsound::ChannelInfo info;
    if (!zsound::ChannelGetInfo(stream, &info))
        return false;
    frequency = info.frequency;
    return true;
}

void BassChannelPlay(StreamHandle stream)
{
    // false: the stream is not restarted from the start.
    zsound::ChannelPlay(stream, false);
}

void BassChannelStop(StreamHandle stream)
{
    zsound::ChannelStop(stream);
}

void BassChannelPause(StreamHandle stream)
{
    zsound::ChannelPause(stream);
}

std::uint32_t BassChannelIsActive(StreamHandle stream)
{
    return zsound::ChannelIsActive(stream);
}

bool BassChannelSetAttribute(StreamHandle stream, std::uint32_t attribute, float value)
{
    return zsound::ChannelSetAttribute(stream, attribute, value);
}

bool BassChannelGetAttribute(StreamHandle stream, std::uint32_t attribute, float& value)
{
    return zsound::ChannelGetAttribute(stream, attribute, &value);
}

bool BassChannelSlideVolume(StreamHandle stream, float value, std::uint32_t timeMs)
{
    return zsound::ChannelSlideAttribute(stream, zsound::AttribVolume, value, timeMs);
}

std::int64_t BassChannelGetLength(StreamHandle stream)
{
    // In bytes; -1 when the engine cannot tell.
    return FromEnginePosition(zsound::ChannelGetLength(stream, zsound::PosByte));
}

std::int64_t BassChannelGetPosition(StreamHandle stream)
{
    return FromEnginePosition(zsound::ChannelGetPosition(stream, zsound::PosByte));
}

bool BassChannelSetPosition(StreamHandle stream, std::int64_t position)
{
    // A negative position seeks to the start.
    if (position < 0)
        position = 0;
    return zsound::ChannelSetPosition(stream, static_cast<std::uint64_t>(position), zsound::PosByte);
}

float BassChannelBytes2Seconds(StreamHandle stream, std::int64_t position)
{
    // A negative position gives -1.0 without calling the engine.
    if (position < 0)
        return -1.0f;
    return static_cast<float>(zsound::ChannelBytes2Seconds(stream, static_cast<std::uint64_t>(position)));
}

std::int64_t BassChannelSeconds2Bytes(StreamHandle stream, float seconds)
{
    return FromEnginePosition(zsound::ChannelSeconds2Bytes(stream, static_cast<double>(seconds)));
}

// A null buffer fails before the engine is called. DataError and counts above INT32_MAX both
// become -1, and any exception is caught so none reaches the caller.
std::int32_t BassChannelGetData(StreamHandle stream, void* buffer, std::uint32_t length)
{
    if (!buffer)
        return -1;
    try {
        const std::uint32_t delivered = zsound::ChannelGetData(stream, buffer, length);
        if (delivered == zsound::DataError
            || delivered > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            return -1;
        return static_cast<std::int32_t>(delivered);
    } catch (...) {
        return -1;
    }
}

SyncHandle BassChannelSetSync(StreamHandle stream, std::uint32_t type, std::uint64_t param, BassSyncProc proc,
                              void* user)
{
    return zsound::ChannelSetSync(stream, type, param, proc, user);
}

bool BassChannelRemoveSync(StreamHandle stream, SyncHandle sync)
{
    return zsound::ChannelRemoveSync(stream, sync);
}

DspHandle BassChannelSetDSP(StreamHandle stream, BassDspProc proc, void* user, int priority)
{
    return zsound::ChannelSetDSP(stream, proc, user, priority);
}

bool BassChannelRemoveDSP(StreamHandle stream, DspHandle dsp)
{
    return zsound::ChannelRemoveDSP(stream, dsp);
}

bool BassChannelSetOutputTap(StreamHandle stream, BassStreamTapProc proc, void* user)
{
    return zsound::ChannelSetOutputTap(stream, proc, user);
}

FxHandle BassChannelSetFX(StreamHandle stream, std::uint32_t type, int priority)
{
    return zsound::ChannelSetFX(stream, type, priority);
}

bool BassFXSetParameters(FxHandle fx, const BassParamEqParameters& parameters)
{
    const zsound::ParamEqParameters engine = ToEngine(parameters);
    // FXSetParameters takes an untyped pointer, so the overload picked by parameter type must
    // match the effect's kind.
    return zsound::FXSetParameters(fx, &engine);
}

bool BassFXSetParameters(FxHandle fx, const BassReverbParameters& parameters)
{
    const zsound::ReverbParameters engine = ToEngine(parameters);
    return zsound::FXSetParameters(fx, &engine);
}

bool BassFXGetParameters(FxHandle fx, BassParamEqParameters& parameters)
{
    zsound::ParamEqParameters engine;
    if (!zsound::FXGetParameters(fx, &engine))
        return false;
    parameters = {engine.center, engine.bandwidth, engine.gain};
    return true;
}

bool BassFXGetParameters(FxHandle fx, BassReverbParameters& parameters)
{
    zsound::ReverbParameters engine;
    if (!zsound::FXGetParameters(fx, &engine))
        return false;
    parameters = {engine.inGain, engine.reverbMix, engine.reverbTime, engine.highFreqRatio};
    return true;
}

// The 16-bit conversion keeps the order of samples, so the extremes of the float samples convert to the extremes of
// the 16-bit ones: two conversions per file instead of one per sample.
int GetFilePeak(const QString& fileName, int& peak)
{
    // The peak stays 0 on failure. The result is 0 on success or the engine's error code.
    peak = 0;
    float lowest = 0.0f;
    float highest = 0.0f;
    if (!zsound::FileSampleRange(QFile::encodeName(fileName).constData(), &lowest, &highest))
        return BassErrorGetCode();
    // Lowest -0.5 gives -16384 and highest 0.25 gives 8192, so the peak is 16384. A lowest of -1.0
    // gives 32768, one more than any positive sample can reach.
    peak = std::max(-Sample16(lowest), Sample16(highest));
    return 0;
}

StreamHandle BassCDStreamCreateFile(const QString& trackPath, std::uint32_t flags)
{
    return zsound::CdStreamCreateFile(trackPath.toUtf8().constData(), flags);
}

bool BassCDGetInfoLetter(int drive, int& letter)
{
    zsound::CdInfo info;
    if (!zsound::CdGetInfo(drive, &info))
        return false;
    letter = info.letter;
    return true;
}

bool BassCDGetInfoProduct(int drive, QString& product)
{
    zsound::CdInfo info;
    if (!zsound::CdGetInfo(drive, &info))
        return false;
    // c_str stops at the first NUL byte.
    product = QString::fromUtf8(info.product.c_str());
    return true;
}

int BassCDDriveOfTrackPath(const QString& trackPath, int& track)
{
    return zsound::CdDriveOfTrackPath(trackPath.toUtf8().constData(), &track);
}

QString BassCDGetID(int drive, std::uint32_t kind)
{
    const char* text = zsound::CdGetId(drive, kind);
    return text ? QString::fromUtf8(text) : QString();
}

QStringList BassCDGetText(int drive)
{
    QStringList entries;
    // The same walk over NUL-separated strings as for tags, but read as UTF-8 without DecodeText.
    for (const char* text = zsound::CdGetId(drive, zsound::CdIdText); text && *text; text += std::strlen(text) + 1)
        entries << QString::fromUtf8(text);
    return entries;
}

std::uint32_t BassCDGetTrackLength(int drive, int track)
{
    const std::uint32_t bytes = zsound::CdGetTrackLength(drive, track);
    // An unknown length (UINT32_MAX) is reported as 0.
    return bytes == UINT32_MAX ? 0 : bytes;
}
