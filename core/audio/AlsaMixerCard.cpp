/*
 * Opens one ALSA card's simple mixer behind the AlsaMixerCard interface and describes its
 * elements. OpenAlsaMixerCard builds a SystemAlsaMixerCard, whose Open loads the card and records
 * each active element twice, as a pointer and as a description, in the same order, so one element
 * number indexes both. Switch and enumeration calls go through At, which turns an out-of-range
 * number into null and so into a false or -1 result.
 */
#include "core/audio/AlsaMixerCard.h"

#include <alsa/asoundlib.h>

namespace {

// Item names in order; the buffer is zero-filled and one byte shorter is passed, so a long name is
// cut but stays terminated, and the list stops at the first unreadable name, so it can be shorter
// than the count.
QStringList EnumItemNames(snd_mixer_elem_t* element)
{
    QStringList names;
    const int count = snd_mixer_selem_get_enum_items(element);
    for (int item = 0; item < count; ++item) {
        char name[128] = {};
        if (snd_mixer_selem_get_enum_item_name(element, unsigned(item), sizeof name - 1, name) < 0)
            break;
        names << QString::fromUtf8(name);
    }
    return names;
}

// A card's mixer loaded from the sound driver; its element pointers stay valid
// while it is open, and it is reopened at every use, so a card pulled out
// between two uses is simply not found again.
class SystemAlsaMixerCard : public AlsaMixerCard {
public:
    // Also closes a handle whose attach or load failed, when OpenAlsaMixerCard drops the object.
    ~SystemAlsaMixerCard() override
    {
        if (mixer_)
            snd_mixer_close(mixer_);
    }

    bool Open(int card)
    {
        const QByteArray device = "hw:" + QByteArray::number(card);
        // A failed open leaves mixer_ null, so the destructor skips the close.
        if (snd_mixer_open(&mixer_, 0) < 0) {
            mixer_ = nullptr;
            return false;
        }
        if (snd_mixer_attach(mixer_, device.constData()) < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0
            || snd_mixer_load(mixer_) < 0)
            return false;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e))
                continue;
            elements_.push_back(e);
            infos_.push_back(DescribeAlsaElement(e));
        }
        return true;
    }

    std::vector<AlsaElementInfo> Elements() const override { return infos_; }

    bool SetSwitch(int element, bool capture, bool on) override
    {
        snd_mixer_elem_t* e = At(element);
        if (!e)
            return false;
        if (capture)
            return snd_mixer_selem_has_capture_switch(e) && snd_mixer_selem_set_capture_switch_all(e, on) >= 0;
        return snd_mixer_selem_has_playback_switch(e) && snd_mixer_selem_set_playback_switch_all(e, on) >= 0;
    }

    // Reads the choice on the front-left channel only; -1 for an unknown element, one that is not
    // enumerated, or a read error.
    int EnumItem(int element) const override
    {
        snd_mixer_elem_t* e = At(element);
        unsigned item = 0;
        if (!e || !snd_mixer_selem_is_enumerated(e)
            || snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, &item) < 0)
            return -1;
        return int(item);
    }

    bool SetEnumItem(int element, int item) override
    {
        snd_mixer_elem_t* e = At(element);
        // A negative item is refused before it is cast to unsigned.
        if (!e || item < 0 || !snd_mixer_selem_is_enumerated(e))
            return false;
        // The library refuses a channel past the element's last one: that ends the walk.
        if (snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, unsigned(item)) < 0)
            return false;
        for (int channel = SND_MIXER_SCHN_FRONT_LEFT + 1; channel <= SND_MIXER_SCHN_LAST; ++channel) {
            if (snd_mixer_selem_set_enum_item(e, snd_mixer_selem_channel_id_t(channel), unsigned(item)) < 0)
                break;
        }
        // True once the first channel took the item, however many later channels followed.
        return true;
    }

private:
    snd_mixer_elem_t* At(int element) const
    {
        return element >= 0 && element < int(elements_.size()) ? elements_[size_t(element)] : nullptr;
    }

    snd_mixer_t* mixer_ = nullptr;
    std::vector<snd_mixer_elem_t*> elements_;
    std::vector<AlsaElementInfo> infos_;
};

} // namespace

// CaptureEnumerated needs an element that is both enumerated and marked by ALSA as a capture
// enumeration; only then are its item names read.
AlsaElementInfo DescribeAlsaElement(snd_mixer_elem_t* element)
{
    AlsaElementInfo info;
    info.Name = QString::fromUtf8(snd_mixer_selem_get_name(element));
    info.Index = snd_mixer_selem_get_index(element);
    info.PlaybackVolume = snd_mixer_selem_has_playback_volume(element);
    info.PlaybackSwitch = snd_mixer_selem_has_playback_switch(element);
    info.CaptureVolume = snd_mixer_selem_has_capture_volume(element);
    info.CaptureSwitch = snd_mixer_selem_has_capture_switch(element);
    info.CaptureEnumerated = snd_mixer_selem_is_enumerated(element) && snd_mixer_selem_is_enum_capture(element);
    if (info.CaptureEnumerated)
        info.EnumItems = EnumItemNames(element);
    return info;
}

std::shared_ptr<AlsaMixerCard> OpenAlsaMixerCard(int card)
{
    // A negative number is refused without touching ALSA; a card that fails to open or load gives
    // nullptr.
    if (card < 0)
        return nullptr;
    auto mixer = std::make_shared<SystemAlsaMixerCard>();
    if (!mixer->Open(card))
        return nullptr;
    return mixer;
}
