#pragma once

#include "core/audio/AudioMixer.h"

#include <functional>
#include <vector>

// Mixers held in memory. Like the machine's, a change (the program's own
// write or another program's) is announced later, from the event loop.
class FakeAudioMixer : public AudioMixer {
public:
    struct Line {
        MixerLineData Data;
        bool HasVolume = true;
        int Left = 0;
        int Right = 0;
        bool HasMute = true;
        bool Mute = false;
    };
    struct Destination {
        Line Own;
        std::vector<Line> Connections;
    };
    struct Device {
        QString Product;
        std::vector<Destination> Destinations;
    };

    std::vector<Device> Devices;
    int Writes = 0;

    // A card as a sound card's mixer shows it: the speakers (master volume and
    // mute) with the line input, the microphone and the wave output mixed into
    // them, and the recording destination with its selectable inputs.
    static Device SoundCard(const QString& product);

    // Another program changes a line.
    void ChangeOutside(int mixer, int destination, int component, const std::function<void(Line&)>& change);
    Line* Find(int mixer, int destination, int component);
    const Line* Find(int mixer, int destination, int component) const;

    int MixerCount() const override { return int(Devices.size()); }
    QString ProductName(int mixer) const override;
    std::vector<MixerDestination> Destinations(int mixer) const override;
    MixerLineLevel LineLevel(int mixer, int destination, int component) const override;
    bool SetLineVolume(int mixer, int destination, int component, int left, int right) override;
    bool SetLineMute(int mixer, int destination, int component, bool mute) override;

private:
    void Announce(int mixer);
};
