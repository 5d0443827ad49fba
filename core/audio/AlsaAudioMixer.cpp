/*
 * Exposes each ALSA sound card's simple mixer as one AudioMixer device. The constructor walks the
 * cards in order, and OpenCard loads each card's active elements and lays them out as destinations
 * and connections. OpenCard also ties the card's poll descriptors to HandleEvents, which lets ALSA
 * take in changes and then emits ControlChanged. Reads and writes map a mixer, destination and
 * component through the layout to an element position, then find that element again by name and
 * index in the open handle before touching its volume or switch.
 */
#include "core/audio/AlsaAudioMixer.h"

#include "core/LogCategories.h"

#include <alsa/asoundlib.h>
#include <QSocketNotifier>

// One opened card: its handle, the elements found at load time (whose positions the layout's lines
// refer to), the layout built from them, and the notifiers that watch the handle's descriptors.
struct AlsaAudioMixer::Card {
    QString Name;
    snd_mixer_t* Handle = nullptr;
    std::vector<AlsaElementInfo> Elements;
    AlsaMixerLayout Layout;
    std::vector<std::unique_ptr<QSocketNotifier>> Notifiers;

    // The notifiers are dropped before the handle is closed, so none is left watching a descriptor
    // that the close releases.
    ~Card()
    {
        Notifiers.clear();
        if (Handle)
            snd_mixer_close(Handle);
    }
};

namespace {

// The two sides a stereo line reads and writes; other channels of a multi-channel element are
// neither read nor set.
constexpr snd_mixer_selem_channel_id_t LeftSide = SND_MIXER_SCHN_FRONT_LEFT;
constexpr snd_mixer_selem_channel_id_t RightSide = SND_MIXER_SCHN_FRONT_RIGHT;

// The driver's name for the card, or "Card N" when it cannot be had; snd_card_get_name hands back
// a malloc'd string, hence the free.
QString CardName(int number)
{
    char* name = nullptr;
    if (snd_card_get_name(number, &name) < 0 || !name)
        return QStringLiteral("Card %1").arg(number);
    const QString text = QString::fromUtf8(name);
    free(name);
    return text;
}

// One side's volume of an element as a level; a mono element gives its one value for both sides.
int SideLevel(snd_mixer_elem_t* e, bool capture, snd_mixer_selem_channel_id_t side)
{
    long min = 0, max = 0, raw = 0;
    if (capture) {
        snd_mixer_selem_get_capture_volume_range(e, &min, &max);
        if (!snd_mixer_selem_has_capture_channel(e, side))
            side = SND_MIXER_SCHN_MONO;
        snd_mixer_selem_get_capture_volume(e, side, &raw);
    } else {
        snd_mixer_selem_get_playback_volume_range(e, &min, &max);
        if (!snd_mixer_selem_has_playback_channel(e, side))
            side = SND_MIXER_SCHN_MONO;
        snd_mixer_selem_get_playback_volume(e, side, &raw);
    }
    // The raw value is mapped from the element's own range to the program's level range.
    return MixerLevelOfRaw(raw, min, max);
}

// Writes one side's level, scaled into the element's raw range; a side the element lacks counts as
// done and returns true, so writing both sides of an element without a right side still succeeds.
bool SetSideLevel(snd_mixer_elem_t* e, bool capture, snd_mixer_selem_channel_id_t side, int level)
{
    long min = 0, max = 0;
    if (capture) {
        snd_mixer_selem_get_capture_volume_range(e, &min, &max);
        if (!snd_mixer_selem_has_capture_channel(e, side))
            return true;
        return snd_mixer_selem_set_capture_volume(e, side, RawOfMixerLevel(level, min, max)) >= 0;
    }
    snd_mixer_selem_get_playback_volume_range(e, &min, &max);
    if (!snd_mixer_selem_has_playback_channel(e, side))
        return true;
    return snd_mixer_selem_set_playback_volume(e, side, RawOfMixerLevel(level, min, max)) >= 0;
}

bool IsMono(snd_mixer_elem_t* e, bool capture)
{
    return capture ? snd_mixer_selem_is_capture_mono(e) : snd_mixer_selem_is_playback_mono(e);
}

} // namespace

// snd_card_next starts from -1, steps through every card and sets the number to -1 after the last,
// which ends the loop; an error ends it too.
AlsaAudioMixer::AlsaAudioMixer(QObject* parent) : AudioMixer(parent)
{
    int number = -1;
    while (snd_card_next(&number) >= 0 && number >= 0)
        OpenCard(number);
}

AlsaAudioMixer::~AlsaAudioMixer() = default;

void AlsaAudioMixer::OpenCard(int number)
{
    auto card = std::make_unique<Card>();
    card->Name = CardName(number);
    const QByteArray device = "hw:" + QByteArray::number(number);
    if (snd_mixer_open(&card->Handle, 0) < 0) {
        // Cleared so Card's destructor does not close a handle that was never opened.
        card->Handle = nullptr;
        qCWarning(LogAudio) << "Cannot open a mixer for" << device;
        return;
    }
    // A failed attach, register or load drops the card: its destructor closes the handle, and it
    // gets no mixer number, so later cards' mixer numbers can be lower than their ALSA card
    // numbers.
    if (snd_mixer_attach(card->Handle, device.constData()) < 0
        || snd_mixer_selem_register(card->Handle, nullptr, nullptr) < 0 || snd_mixer_load(card->Handle) < 0) {
        qCWarning(LogAudio) << "Cannot load the mixer of" << device;
        return;
    }
    // Only active elements are kept; their positions in Elements are the indices the layout's
    // lines hold.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(card->Handle); e; e = snd_mixer_elem_next(e)) {
        if (snd_mixer_selem_is_active(e))
            card->Elements.push_back(DescribeAlsaElement(e));
    }
    card->Layout = LayOutAlsaMixer(card->Elements, card->Name);

    // The position this card will take in cards_, taken before the push so each notifier's lambda
    // captures it.
    const int mixer = int(cards_.size());
    // A negative count (an error) leaves the list empty; only the descriptors actually filled get
    // notifiers.
    const int count = snd_mixer_poll_descriptors_count(card->Handle);
    std::vector<pollfd> descriptors(size_t(std::max(count, 0)));
    const int filled = snd_mixer_poll_descriptors(card->Handle, descriptors.data(), unsigned(descriptors.size()));
    for (int i = 0; i < filled; ++i) {
        auto notifier = std::make_unique<QSocketNotifier>(descriptors[size_t(i)].fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, mixer] { HandleEvents(mixer); });
        card->Notifiers.push_back(std::move(notifier));
    }
    cards_.push_back(std::move(card));
}

// Lets ALSA process the card's pending events, then tells listeners that something on that mixer
// changed without saying which line; the signal is emitted after a failure too.
void AlsaAudioMixer::HandleEvents(int mixer)
{
    Card& card = *cards_[size_t(mixer)];
    if (snd_mixer_handle_events(card.Handle) < 0) {
        // The card is gone: its descriptors would wake the loop for ever.
        qCWarning(LogAudio) << "The mixer of" << card.Name << "stopped answering";
        for (auto& notifier : card.Notifiers)
            notifier->setEnabled(false);
    }
    emit ControlChanged(mixer);
}

int AlsaAudioMixer::MixerCount() const
{
    return int(cards_.size());
}

// Null for a number out of range, so every public query on a bad mixer number gives an empty or
// default result.
const AlsaAudioMixer::Card* AlsaAudioMixer::CardOf(int mixer) const
{
    if (mixer < 0 || mixer >= int(cards_.size()))
        return nullptr;
    return cards_[size_t(mixer)].get();
}

QString AlsaAudioMixer::ProductName(int mixer) const
{
    const Card* card = CardOf(mixer);
    return card ? card->Name : QString();
}

std::vector<MixerDestination> AlsaAudioMixer::Destinations(int mixer) const
{
    const Card* card = CardOf(mixer);
    return card ? card->Layout.Destinations : std::vector<MixerDestination>{};
}

// Looks the element up afresh by name and index; null when the card has no handle, when the line
// has no element (the recording line's -1 when no Capture element was found), or when the mixer no
// longer has that name.
snd_mixer_elem_t* AlsaAudioMixer::Element(const Card& card, const AlsaLineElement& line) const
{
    if (!card.Handle || line.Element < 0 || line.Element >= int(card.Elements.size()))
        return nullptr;
    const AlsaElementInfo& info = card.Elements[size_t(line.Element)];
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    const QByteArray name = info.Name.toUtf8();
    snd_mixer_selem_id_set_name(id, name.constData());
    snd_mixer_selem_id_set_index(id, info.Index);
    return snd_mixer_find_selem(card.Handle, id);
}

snd_mixer_elem_t* AlsaAudioMixer::LineElement(int mixer, int destination, int component, AlsaLineElement& line) const
{
    const Card* card = CardOf(mixer);
    if (!card)
        return nullptr;
    const AlsaLineElement* found = card->Layout.Line(destination, component);
    if (!found)
        return nullptr;
    // The line is copied out before the lookup, so the caller learns its capture side and switch
    // meaning even when the element is not found.
    line = *found;
    return Element(*card, line);
}

MixerLineLevel AlsaAudioMixer::LineLevel(int mixer, int destination, int component) const
{
    AlsaLineElement line;
    snd_mixer_elem_t* e = LineElement(mixer, destination, component, line);
    MixerLineLevel level;
    // A line that cannot be found gives a default MixerLineLevel.
    if (!e)
        return level;
    level.CanSetVolume = line.Capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e);
    if (level.CanSetVolume) {
        level.Left = SideLevel(e, line.Capture, LeftSide);
        level.Right = IsMono(e, line.Capture) ? level.Left : SideLevel(e, line.Capture, RightSide);
    }
    level.CanSetMute = line.Capture ? snd_mixer_selem_has_capture_switch(e) : snd_mixer_selem_has_playback_switch(e);
    if (level.CanSetMute) {
        // The switch is read on the front-left channel only and taken for the whole element.
        int on = 0;
        if (line.Capture)
            snd_mixer_selem_get_capture_switch(e, LeftSide, &on);
        else
            snd_mixer_selem_get_playback_switch(e, LeftSide, &on);
        // For a SwitchSelects line, Mute reports the switch's on state as it is; for any other
        // line, Mute is true when the switch is off.
        level.Mute = line.SwitchSelects ? on != 0 : on == 0;
    }
    return level;
}

bool AlsaAudioMixer::SetLineVolume(int mixer, int destination, int component, int left, int right)
{
    AlsaLineElement line;
    snd_mixer_elem_t* e = LineElement(mixer, destination, component, line);
    if (!e || !(line.Capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e)))
        return false;
    // A mono element takes the louder side, e.g. left 30 and right 50 writes 50.
    if (IsMono(e, line.Capture))
        return SetSideLevel(e, line.Capture, SND_MIXER_SCHN_MONO, std::max(left, right));
    // Both sides are written even when the left fails, since the right is evaluated first; the
    // result is true only when both succeeded.
    const bool leftSet = SetSideLevel(e, line.Capture, LeftSide, left);
    return SetSideLevel(e, line.Capture, RightSide, right) && leftSet;
}

bool AlsaAudioMixer::SetLineMute(int mixer, int destination, int component, bool mute)
{
    AlsaLineElement line;
    snd_mixer_elem_t* e = LineElement(mixer, destination, component, line);
    if (!e)
        return false;
    // The value written mirrors LineLevel's reading: for a SwitchSelects line mute writes 1, for
    // any other line mute writes 0.
    const int on = line.SwitchSelects ? (mute ? 1 : 0) : (mute ? 0 : 1);
    // Every channel is switched together; false when the element has no switch of that kind or
    // ALSA refuses.
    if (line.Capture)
        return snd_mixer_selem_has_capture_switch(e) && snd_mixer_selem_set_capture_switch_all(e, on) >= 0;
    return snd_mixer_selem_has_playback_switch(e) && snd_mixer_selem_set_playback_switch_all(e, on) >= 0;
}
