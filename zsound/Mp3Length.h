#pragma once

#include "zsound/Internal.h"

#include <cstdint>
#include <string>

namespace zsound::detail {

// The real length of an MP3 file in samples, as the decoder delivers them. A channel places its crossfade by the
// length, and FFmpeg's is not always that: without a frame-count header (no Xing, Info or VBRI frame) it only
// estimates it from the first frames' bit rate, seconds off for a variable bit rate, and with one it counts the
// encoder's delay and padding that the decoder drops. A file whose first frame, right after its tags, holds a
// frame-count header is read from that header (and its LAME tag) as long as its bytes can hold what the header
// claims; any other, a broken download among them, is scanned frame header by frame header to the end, stepping over
// what lies between frames as the decoder does. -1 when the file cannot be read or holds no frame.
int64_t Mp3Samples(const std::string& path);

} // namespace zsound::detail
