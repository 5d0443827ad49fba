/*
 * Turns sound files and 16-bit mono buffers into interleaved stereo float samples, and plays such
 * samples on a player slot's output device. DecodeSoundFile pulls float blocks from a decoding
 * stream up to a length cap; SoundFromMono16 puts each sample into both channels.
 * SlotSoundPlayer::Play makes an engine stream whose Fill callback copies from a Feed that holds
 * the shared samples and a read position. Stop frees the stream before it drops the Feed, so the
 * stream is gone by the time its Feed is freed.
 */
#include "core/audio/SoundSamples.h"

#include "core/LogCategories.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"

#include <algorithm>
#include <array>
#include <cstring>

bool DecodeSoundFile(const QString& fileName, double maxSeconds, SoundSamples& sound)
{
    constexpr std::uint32_t BlockBytes = 32768;
    // Reset first, so a failed decode leaves an empty sound.
    sound = SoundSamples();
    const StreamHandle stream = BassStreamCreateFile(fileName, BassStreamDecode);
    if (stream == 0)
        return false;
    std::uint32_t rate = 0;
    if (!BassChannelGetInfo(stream, rate) || rate == 0) {
        BassStreamFree(stream);
        return false;
    }
    sound.rate = rate;
    // Counted as two floats per frame: 1.5 seconds at 44100 Hz caps the sound at 132300 samples.
    const std::size_t maxSamples = std::size_t(maxSeconds * rate) * 2;
    std::array<float, BlockBytes / sizeof(float)> block;
    while (sound.stereo.size() < maxSamples && BassChannelIsActive(stream) != BassActiveStopped) {
        const std::int32_t delivered = BassChannelGetData(stream, block.data(), BlockBytes | BassDataFloat);
        if (delivered <= 0)
            break;
        // The last block is cut so that the total never passes maxSamples.
        const std::size_t samples = std::min(std::size_t(delivered) / sizeof(float), maxSamples - sound.stereo.size());
        sound.stereo.insert(sound.stereo.end(), block.begin(), block.begin() + std::ptrdiff_t(samples));
    }
    BassStreamFree(stream);
    return true;
}

SoundSamples SoundFromMono16(const std::int16_t* samples, std::size_t count, std::uint32_t rate)
{
    SoundSamples sound;
    sound.rate = rate;
    sound.stereo.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // -32768 maps to -1.0 and 32767 to just under 1.0.
        const float value = float(samples[i]) / 32768.0f;
        sound.stereo[i * 2] = value;
        sound.stereo[i * 2 + 1] = value;
    }
    return sound;
}

SlotSoundPlayer::~SlotSoundPlayer()
{
    Stop();
}

bool SlotSoundPlayer::Play(std::shared_ptr<const SoundSamples> sound)
{
    Stop();
    if (!sound || sound->rate == 0 || sound->stereo.empty())
        return false;
    // The slot's device is found by name, with FindDeviceIndex's fallback, and is selected before
    // the stream is made.
    if (!IsValidSlot(slot_) || !SelectOutputDevice(FindDeviceIndex(OutputDevices, Channels[slot_].DeviceName))) {
        qCWarning(LogAudio) << "no output device to play a sound of player" << slot_ << "on";
        return false;
    }
    auto feed = std::make_unique<Feed>();
    feed->sound = std::move(sound);
    // The stream gets the Feed's raw pointer; feed_ takes ownership only once the stream exists,
    // and on failure the Feed is freed on return.
    const StreamHandle stream = BassStreamCreate(feed->sound->rate, 2, &SlotSoundPlayer::Fill, feed.get());
    if (stream == 0) {
        qCWarning(LogAudio) << "cannot make a stream for a sound of player" << slot_ << "error" << BassErrorGetCode();
        return false;
    }
    stream_ = stream;
    feed_ = std::move(feed);
    BassChannelPlay(stream_);
    return true;
}

void SlotSoundPlayer::Stop()
{
    // Once the stream is freed the mixer reads the samples no more.
    if (stream_)
        BassStreamFree(stream_);
    stream_ = 0;
    feed_.reset();
}

bool SlotSoundPlayer::IsPlaying() const
{
    return stream_ && BassChannelIsActive(stream_) == BassActivePlaying;
}

std::uint32_t SlotSoundPlayer::Fill(StreamHandle, void* buffer, std::uint32_t bytes, void* user)
{
    auto* feed = static_cast<Feed*>(user);
    const std::vector<float>& samples = feed->sound->stereo;
    const std::size_t from = feed->nextSample.load();
    // Copies as many whole floats as fit in the request and are still left, then moves nextSample
    // past them.
    const std::size_t count = std::min(std::size_t(bytes) / sizeof(float), samples.size() - from);
    std::memcpy(buffer, samples.data() + from, count * sizeof(float));
    feed->nextSample.store(from + count);
    const auto written = std::uint32_t(count * sizeof(float));
    // BassStreamProcEnd is or-ed into the byte count once the last sample has been delivered.
    return from + count >= samples.size() ? written | BassStreamProcEnd : written;
}
