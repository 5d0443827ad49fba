#pragma once

#include "core/audio/uxBass.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A short sound held in memory (the hour signal, a spoken hour): float
// stereo samples, interleaved, at the sound's own rate.
struct SoundSamples {
    std::uint32_t rate = 0;
    std::vector<float> stereo;

    std::size_t Frames() const { return stereo.size() / 2; }
    double Seconds() const { return rate ? double(Frames()) / rate : 0.0; }
};

// Decodes a whole sound file into memory, at most maxSeconds of it. False
// (sound left empty) when the file cannot be opened or is no audio.
bool DecodeSoundFile(const QString& fileName, double maxSeconds, SoundSamples& sound);
// Mono 16-bit samples (the speech engine's) as a sound: both sides at full level.
SoundSamples SoundFromMono16(const std::int16_t* samples, std::size_t count, std::uint32_t rate);

// Plays one sound at a time from memory on a player slot's output device, as
// a stream of its own beside the slot's items. A new sound cuts the one
// before. Main thread; the stream reads the samples on the device's mixer
// thread, and the samples stay alive until the stream is freed.
class SlotSoundPlayer {
public:
    explicit SlotSoundPlayer(int slot) : slot_(slot) {}
    ~SlotSoundPlayer();
    SlotSoundPlayer(const SlotSoundPlayer&) = delete;
    SlotSoundPlayer& operator=(const SlotSoundPlayer&) = delete;

    // Starts the sound on the slot's device; false when the device cannot be
    // selected or the stream cannot be made (nothing plays then).
    bool Play(std::shared_ptr<const SoundSamples> sound);
    void Stop();
    bool IsPlaying() const;

private:
    // What the mixer thread reads: the samples and how far it got.
    struct Feed {
        std::shared_ptr<const SoundSamples> sound;
        std::atomic<std::size_t> nextSample{0};
    };
    static std::uint32_t Fill(StreamHandle stream, void* buffer, std::uint32_t bytes, void* user);

    int slot_;
    StreamHandle stream_ = 0;
    std::unique_ptr<Feed> feed_;
};
