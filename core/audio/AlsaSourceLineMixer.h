#pragma once

#include "core/audio/SourceLineMixer.h"

#include <QStringList>
#include <vector>

struct _snd_mixer;
struct _snd_mixer_elem;

// The machine's mixers as the players switch their inputs: one mixer per
// output device name (so a player finds the mixer by its own device's name),
// each the ALSA mixer of the card behind that device. The source lines are the
// card's input elements that can be heard on its output (microphone, line, CD,
// auxiliary...), in mixer order; muting one turns its playback switch off.
class AlsaSourceLineMixer : public SourceLineMixer {
public:
    explicit AlsaSourceLineMixer(const QStringList& outputDeviceNames);
    ~AlsaSourceLineMixer() override;
    AlsaSourceLineMixer(const AlsaSourceLineMixer&) = delete;
    AlsaSourceLineMixer& operator=(const AlsaSourceLineMixer&) = delete;

    int MixerCount() const override;
    void SelectMixer(int index) override;
    QString ProductName() const override;
    int SourceLineCount(int destination) const override;
    MixerLineInfo SourceLine(int destination, int line) const override;
    void SetLineMute(int destination, int line, bool mute) override;

    // The ALSA card number in a device name such as "HDA Intel PCH: ALC892 Analog (hw:0,0)"; -1 without one.
    static int CardOfDeviceName(const QString& deviceName);
    // The component type of an input element by its name; 0 for elements that are no input.
    static std::uint32_t ComponentTypeOfElement(const QString& elementName);

private:
    struct Line {
        MixerLineInfo info;
        _snd_mixer_elem* element = nullptr;
    };

    void CloseMixer();

    QStringList names_;
    int selected_ = -1;
    _snd_mixer* mixer_ = nullptr;
    std::vector<Line> lines_;
};
