#include "players/ChannelPlayer.h"

#include "core/Program.h"
#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/ChannelSyncs.h"
#include "core/audio/WinampDSP.h"
#include "core/uOptions.h"
#include "players/ChannelTransitions.h"

// The operator's transport commands, the entry points other windows use to
// steer the channel, the microphone and the output device.

void ChannelPlayer::PlayPause()
{
    // Play and stop are one group of buttons: the one clicked stays down.
    display_.PlayPauseDown = true;
    ShowDisplay();
    if (entries_.isEmpty()) {
        display_.PlayPauseDown = false;
        StopTheme();
        ClearList();
        ShowDisplay();
        return;
    }
    if (paused_) {
        paused_ = false;
        onAir_ = true;
        ResumeTheme();
        return;
    }
    if (onAir_) {
        paused_ = true;
        onAir_ = false;
        PauseTheme();
        return;
    }
    paused_ = false;
    onAir_ = true;
    if (CurrentIndex() < 0)
        SetItemIndex(0);
    PlayItem(CurrentIndex());
}

void ChannelPlayer::StopAndPlayNext()
{
    display_.PlayPauseDown = false;
    ShowDisplay();
    if (entries_.isEmpty()) {
        StopTheme();
        ClearList();
        return;
    }
    EndEntryNow();
}

// Ends the current entry and plays the next one.
void ChannelPlayer::EndEntryNow()
{
    paused_ = false;
    onAir_ = false;
    UpdateTimes(toRecalcFromEndOfCurrent);
    StopTheme();
    // The stop is the one move of the list: one already on its way (the end of the entry stopped, its line-in
    // timer) would pass the next entry over.
    DropPendingPlayNext();
    PostPlayNext();
}

void ChannelPlayer::FadeOut()
{
    // A second press during the fade would add a second end of fade, and the
    // list would move on twice: the entry after the next would start at once.
    if (entries_.isEmpty() || FadingOut())
        return;
    if (StreamEntryRuns()) {
        FadeOutStreamEntry();
        return;
    }
    if (EntryLeftTheStream())
        return;
    // The fading stream loses its end and crossfade syncs: only the end of
    // the fade moves the channel on.
    SetFadeSync(ChannelFadeOut(channelNumber_, FadeIntervalMs(Settings().FadeInterval), endSync_, crossfadeSync_));
    UpdateTimes(toFadeOutStarted);
}

void ChannelPlayer::StopAll()
{
    standing_ = false;
    paused_ = false;
    onAir_ = false;
    StopTheme();
    SetItemIndex(-1);
}

bool ChannelPlayer::StandBefore(int index)
{
    if (index < 0 || index >= Count())
        return false;
    // The entry that is cut short must not move the channel on later by its timer, nor by its syncs: its stream
    // is halted while the index still names it (the index before the chosen one may play on the other handle).
    StopInputsAndTimers();
    ChannelHalt(channelNumber_);
    SetItemIndex(index - 1);
    standing_ = false;
    entryChosen_ = true;
    // A move of the list already on its way (the end of the entry cut short, its line-in timer, in the same turn
    // of the event loop) would start the entry after the chosen one, and a timer of the chosen one would be left
    // running under it.
    DropPendingPlayNext();
    emit SelectionCleared();
    return true;
}

void ChannelPlayer::PlayItemNow(int index)
{
    if (StandBefore(index))
        PostPlayNext();
}

void ChannelPlayer::StartItem(int index)
{
    if (StandBefore(index))
        AdvanceToNext();
}

void ChannelPlayer::RecalcTimesAndStop()
{
    UpdateTimes(toRecalcFromEndOfCurrent);
    StopTheme();
}

void ChannelPlayer::SetLineInButton(bool down)
{
    display_.LineInDown = down;
    ShowDisplay();
    if (down) {
        ClearSoundBox();
        LineInOn();
    } else {
        LineInOff();
    }
}

void ChannelPlayer::SetVolume(int percent)
{
    display_.Volume = qBound(0, percent, 100);
    ShowDisplay();
    // A fade-out goes on to its end, which moves the channel on; a volume set on the fading stream would end the
    // fade where it stands, and with its end sync gone the channel would fall silent after it. The knob is the
    // volume of what comes next.
    if (FadingOut() || EntryLeftTheStream())
        return;
    ChannelSetVolume(channelNumber_, display_.Volume);
}

void ChannelPlayer::SetMuted(bool mute)
{
    // Muting twice would save the silence as the volume, and an unmute of a
    // channel that was never muted would silence it: both are dead air.
    if (mute == muted_)
        return;
    muted_ = mute;
    if (mute) {
        savedVolume_ = display_.Volume;
        SetVolume(0);
        return;
    }
    SetVolume(savedVolume_);
    savedVolume_ = 0;
}

// The microphone leaves a fading stream alone, as the knob does: a duck would replace the fade, end it early
// and leave the faded entry sounding under the next one. During a line-in event it moves no music at all.
void ChannelPlayer::MicOn()
{
    microphone_.MicOn(display_.Volume, !FadingOut() && !EntryLeftTheStream());
}

void ChannelPlayer::MicOff(bool wait)
{
    microphone_.MicOff(wait, !FadingOut() && !EntryLeftTheStream());
}

void ChannelPlayer::InitOutputDevice(void* window)
{
    const Program& program = TheProgram();
    if (!program.OpenOutputDevice || !program.OpenOutputDevice(channelNumber_, window))
        return;
    // With its streaming switch on, the channel's output goes to the streaming-server plug-in too (the window is
    // the plug-in's parent and names its settings).
    dspHandle_ =
        Options.Shoutcast[channelNumber_] ? LoadWinampDSP(static_cast<QWidget*>(window), StreamingPluginFile) : -1;
    if (dspHandle_ >= 0)
        StartWinampDSP(dspHandle_);
    // The channel moves on to its next entry on the device just opened. The entry sounding on the device before is
    // halted while the index still names it: left playing, it would sound under the next one and its end sync would
    // move the list on once more, passing an entry over.
    if (HasCurrentEntry()) {
        StopInputsAndTimers();
        ChannelHalt(channelNumber_);
    }
    PostPlayNext();
}

void ChannelPlayer::SetUpAtFirstShow(void* window)
{
    StopTheme();
    ClearList();
    SetVolume(Options.Volume[channelNumber_]);
    InitOutputDevice(window);
    LineInOff();
    MicOff(false);
    // Switching the line input off counts as going on air; the channel is idle.
    StopAll();
}

void ChannelPlayer::CloseInputsAndStop()
{
    MicOff(false);
    if (lineInputOn_)
        LineInOff();
    StopTheme();
}
