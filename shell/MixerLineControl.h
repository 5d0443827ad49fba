#pragma once

#include "core/audio/AudioMixer.h"

#include <QObject>
#include <QStringList>

// What the mixer window shows and sets: one mixer device, one of its
// destination lines and one line on it (the destination itself or a source
// line), with that line's volume and mute (or select) state. Changes of the
// mixer, made by any program, are read back at once.
//
// Thread: main thread only.
class MixerLineControl : public QObject {
    Q_OBJECT
public:
    // The mixers may be null: a machine without a mixer.
    explicit MixerLineControl(AudioMixer* mixers, QObject* parent = nullptr);

    bool HasMixer() const { return !deviceNames_.isEmpty(); }
    const QStringList& DeviceNames() const { return deviceNames_; }
    QStringList DestinationNames() const;
    // The destination line's own name first, then each source line as
    // "name  (component type, target type)".
    QStringList SourceEntries() const;
    int Device() const { return device_; }
    int Destination() const { return destination_; }
    int Source() const { return source_; }
    const MixerLineLevel& Level() const { return level_; }

    // Each choice resets the ones below it to their first entry.
    void SelectDevice(int index);
    void SelectDestination(int index);
    void SelectSource(int index);

    // The operator moved the volume bar or ticked the mute box: the line takes
    // both together, both sides at the bar's position and the mute as the box
    // stands, as one write of the mixer would.
    void SetVolume(int position);
    void SetMute(bool mute);

signals:
    // The lists below the device changed (a new device or destination).
    void LinesChanged();
    // The shown line's level was read anew.
    void LevelChanged();

private:
    void ReadLevel();
    void SetLine(int position, bool mute);
    int Component() const { return source_ - 1; } // the first entry is the destination itself

    AudioMixer* mixers_;
    QStringList deviceNames_;
    std::vector<MixerDestination> destinations_;
    int device_ = -1;
    int destination_ = -1;
    int source_ = -1;
    MixerLineLevel level_;
};
