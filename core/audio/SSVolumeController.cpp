/*
 * Maps the speakers destination line of mixer 0 to a volume of 0..100 and a balance of -100..100.
 * The two free functions convert between volume/balance and side levels. The controller reads the
 * line through them whenever Volume or Balance is asked, and writes through them in SetVolume and
 * SetBalance. After each of its own writes it records the line's levels in the seen fields. A
 * ControlChanged that finds those recorded levels is taken as the echo of that write and dropped;
 * any other change updates the fields and emits ChangedOutside. heldBalance_ keeps the last
 * balance set or seen, and gives it back while the line is as last left.
 */
#include "core/audio/SSVolumeController.h"

#include "core/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FirstMixer = 0;
constexpr int SpeakersLine = -1; // the destination line itself
constexpr int MaxVolume = 100;
constexpr int MaxBalance = 100;

} // namespace

MasterSides SidesOfVolumeBalance(int volume, int balance)
{
    // Volume 50 gives half of MixerFullScale as the level; balance 40 keeps the right side at that
    // level and sets the left to 60% of it, and balance -100 silences the right side.
    const int level = volume * MixerFullScale / MaxVolume;
    if (balance < 0)
        return {level, (balance + MaxBalance) * level / MaxBalance};
    return {level * (MaxBalance - balance) / MaxBalance, level};
}

MasterVolumeBalance VolumeBalanceOfSides(int left, int right)
{
    // The louder side gives the volume, and the quieter side's shortfall as a share of it gives
    // the balance, both rounded: sides at 60% and 100% of one level read back as balance 40.
    const int louder = std::max(left, right);
    const int volume = int(std::lround(double(louder) * MaxVolume / MixerFullScale));
    // A line with no level shows no balance, so 0 is given; a level under half a volume step also
    // rounds the volume to 0.
    if (volume == 0 || louder == 0)
        return {volume, 0};
    return {volume, int(std::lround(double(right - left) * MaxBalance / louder))};
}

TssVolumeController::TssVolumeController(AudioMixer* mixer, QObject* parent) : QObject(parent), mixer_(mixer)
{
    // The line is looked up first, since every later call does nothing while speakers_ is -1;
    // heldBalance_ starts at the balance the line shows after the un-mute.
    OpenSpeakerControls();
    mute_ = false;
    WriteMute(false);
    ReadVolumeBalance();
    heldBalance_ = balance_;
    RememberLevel();
    if (mixer_)
        connect(mixer_, &AudioMixer::ControlChanged, this, &TssVolumeController::MixerControlChanged);
}

void TssVolumeController::OpenSpeakerControls()
{
    // Only the first mixer is searched, and the first speakers destination on it is taken; with
    // none, speakers_ stays -1.
    if (!mixer_ || mixer_->MixerCount() <= FirstMixer)
        return;
    const std::vector<MixerDestination> destinations = mixer_->Destinations(FirstMixer);
    for (std::size_t d = 0; d < destinations.size(); ++d) {
        if (destinations[d].Line.ComponentType == MixerDestinationSpeakers) {
            speakers_ = int(d);
            return;
        }
    }
}

bool TssVolumeController::HasSpeakers() const
{
    // speakers_ is set only when mixer_ is non-null, so the check on it also guards the mixer
    // call.
    return speakers_ >= 0 && mixer_->LineLevel(FirstMixer, speakers_, SpeakersLine).CanSetVolume;
}

void TssVolumeController::SetMute(bool on)
{
    mute_ = on;
    WriteMute(on);
}

int TssVolumeController::Volume()
{
    ReadVolumeBalance();
    return volume_;
}

// The line as this program left it carries the balance it was given: silence
// or a low volume, with few levels per side, cannot show it.
int TssVolumeController::Balance()
{
    ReadVolumeBalance();
    return LineAsLeft() ? heldBalance_ : balance_;
}

bool TssVolumeController::LineAsLeft() const
{
    if (speakers_ < 0)
        return false;
    const MixerLineLevel level = mixer_->LineLevel(FirstMixer, speakers_, SpeakersLine);
    // True only when both sides match the levels recorded after this program's last write or the
    // last outside change seen; mute is not compared.
    return level.Left == seenLeft_ && level.Right == seenRight_;
}

void TssVolumeController::SetVolume(int volume)
{
    if (volume < 0 || volume > MaxVolume)
        return;
    // The balance as the line holds it now, so a balance set elsewhere is kept; passing through silence or a low
    // volume does not wear it down.
    const int balance = Balance();
    // Balance() has also refreshed volume_ and balance_ from the line.
    heldBalance_ = balance;
    volume_ = volume;
    WriteVolumeBalance(volume, balance);
}

void TssVolumeController::SetBalance(int balance)
{
    if (balance < -MaxBalance || balance > MaxBalance)
        return;
    // Read afresh, so the volume written back is the one the line has now, even when it was
    // changed elsewhere.
    const int volume = Volume();
    balance_ = balance;
    heldBalance_ = balance;
    WriteVolumeBalance(volume, balance);
}

void TssVolumeController::ReadVolumeBalance()
{
    if (speakers_ < 0) {
        volume_ = 0;
        balance_ = 0;
        return;
    }
    const MixerLineLevel level = mixer_->LineLevel(FirstMixer, speakers_, SpeakersLine);
    const MasterVolumeBalance read = VolumeBalanceOfSides(level.Left, level.Right);
    volume_ = read.Volume;
    balance_ = read.Balance;
}

void TssVolumeController::WriteVolumeBalance(int volume, int balance)
{
    if (speakers_ < 0)
        return;
    const MasterSides sides = SidesOfVolumeBalance(volume, balance);
    mixer_->SetLineVolume(FirstMixer, speakers_, SpeakersLine, sides.Left, sides.Right);
    // The levels are read back from the mixer, not computed, so a mixer that rounds them still
    // matches when the echo of this write arrives.
    RememberLevel();
}

void TssVolumeController::WriteMute(bool on)
{
    if (speakers_ < 0)
        return;
    mixer_->SetLineMute(FirstMixer, speakers_, SpeakersLine, on);
    RememberLevel();
}

void TssVolumeController::RememberLevel()
{
    if (speakers_ < 0)
        return;
    const MixerLineLevel level = mixer_->LineLevel(FirstMixer, speakers_, SpeakersLine);
    seenLeft_ = level.Left;
    seenRight_ = level.Right;
    seenMute_ = level.Mute;
}

void TssVolumeController::MixerControlChanged(int mixer)
{
    if (mixer != FirstMixer || speakers_ < 0)
        return;
    const MixerLineLevel level = mixer_->LineLevel(FirstMixer, speakers_, SpeakersLine);
    // Both levels and the mute as last recorded: either this program's own write or no change at
    // all.
    if (level.Left == seenLeft_ && level.Right == seenRight_ && level.Mute == seenMute_)
        return;
    seenLeft_ = level.Left;
    seenRight_ = level.Right;
    seenMute_ = level.Mute;
    // On a line without a mute control, mute_ stays as last set.
    if (level.CanSetMute)
        mute_ = level.Mute;
    ReadVolumeBalance();
    // The other program's balance, as far as its level shows one.
    if (volume_ > 0)
        heldBalance_ = balance_;
    emit ChangedOutside();
}
