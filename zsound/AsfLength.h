#pragma once

#include "zsound/Internal.h"

#include <cstdint>
#include <string>

namespace zsound::detail {

// The length of an ASF (WMA) file's audio stream in samples at `rate`, as its data packets hold it: from the first
// packet of the stream to the end of the last one the demuxer delivers. FFmpeg reports the header's play duration,
// which is what the file was written to hold; a file cut short, or one whose header claims more than its packets,
// plays only the packets there. -1 when the file cannot be read or holds no packet of the stream.
int64_t AsfSamples(const std::string& path, int streamIndex, uint32_t rate);

} // namespace zsound::detail
