#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

// The sound cards' mixers as the mixer window, the device report and the
// master volume see them: a list of mixer devices, each with destination lines
// (what the card plays, what it records) and, on each destination, its source
// lines (the inputs and streams mixed into it). Every line carries controls
// (volume, mute, a recording-source selector) and a volume of 0..65535 per
// side. The machine's mixers implement it over ALSA; tests use an in-memory one.

// Component types of destination lines.
constexpr std::uint32_t MixerDestinationSpeakers = 4;
constexpr std::uint32_t MixerDestinationRecording = 7;

// Component types of source lines.
constexpr std::uint32_t MixerSourceUndefined = 4096;
constexpr std::uint32_t MixerSourceDigital = 4097;
constexpr std::uint32_t MixerSourcePcSpeaker = 4103;
constexpr std::uint32_t MixerSourceWaveOut = 4104;

// Target types: what a line leads to or comes from.
constexpr std::uint32_t MixerTargetUndefined = 0;
constexpr std::uint32_t MixerTargetWaveOut = 1;
constexpr std::uint32_t MixerTargetWaveIn = 2;

// Control types.
constexpr std::uint32_t MixerControlMute = 0x20010002;
constexpr std::uint32_t MixerControlVolume = 0x50030001;
constexpr std::uint32_t MixerControlMux = 0x70010001;
constexpr std::uint32_t MixerControlMixer = 0x71010001;

// The full scale of a line's volume.
constexpr int MixerFullScale = 65535;

struct MixerControlInfo {
    QString Name;
    std::uint32_t Type = 0;
};

// What a line is: its name, kind, the device it leads to and its controls.
struct MixerLineData {
    QString Name;
    std::uint32_t ComponentType = 0;
    QString TargetName;
    std::uint32_t TargetType = MixerTargetUndefined;
    std::vector<MixerControlInfo> Controls;
};

// One destination line with the source lines connected to it.
struct MixerDestination {
    MixerLineData Line;
    std::vector<MixerLineData> Connections;
};

// What a line's volume and mute (or select) controls hold now.
struct MixerLineLevel {
    bool CanSetVolume = false;
    int Left = 0; // 0..MixerFullScale
    int Right = 0;
    bool CanSetMute = false;
    // A playback line: muted. A source line of the recording destination:
    // selected for recording (its "mute" control is the selector).
    bool Mute = false;
};

// Thread: main thread only.
class AudioMixer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int MixerCount() const = 0;
    virtual QString ProductName(int mixer) const = 0;
    // The destinations of a mixer, in its order; empty for a mixer that does not exist.
    virtual std::vector<MixerDestination> Destinations(int mixer) const = 0;

    // A line is named by its mixer, its destination and its component number
    // on that destination: -1 the destination line itself, 0.. its connections.
    // A line that does not exist (any more) can set nothing and reads as 0.
    virtual MixerLineLevel LineLevel(int mixer, int destination, int component) const = 0;
    // False when the line has no such control; values are clamped to the full scale.
    virtual bool SetLineVolume(int mixer, int destination, int component, int left, int right) = 0;
    virtual bool SetLineMute(int mixer, int destination, int component, bool mute) = 0;

signals:
    // A control of the mixer changed, by this program or another one.
    void ControlChanged(int mixer);
};
