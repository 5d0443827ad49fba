#pragma once

#include "zsound/Internal.h"

namespace zsound::detail {

// Before PortAudio's start: the program never starts a JACK server of its own, it uses one that runs. Calling this
// also links in the program's bounded jack_client_open (JackOpenBound.cpp), which PortAudio's start then calls.
void PrepareJackOpen();

} // namespace zsound::detail
