#pragma once

#include "zsound/Internal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zsound::detail {

// A disc's table of contents in frames of 1/75 s, counted from the start of the disc's lead-in area like the CDDB
// protocol counts them (the first track of a pressed disc starts at frame 150).
struct CdToc {
    std::vector<int32_t> trackStarts; // in track order
    int32_t leadOut = 0;              // the frame after the last track
};

constexpr int kCdFramesPerSecond = 75;
constexpr uint32_t kCdBytesPerSector = 2352; // 1/75 s of 16-bit stereo at 44.1 kHz

// The CDDB disc id: a checksum of the tracks' start seconds (sum of their decimal digits, modulo 255), the
// playing time in seconds and the track count, as eight hexadecimal digits.
uint32_t CddbDiscId(const CdToc& toc);
// The text a CDDB query sends: disc id, track count, every track's start frame, the disc's length in seconds.
std::string CddbQueryText(const CdToc& toc);
// The CDDB2 id: disc id, track count, every track's start frame and the lead-out frame, all in frames, so that
// discs whose lengths differ by less than a second stay apart.
std::string Cddb2IdText(const CdToc& toc);

} // namespace zsound::detail
