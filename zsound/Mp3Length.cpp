#include "zsound/Mp3Length.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace zsound::detail {

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr size_t kHeader = 4;

// Bit rates in kbit/s by [MPEG-1 ? 0 : 1][layer I, II, III][index]; index 0 (free format) and 15 are no frames.
constexpr uint16_t kKbps[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
constexpr uint32_t kMpeg1Rates[3] = {44100, 48000, 32000};

struct Frame {
    uint32_t bytes = 0;
    uint32_t samples = 0;
    uint32_t stream = 0;       // version, layer and rate bits: every frame of one stream has the same
    uint32_t headerOffset = 0; // where a Xing, Info or VBRI header would start in this frame
};

// The frame whose header starts at `h`; bytes 0 when it is none.
Frame ReadHeader(const unsigned char* h)
{
    Frame frame;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return frame;
    const int version = (h[1] >> 3) & 3;     // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    const int layer = 4 - ((h[1] >> 1) & 3); // 1..3; 4 is reserved
    const int bitRateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 4 || rateIndex == 3)
        return frame;
    const uint32_t kbps = kKbps[version == 3 ? 0 : 1][layer - 1][bitRateIndex];
    if (kbps == 0)
        return frame;
    const uint32_t rate = kMpeg1Rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const bool padded = (h[2] & 2) != 0;
    if (layer == 1) {
        frame.samples = 384;
        frame.bytes = (12 * kbps * 1000 / rate + padded) * 4;
    } else {
        frame.samples = layer == 3 && version != 3 ? 576 : 1152;
        frame.bytes = frame.samples / 8 * kbps * 1000 / rate + padded;
    }
    frame.stream = (static_cast<uint32_t>(h[1]) << 8 | h[2]) & 0x1E0C;
    const bool mono = (h[3] >> 6) == 3;
    frame.headerOffset = version == 3 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    return frame;
}

// Reads the file through one window that moves forward.
class Reader {
public:
    explicit Reader(FILE* file) : file_(file) {}
    // The `count` bytes at `offset`, or nullptr past the end of the file.
    const unsigned char* At(uint64_t offset, size_t count)
    {
        if (offset < start_ || offset + count > start_ + data_.size()) {
            if (!Load(offset))
                return nullptr;
            if (offset + count > start_ + data_.size())
                return nullptr;
        }
        return data_.data() + (offset - start_);
    }

private:
    bool Load(uint64_t offset)
    {
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        data_.resize(kChunk);
        data_.resize(std::fread(data_.data(), 1, kChunk, file_));
        start_ = offset;
        return !data_.empty();
    }
    FILE* file_;
    std::vector<unsigned char> data_;
    uint64_t start_ = 0;
};

uint64_t Id3v2Size(Reader& reader)
{
    const unsigned char* h = reader.At(0, 10);
    if (!h || h[0] != 'I' || h[1] != 'D' || h[2] != '3')
        return 0;
    const uint64_t size =
        (uint64_t{h[6]} & 0x7F) << 21 | (uint64_t{h[7]} & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F);
    return 10 + size + ((h[5] & 0x10) ? 10 : 0);
}

// The whole frame at `offset`, of `stream` when that is known (0: any).
bool FrameAt(Reader& reader, uint64_t offset, uint32_t stream, Frame& frame)
{
    const unsigned char* h = reader.At(offset, kHeader);
    if (!h)
        return false;
    frame = ReadHeader(h);
    return frame.bytes != 0 && (stream == 0 || frame.stream == stream) && reader.At(offset, frame.bytes);
}

// Finding the stream again (at the start, after junk) takes two frames in a row, so that bytes of sound or of a
// picture that happen to look like a header are not taken for one.
bool ConfirmedFrameAt(Reader& reader, uint64_t offset, uint32_t stream, Frame& frame)
{
    Frame next;
    return FrameAt(reader, offset, stream, frame) && FrameAt(reader, offset + frame.bytes, frame.stream, next);
}

uint32_t BigEndian(const unsigned char* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The samples a frame-count header in the first frame states, as the decoder delivers them: the encoder's delay
// and padding that a LAME tag names are left out, the decoder drops them too. -1 without such a header.
int64_t StatedSamples(Reader& reader, uint64_t offset, const Frame& first)
{
    const unsigned char* frame = reader.At(offset, first.bytes);
    if (!frame)
        return -1;
    const unsigned char* end = frame + first.bytes;
    const unsigned char* vbri = frame + 36;
    if (vbri + 18 <= end && std::memcmp(vbri, "VBRI", 4) == 0)
        return int64_t{BigEndian(vbri + 14)} * first.samples;
    const unsigned char* xing = frame + first.headerOffset;
    if (xing + 8 > end || (std::memcmp(xing, "Xing", 4) != 0 && std::memcmp(xing, "Info", 4) != 0))
        return -1;
    const uint32_t flags = BigEndian(xing + 4);
    const unsigned char* field = xing + 8;
    if (!(flags & 1) || field + 4 > end)
        return -1;
    const int64_t samples = int64_t{BigEndian(field)} * first.samples;
    field += 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    const unsigned char* lame = field;
    if (lame + 24 > end
        || (std::memcmp(lame, "LAME", 4) != 0 && std::memcmp(lame, "Lavf", 4) != 0
            && std::memcmp(lame, "Lavc", 4) != 0))
        return samples;
    const uint32_t pads = uint32_t{lame[21]} << 16 | uint32_t{lame[22]} << 8 | lame[23];
    return std::max<int64_t>(0, samples - (pads >> 12) - (pads & 0xFFF));
}

} // namespace

int64_t Mp3Samples(const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return -1;
    Reader reader(file.get());
    uint64_t offset = Id3v2Size(reader);
    uint32_t stream = 0;
    bool inStep = false;
    int64_t samples = 0;
    while (reader.At(offset, kHeader)) {
        Frame frame;
        inStep = inStep ? FrameAt(reader, offset, stream, frame) : ConfirmedFrameAt(reader, offset, stream, frame);
        if (!inStep) {
            ++offset; // between frames: a tag, a damaged frame, junk; the decoder steps over it too
            continue;
        }
        if (stream == 0) {
            const int64_t stated = StatedSamples(reader, offset, frame);
            if (stated >= 0)
                return stated;
        }
        stream = frame.stream;
        samples += frame.samples;
        offset += frame.bytes;
    }
    return stream == 0 ? -1 : samples;
}

} // namespace zsound::detail
