#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct _snd_mixer_elem;

// What an element offers, as ALSA's simple mixer interface reports it.
struct AlsaElementInfo {
    QString Name;
    unsigned Index = 0;
    bool PlaybackVolume = false;
    bool PlaybackSwitch = false;
    bool CaptureVolume = false;
    bool CaptureSwitch = false;
    bool CaptureEnumerated = false; // a recording-source selector
    QStringList EnumItems;          // the choices of an enumerated element, in order
};

// The description of one active element of a loaded ALSA mixer.
AlsaElementInfo DescribeAlsaElement(_snd_mixer_elem* element);

// One sound card's mixer on ALSA's simple-mixer terms: its active elements and
// the switches and enumerations that turn its inputs on and off. Elements are
// named by their position in Elements(). The machine's cards open through
// OpenAlsaMixerCard; tests keep a card in memory.
//
// Thread: main thread only.
class AlsaMixerCard {
public:
    virtual ~AlsaMixerCard() = default;

    virtual std::vector<AlsaElementInfo> Elements() const = 0;
    // Every channel of the element's playback (or capture) switch on or off; false when it has none.
    virtual bool SetSwitch(int element, bool capture, bool on) = 0;
    // The item an enumerated element has chosen (on its first channel); -1 when it cannot be read.
    virtual int EnumItem(int element) const = 0;
    // Chooses the item on every channel of an enumerated element; false when it cannot.
    virtual bool SetEnumItem(int element, int item) = 0;
};

// The mixer of ALSA card number card ("hw:card"); nullptr when it cannot be opened.
std::shared_ptr<AlsaMixerCard> OpenAlsaMixerCard(int card);
