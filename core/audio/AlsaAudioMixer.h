#pragma once

#include "core/audio/AlsaMixerLayout.h"
#include "core/audio/AudioMixer.h"

#include <memory>
#include <vector>

class QSocketNotifier;
struct _snd_mixer;
struct _snd_mixer_elem;

// The machine's mixers: one mixer device per ALSA sound card, in card order,
// laid out as AlsaMixerLayout describes. Each card's mixer stays open for the
// program's life; ALSA's change events (this program's writes and any other
// program's) wake the event loop through the mixer's poll descriptors.
//
// Elements are looked up by name at every call rather than kept, so a card
// that goes away (a USB device pulled out) leaves lines that read as 0 and set
// nothing instead of pointers into freed memory.
//
// Thread: main thread only.
class AlsaAudioMixer : public AudioMixer {
    Q_OBJECT
public:
    explicit AlsaAudioMixer(QObject* parent = nullptr);
    ~AlsaAudioMixer() override;

    int MixerCount() const override;
    QString ProductName(int mixer) const override;
    std::vector<MixerDestination> Destinations(int mixer) const override;
    MixerLineLevel LineLevel(int mixer, int destination, int component) const override;
    bool SetLineVolume(int mixer, int destination, int component, int left, int right) override;
    bool SetLineMute(int mixer, int destination, int component, bool mute) override;

private:
    struct Card;

    void OpenCard(int number);
    const Card* CardOf(int mixer) const;
    _snd_mixer_elem* Element(const Card& card, const AlsaLineElement& line) const;
    _snd_mixer_elem* LineElement(int mixer, int destination, int component, AlsaLineElement& line) const;
    void HandleEvents(int mixer);

    std::vector<std::unique_ptr<Card>> cards_;
};
