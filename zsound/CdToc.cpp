/*
 * Derives the CDDB disc id from a table of contents, along with the query and CDDB2 texts that
 * start with it.
 */
#include "zsound/CdToc.h"

#include <cstdio>

namespace zsound::detail {

namespace {

int DigitSum(int32_t value)
{
    int sum = 0;
    // Sums the decimal digits; 0 or a negative value gives 0.
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

std::string Hex8(uint32_t value)
{
    char text[9];
    // Eight hex digits plus the terminator fill text exactly.
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

std::string WithTrackStarts(const CdToc& toc, int32_t last)
{
    std::string text = Hex8(CddbDiscId(toc)) + " " + std::to_string(toc.trackStarts.size());
    for (const int32_t start : toc.trackStarts)
        text += " " + std::to_string(start);
    // The fields are separated by single spaces: id, count, each start, then `last`.
    return text + " " + std::to_string(last);
}

} // namespace

uint32_t CddbDiscId(const CdToc& toc)
{
    if (toc.trackStarts.empty())
        return 0;
    int checksum = 0;
    for (const int32_t start : toc.trackStarts)
        checksum += DigitSum(start / kCdFramesPerSecond);
    const uint32_t seconds =
        static_cast<uint32_t>(toc.leadOut / kCdFramesPerSecond - toc.trackStarts.front() / kCdFramesPerSecond);
    // The checksum goes in the top byte, the seconds in the middle 16 bits and the track count in
    // the low byte. One track at 150 with lead-out 15150 gives 0x0200c801.
    return static_cast<uint32_t>(checksum % 0xFF) << 24 | (seconds & 0xFFFF) << 8
           | static_cast<uint32_t>(toc.trackStarts.size() & 0xFF);
}

std::string CddbQueryText(const CdToc& toc)
{
    return WithTrackStarts(toc, toc.leadOut / kCdFramesPerSecond);
}

std::string Cddb2IdText(const CdToc& toc)
{
    return WithTrackStarts(toc, toc.leadOut);
}

} // namespace zsound::detail
