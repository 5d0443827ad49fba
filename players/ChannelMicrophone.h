#pragma once

#include "core/ProgramTimers.h"

#include <memory>

// The microphone of a channel: while it is open the channel's music is ducked
// to a low volume and the card's microphone is heard. Closing it brings the
// music back to the volume it had and, when asked to wait, leaves the
// microphone open for two more seconds so the last words are not cut. The
// card's mixer, the recording input and the timer come from the program's
// registry.
class ChannelMicrophone {
public:
    explicit ChannelMicrophone(int channelNumber);

    // moveMusic: the music's volume may be moved (not while it fades out).
    void MicOn(int knobPosition, bool moveMusic);
    void MicOff(bool wait, bool moveMusic);

    // The knob position kept while the microphone is open.
    int SavedVolume() const { return savedVolume_; }
    // The microphone input is switched on (also during the wait after MicOff).
    bool InputOpen() const { return inputOpen_; }

    static constexpr int CloseDelayMs = 2000;

private:
    void SwitchInput(bool on);

    const int channelNumber_;
    std::unique_ptr<ProgramTimer> closeTimer_;
    int savedVolume_ = 0;
    bool inputOpen_ = false;
};
