// Streams, channels, syncs, DSPs, effects and data of the public interface.
#include <cmath>

#include "zsound/Engine.h"
#include "zsound/FileSource.h"
#include "zsound/LastError.h"
#include "zsound/NetSource.h"
#include "zsound/UserSource.h"
#include "zsound/zsound.h"

namespace zsound {

using detail::Engine;
using detail::Fail;
using detail::Stream;
using detail::Succeed;

namespace {

// All byte positions and lengths here use 4 bytes per frame, whatever the stream's real format;
// e.g. byte 4000 is frame 1000.
constexpr uint32_t kBytesPerFrame = 4; // 16-bit stereo

std::shared_ptr<Stream> Find(Handle handle)
{
    if (handle == 0)
        return nullptr;
    return Engine::Instance().FindStream(handle);
}

} // namespace

namespace detail {

// Puts a new stream on the calling thread's device (decode-only streams need none) and hands back its handle.
Handle RegisterStream(std::unique_ptr<StreamSource> source, uint32_t flags, UserSource* user)
{
    Engine& engine = Engine::Instance();
    // Decode-only streams get no device, so they are never mixed and never fed by the feeder.
    const bool decodeOnly = (flags & StreamDecode) != 0;
    std::shared_ptr<detail::Device> device;
    if (!decodeOnly) {
        const int index = engine.CurrentDevice();
        device = index < 0 ? nullptr : engine.OpenDevice(index);
        if (!device)
            return Fail(ErrorInit, Handle{0});
    }
    // Taken before the Stream is built, so a user source holds its handle from the start.
    const Handle handle = engine.NextHandle();
    if (user)
        user->SetHandle(handle);
    // A test moves its device on and decodes a file's frames as it mixes them; an internet stream's audio comes at
    // the station's pace whoever mixes, so its stream is fed as on air, and a test hears what a listener hears.
    const bool onDemand = device && device->IsTestDriven() && !source->AnnouncesAudio();
    // The ring is bufferMs clamped to 250–5000 ms, in source frames. For example, 1000 ms at 44100
    // Hz gives 44100 frames, and 10000 ms at 48000 Hz is capped to 240000. The product is computed
    // in 64 bits.
    const uint32_t ringFrames =
        static_cast<uint32_t>(std::clamp<uint64_t>(engine.bufferMs, 250, 5000) * source->Rate() / 1000);
    auto stream =
        std::make_shared<Stream>(handle, flags, device ? device->Index() : -1, std::move(source), onDemand, ringFrames);
    // The engine holds every stream, the device only those it mixes, and the feeder only those not
    // decoded on demand.
    engine.AddStream(stream);
    if (device)
        device->AddStream(stream);
    if (device && !onDemand)
        engine.StreamFeeder().Add(stream);
    return Succeed(handle);
}

} // namespace detail

namespace {

// Slide times are counted at the device's rate when it is open, otherwise at the source rate.
uint32_t DeviceRateOf(const Stream& stream)
{
    auto device = Engine::Instance().OpenDevice(stream.Device());
    return device ? device->Rate() : stream.SourceRate();
}

// Sync events from decoding are delivered at once, on the caller's thread.
void DeliverNow(detail::SyncEvents& events)
{
    for (const auto& event : events)
        Engine::Instance().Deliver(event);
}

} // namespace

// ---- streams ----------------------------------------------------------------------------------------------------

Handle StreamCreateFile(const char* file, uint64_t offset, uint64_t length, uint32_t flags)
{
    if (!file)
        return Fail(ErrorFileOpen, Handle{0});
    // Streams always cover the whole file; a part of a file is not something the program asks for.
    if (offset != 0 || length != 0)
        return Fail(ErrorNotAvailable, Handle{0});
    if (!(flags & StreamDecode)) {
        Engine& engine = Engine::Instance();
        if (engine.CurrentDevice() < 0)
            return Fail(ErrorInit, Handle{0});
    }
    int error = 0;
    auto source = detail::FileSource::Open(file, error);
    if (!source)
        return Fail(error, Handle{0});
    return detail::RegisterStream(std::move(source), flags, nullptr);
}

bool FileSampleRange(const char* file, float* lowest, float* highest)
{
    // All three arguments are required; a missing range pointer is reported as ErrorFileOpen.
    if (!file || !lowest || !highest)
        return Fail(ErrorFileOpen, false);
    int error = 0;
    auto source = detail::FileSource::Open(file, error);
    if (!source)
        return Fail(error, false);
    *lowest = 0.0f;
    *highest = 0.0f;
    // Both are zeroed before the scan, and the call succeeds whatever the scan finds.
    source->ScanRange(*lowest, *highest);
    return Succeed(true);
}

Handle StreamCreateURL(const char* url, uint32_t offset, uint32_t flags, DownloadProc proc, void* user,
                       const std::shared_ptr<std::atomic<bool>>& cancel)
{
    if (!url)
        return Fail(ErrorFileOpen, Handle{0});
    if (offset != 0)
        return Fail(ErrorNotAvailable, Handle{0});
    Engine& engine = Engine::Instance();
    // -1 marks a decode-only stream, which needs no device.
    const int device = (flags & StreamDecode) ? -1 : engine.CurrentDevice();
    if (!(flags & StreamDecode) && device < 0)
        return Fail(ErrorInit, Handle{0});
    detail::NetSource::Settings settings;
    // BeginOpen links a cancel flag to the device and the caller's flag; it is checked once Open
    // returns.
    settings.cancel = engine.BeginOpen(device, cancel);
    const std::string agent = engine.Text(ConfigNetAgent);
    if (!agent.empty())
        settings.agent = agent;
    // The net buffer option is clamped to 1–60 seconds. It is read through GetConfig, so it takes
    // the config lock.
    settings.bufferMs = std::clamp<uint32_t>(GetConfig(ConfigNetBuffer), 1000, 60000);
    settings.proc = proc;
    settings.user = user;
    settings.statusTexts = (flags & StreamStatus) != 0;
    int error = 0;
    auto source = detail::NetSource::Open(url, settings, error);
    if (!source)
        return Fail(error, Handle{0});
    if (*settings.cancel) // its device was freed, or its caller gave it up, meanwhile
        return Fail(ErrorInit, Handle{0});
    return detail::RegisterStream(std::move(source), flags, nullptr);
}

Handle StreamCreate(uint32_t frequency, uint32_t channels, uint32_t flags, StreamProc proc, void* user)
{
    // Rates from 100 to 192000 Hz and 1 to 32 channels are accepted.
    if (frequency < 100 || frequency > 192000)
        return Fail(ErrorFrequency, Handle{0});
    if (channels < 1 || channels > 32)
        return Fail(ErrorFormat, Handle{0});
    auto source = std::make_unique<detail::UserSource>(frequency, channels, (flags & StreamFloat) != 0, proc, user);
    // The raw pointer is kept before the move so RegisterStream can give the user source its
    // handle; the stream owns it afterwards.
    detail::UserSource* raw = source.get();
    return detail::RegisterStream(std::move(source), flags, raw);
}

bool StreamFree(Handle stream)
{
    // Handle 0 and handles the engine doesn't hold both give ErrorHandle.
    if (stream == 0 || !Engine::Instance().FreeStream(stream))
        return Fail(ErrorHandle, false);
    return Succeed(true);
}

uint64_t StreamGetFilePosition(Handle handle, uint32_t mode)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, InvalidPosition);
    // Modes above FilePosEnd are rejected before the stream is asked.
    if (mode > FilePosEnd)
        return Fail(ErrorIllegalType, InvalidPosition);
    const uint64_t position = stream->FilePosition(mode);
    // UINT64_MAX from the stream means it has no file position to report.
    if (position == UINT64_MAX)
        return Fail(ErrorNotFile, InvalidPosition);
    return Succeed(position);
}

// ---- channels ---------------------------------------------------------------------------------------------------

bool ChannelGetInfo(Handle handle, ChannelInfo* info)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    if (info) {
        // The source's rate and channels, not the rate it currently plays at.
        info->frequency = stream->SourceRate();
        info->channels = stream->SourceChannels();
        info->flags = stream->Flags();
        info->device = stream->Device();
    }
    return Succeed(true);
}

const char* ChannelGetTags(Handle handle, uint32_t tags)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, static_cast<const char*>(nullptr));
    const char* text = stream->Tags(tags);
    if (!text)
        return Fail(ErrorNotAvailable, static_cast<const char*>(nullptr));
    return Succeed(text);
}

bool ChannelPlay(Handle handle, bool restart)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    if (stream->IsDecodeOnly())
        return Fail(ErrorDecode, false);
    if (!stream->Play(restart))
        return Fail(ErrorHandle, false);
    Engine& engine = Engine::Instance();
    engine.StreamFeeder().Wake(); // the ring holds only what play decoded: the feeder fills it up now
    if (auto device = engine.OpenDevice(stream->Device())) {
        device->Wake();
        // Mixing is skipped when the device is already inside an Advance, so a play from a
        // callback doesn't start another.
        if (device->IsTestDriven() && engine.mixOnPlay > 0 && !device->IsAdvancing())
            device->Advance(engine.mixOnPlay);
    }
    return Succeed(true);
}

bool ChannelStop(Handle handle)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    stream->Stop();
    // An auto-free stream is freed by stopping, and its handle is invalid afterwards.
    if (stream->IsAutoFree())
        Engine::Instance().FreeStream(handle);
    return Succeed(true);
}

bool ChannelPause(Handle handle)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    if (stream->IsDecodeOnly())
        return Fail(ErrorDecode, false);
    // Pausing twice gives ErrorAlready; any other refusal by Pause gives ErrorNoPlay.
    if (stream->State() == ActivePaused)
        return Fail(ErrorAlready, false);
    if (!stream->Pause())
        return Fail(ErrorNoPlay, false);
    return Succeed(true);
}

uint32_t ChannelIsActive(Handle handle)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, ActiveStopped);
    return Succeed(stream->State());
}

bool ChannelSetAttribute(Handle handle, uint32_t attrib, float value)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    // NaN is rejected before the attribute is even checked.
    if (std::isnan(value))
        return Fail(ErrorIllegalParam, false);
    if (attrib == AttribVolume) {
        stream->SetVolume(value);
        return Succeed(true);
    }
    if (attrib == AttribFrequency) {
        // 0 passes straight to SetRate; any other value must lie between 100 Hz and 1 MHz.
        if (value != 0 && (value < 100.0f || value > 1000000.0f))
            return Fail(ErrorIllegalParam, false);
        stream->SetRate(value);
        return Succeed(true);
    }
    return Fail(ErrorIllegalType, false);
}

bool ChannelGetAttribute(Handle handle, uint32_t attrib, float* value)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    if (!value)
        return Fail(ErrorIllegalParam, false);
    if (attrib == AttribVolume) {
        *value = stream->Volume();
        return Succeed(true);
    }
    if (attrib == AttribFrequency) {
        *value = stream->Rate();
        return Succeed(true);
    }
    return Fail(ErrorIllegalType, false);
}

bool ChannelSlideAttribute(Handle handle, uint32_t attrib, float value, uint32_t time)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    if (attrib != AttribVolume)
        return Fail(ErrorIllegalType, false);
    if (std::isnan(value))
        return Fail(ErrorIllegalParam, false);
    // The slide time is converted to frames at the rate DeviceRateOf picks.
    stream->SlideVolume(value, time, DeviceRateOf(*stream));
    return Succeed(true);
}

bool ChannelIsSliding(Handle handle, uint32_t attrib)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    // Only volume can slide; asking about any other attribute succeeds with false.
    return Succeed(attrib == AttribVolume && stream->IsSliding());
}

uint64_t ChannelGetLength(Handle handle, uint32_t mode)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, InvalidPosition);
    if (mode != PosByte)
        return Fail(ErrorNotAvailable, InvalidPosition);
    const int64_t frames = stream->LengthFrames();
    // A negative frame count means the length isn't known.
    if (frames < 0)
        return Fail(ErrorNotAvailable, InvalidPosition);
    return Succeed(static_cast<uint64_t>(frames) * kBytesPerFrame);
}

uint64_t ChannelGetPosition(Handle handle, uint32_t mode)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, InvalidPosition);
    if (mode != PosByte)
        return Fail(ErrorNotAvailable, InvalidPosition);
    return Succeed(static_cast<uint64_t>(stream->PositionFrames()) * kBytesPerFrame);
}

bool ChannelSetPosition(Handle handle, uint64_t position, uint32_t mode)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    if (mode != PosByte)
        return Fail(ErrorNotAvailable, false);
    // The remainder is dropped; e.g. byte 4003 seeks to frame 1000.
    const int64_t frame = static_cast<int64_t>(position / kBytesPerFrame);
    const int64_t length = stream->LengthFrames();
    // A position past a known length fails, but the length itself is allowed; with an unknown
    // length only the INT64_MAX bound applies.
    if (position > static_cast<uint64_t>(INT64_MAX) || (length >= 0 && frame > length))
        return Fail(ErrorPosition, false);
    if (!stream->Seek(frame))
        return Fail(ErrorPosition, false);
    // Wakes the feeder to refill the ring from the new position.
    Engine::Instance().StreamFeeder().Wake();
    return Succeed(true);
}

double ChannelBytes2Seconds(Handle handle, uint64_t position)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, -1.0);
    // Bytes become whole frames, then seconds at the source rate; e.g. 176400 bytes at 44100 Hz is
    // 1.0 s.
    return Succeed(static_cast<double>(position / kBytesPerFrame) / stream->SourceRate());
}

uint64_t ChannelSeconds2Bytes(Handle handle, double seconds)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, InvalidPosition);
    // Negative and NaN seconds give 0 with success.
    if (!(seconds >= 0))
        return Succeed(uint64_t{0});
    // The small nudge keeps a product such as 2.9999999 from flooring to 2; e.g. 1.0 s at 44100 Hz
    // gives 44100 frames, 176400 bytes.
    const double frames = std::floor(seconds * stream->SourceRate() + 1e-6);
    return Succeed(static_cast<uint64_t>(frames) * kBytesPerFrame);
}

uint32_t ChannelGetData(Handle handle, void* buffer, uint32_t length)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, DataError);
    if (!buffer)
        return Fail(ErrorIllegalParam, DataError);
    // A decode-only stream decodes here on the caller's thread and fires its syncs at once; it has
    // no FFT data.
    if (stream->IsDecodeOnly()) {
        if (length == DataFft1024)
            return Fail(ErrorNotAvailable, DataError);
        detail::SyncEvents events;
        const uint32_t bytes = stream->DecodeData(buffer, length, events);
        DeliverNow(events);
        if (bytes == DataError)
            return Fail(ErrorHandle, DataError);
        return Succeed(bytes);
    }
    // A playing stream hands back what it has already played.
    const uint32_t bytes = stream->PlayedData(buffer, length);
    if (bytes == DataError)
        return Fail(ErrorNotAvailable, DataError);
    return Succeed(bytes);
}

// ---- syncs, DSPs, effects ---------------------------------------------------------------------------------------

Handle ChannelSetSync(Handle handle, uint32_t type, uint64_t param, SyncProc proc, void* user)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, Handle{0});
    // SyncOnce is stripped before the type check, so it combines with any of the four base types.
    const uint32_t base = type & ~SyncOnce;
    if (base != SyncPosition && base != SyncEnd && base != SyncMeta && base != SyncSlide)
        return Fail(ErrorIllegalType, Handle{0});
    if (!proc)
        return Fail(ErrorIllegalParam, Handle{0});
    Engine& engine = Engine::Instance();
    const Handle sync = engine.NextHandle();
    // The engine records the owning stream so removal can check the sync belongs to it.
    engine.AddObject(sync, handle, Engine::Kind::Sync);
    // The byte position becomes a frame, capped at INT64_MAX.
    const uint64_t frame = std::min<uint64_t>(param / kBytesPerFrame, static_cast<uint64_t>(INT64_MAX));
    stream->AddSync(sync, type, static_cast<int64_t>(frame), proc, user);
    return Succeed(sync);
}

bool ChannelRemoveSync(Handle handle, Handle sync)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    // The stream drops the sync even if the engine had no record of it for this stream; the
    // failure is reported afterwards.
    const bool removed = Engine::Instance().RemoveObject(sync, handle, Engine::Kind::Sync);
    stream->RemoveSync(sync);
    if (!removed)
        return Fail(ErrorHandle, false);
    return Succeed(true);
}

Handle ChannelSetDSP(Handle handle, DspProc proc, void* user, int priority)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, Handle{0});
    if (!proc)
        return Fail(ErrorIllegalParam, Handle{0});
    Engine& engine = Engine::Instance();
    const Handle dsp = engine.NextHandle();
    engine.AddObject(dsp, handle, Engine::Kind::Dsp);
    stream->AddDsp(dsp, priority, proc, user);
    return Succeed(dsp);
}

namespace {
// Used by both DSP and FX removal. The engine check comes first, so an object of another kind or
// stream stays in the chain.
bool RemoveChainObject(Handle handle, Handle object, Engine::Kind kind)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, false);
    if (!Engine::Instance().RemoveObject(object, handle, kind))
        return Fail(ErrorHandle, false);
    stream->RemoveChainEntry(object);
    return Succeed(true);
}
} // namespace

bool ChannelRemoveDSP(Handle handle, Handle dsp)
{
    return RemoveChainObject(handle, dsp, Engine::Kind::Dsp);
}

Handle ChannelSetFX(Handle handle, uint32_t type, int priority)
{
    auto stream = Find(handle);
    if (!stream)
        return Fail(ErrorHandle, Handle{0});
    // MakeEffect yields null for an unknown type.
    std::shared_ptr<detail::Effect> effect = detail::MakeEffect(type);
    if (!effect)
        return Fail(ErrorIllegalType, Handle{0});
    Engine& engine = Engine::Instance();
    const Handle fx = engine.NextHandle();
    // The engine keeps the effect so FXSetParameters can find it and its owner by handle.
    engine.AddObject(fx, handle, Engine::Kind::Fx, effect);
    stream->AddEffect(fx, priority, effect);
    return Succeed(fx);
}

bool ChannelRemoveFX(Handle handle, Handle fx)
{
    return RemoveChainObject(handle, fx, Engine::Kind::Fx);
}

bool FXSetParameters(Handle fx, const void* parameters)
{
    Handle owner = 0;
    // Fills owner with the stream that holds the effect.
    auto effect = Engine::Instance().FindEffect(fx, &owner);
    auto stream = effect ? Find(owner) : nullptr;
    if (!effect || !stream)
        return Fail(ErrorHandle, false);
    if (!parameters)
        return Fail(ErrorIllegalParam, false);
    // Runs under the stream's mix lock so parameters don't change mid-mix; a refusal by
    // SetParameters becomes ErrorIllegalParam.
    if (!stream->WithMixLock([&] { return effect->SetParameters(parameters); }))
        return Fail(ErrorIllegalParam, false);
    return Succeed(true);
}

bool FXGetParameters(Handle fx, void* parameters)
{
    Handle owner = 0;
    auto effect = Engine::Instance().FindEffect(fx, &owner);
    auto stream = effect ? Find(owner) : nullptr;
    if (!effect || !stream)
        return Fail(ErrorHandle, false);
    if (!parameters)
        return Fail(ErrorIllegalParam, false);
    // Also read under the mix lock, so the values come from between mixes.
    stream->WithMixLock([&] { effect->GetParameters(parameters); });
    return Succeed(true);
}

} // namespace zsound
