#include "players/ChannelMicrophone.h"

#include "core/Program.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/MixerInputs.h"
#include "core/audio/PlayerSlots.h"
#include "core/uOptions.h"

namespace {
constexpr int MsPerSecond = 1000;
}

ChannelMicrophone::ChannelMicrophone(int channelNumber)
    : channelNumber_(channelNumber), closeTimer_(TheProgram().Timers->CreateTimer())
{
    closeTimer_->SetHandler([this] {
        closeTimer_->Stop();
        SwitchInput(false);
    });
}

void ChannelMicrophone::MicOn(int knobPosition, bool moveMusic)
{
    // Opened again while the last close still waits: the input stays open.
    closeTimer_->Stop();
    savedVolume_ = knobPosition;
    if (moveMusic)
        ChannelSlideVolume(channelNumber_, Options.MicFadeVolMinPercent[channelNumber_],
                           Options.MicFadeInterval[channelNumber_] * MsPerSecond);
    SwitchInput(true);
}

// The wait is a timer, not a pause of the program: the channel keeps playing
// and the windows keep working while the microphone closes.
void ChannelMicrophone::MicOff(bool wait, bool moveMusic)
{
    if (moveMusic)
        ChannelSlideVolume(channelNumber_, savedVolume_, Options.MicFadeInterval[channelNumber_] * MsPerSecond);
    if (wait) {
        closeTimer_->Start(CloseDelayMs);
        return;
    }
    closeTimer_->Stop();
    SwitchInput(false);
}

void ChannelMicrophone::SwitchInput(bool on)
{
    inputOpen_ = on;
    const Program& program = TheProgram();
    if (program.LineMixer) {
        int mixerIndex = 0;
        int destination = 0;
        int line = 0;
        SetMixerSourceLine(*program.LineMixer, SourceMicrophone, Channels[channelNumber_].DeviceName, mixerIndex,
                           destination, line, on);
    }
    if (program.RecordInput)
        program.RecordInput(channelNumber_, on);
}
