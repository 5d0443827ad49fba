#pragma once

#include "zsound/Internal.h"

#include <cstdint>

namespace zsound::detail {

// The device frame number of the block the calling mixer thread is mixing now. The device sets it before it mixes a
// block; output taps pass it on, so blocks of several streams can be summed frame by frame.
void SetMixingFrame(uint64_t frame);
uint64_t MixingFrame();

} // namespace zsound::detail
