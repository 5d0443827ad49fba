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
// The samples an MP3 decoder delays its output by, which FFmpeg drops with the encoder's delay.
constexpr int64_t kDecoderDelay = 529;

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
    uint32_t smallest = 0; // the bytes of the stream's smallest frame: its lowest bit rate, no padding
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
    const uint16_t* kbps = kKbps[version == 3 ? 0 : 1][layer - 1];
    if (kbps[bitRateIndex] == 0)
        return frame;
    const uint32_t rate = kMpeg1Rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    frame.samples = layer == 1 ? 384 : layer == 3 && version != 3 ? 576 : 1152;
    const auto bytes = [&](uint32_t bitRate, uint32_t padding) {
        return layer == 1 ? (12 * bitRate * 1000 / rate + padding) * 4
                          : frame.samples / 8 * bitRate * 1000 / rate + padding;
    };
    frame.bytes = bytes(kbps[bitRateIndex], (h[2] & 2) ? 1 : 0);
    frame.smallest = bytes(kbps[1], 0);
    frame.stream = (static_cast<uint32_t>(h[1]) << 8 | h[2]) & 0x1E0C;
    const bool mono = (h[3] >> 6) == 3;
    frame.headerOffset = version == 3 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    return frame;
}

// Reads the file through one window that moves forward.
class Reader {
public:
    explicit Reader(FILE* file) : file_(file)
    {
        if (std::fseek(file_, 0, SEEK_END) == 0)
            size_ = static_cast<uint64_t>(std::max<long>(0, std::ftell(file_)));
    }
    uint64_t Size() const { return size_; }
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
    uint64_t size_ = 0;
    std::vector<unsigned char> data_;
    uint64_t start_ = 0;
};

uint64_t Id3v2SizeAt(Reader& reader, uint64_t offset)
{
    const unsigned char* h = reader.At(offset, 10);
    if (!h || h[0] != 'I' || h[1] != 'D' || h[2] != '3')
        return 0;
    const uint64_t size =
        (uint64_t{h[6]} & 0x7F) << 21 | (uint64_t{h[7]} & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F);
    return 10 + size + ((h[5] & 0x10) ? 10 : 0);
}

// Where the audio starts: after the ID3v2 tag at the start of the file and any further tag right behind it (two
// tagging programs in turn leave two), as the decoder finds it.
uint64_t AudioStart(Reader& reader)
{
    uint64_t start = 0;
    while (const uint64_t size = Id3v2SizeAt(reader, start))
        start += size;
    return start;
}

// The frame at `offset`, of `stream` when that is known (0: any): whole, or cut by the end of the file, which the
// decoder still plays once its header is there.
bool FrameAt(Reader& reader, uint64_t offset, uint32_t stream, Frame& frame)
{
    const unsigned char* h = reader.At(offset, kHeader);
    if (!h)
        return false;
    frame = ReadHeader(h);
    return frame.bytes != 0 && (stream == 0 || frame.stream == stream)
           && (offset + frame.bytes > reader.Size() || reader.At(offset, frame.bytes));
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

// A Xing, Info or VBRI header in a first frame: the frames after it and the bytes of the whole stream (0 when it
// does not say), and the encoder's delay and padding when a LAME tag names them.
struct FrameCountHeader {
    int64_t frames = -1; // -1: no such header
    uint64_t bytes = 0;
    bool gapless = false;
    uint32_t delay = 0;
    uint32_t padding = 0;
};

FrameCountHeader ReadFrameCountHeader(Reader& reader, uint64_t offset, const Frame& first)
{
    FrameCountHeader header;
    const unsigned char* frame = reader.At(offset, first.bytes);
    if (!frame)
        return header;
    const unsigned char* end = frame + first.bytes;
    const unsigned char* vbri = frame + 36;
    if (vbri + 18 <= end && std::memcmp(vbri, "VBRI", 4) == 0) {
        header.bytes = BigEndian(vbri + 10);
        header.frames = BigEndian(vbri + 14);
        return header;
    }
    const unsigned char* xing = frame + first.headerOffset;
    if (xing + 8 > end || (std::memcmp(xing, "Xing", 4) != 0 && std::memcmp(xing, "Info", 4) != 0))
        return header;
    const uint32_t flags = BigEndian(xing + 4);
    const unsigned char* field = xing + 8;
    if (!(flags & 1) || field + 4 > end)
        return header;
    header.frames = BigEndian(field);
    field += 4;
    if ((flags & 2) && field + 4 <= end)
        header.bytes = BigEndian(field);
    field += ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    const unsigned char* lame = field;
    if (lame + 24 > end
        || (std::memcmp(lame, "LAME", 4) != 0 && std::memcmp(lame, "Lavf", 4) != 0
            && std::memcmp(lame, "Lavc", 4) != 0))
        return header;
    const uint32_t pads = uint32_t{lame[21]} << 16 | uint32_t{lame[22]} << 8 | lame[23];
    header.gapless = true;
    header.delay = pads >> 12;
    header.padding = pads & 0xFFF;
    return header;
}

// True when the bytes from the header's frame to the end of the file can hold what the header claims. A broken
// download keeps the whole file's header: its claim is more than the bytes there.
bool HoldsWhatItClaims(const FrameCountHeader& header, const Frame& first, uint64_t present)
{
    if (header.bytes > present)
        return false;
    const uint64_t after = present - std::min<uint64_t>(present, first.bytes);
    return static_cast<uint64_t>(header.frames) <= after / first.smallest;
}

} // namespace

int64_t Mp3Samples(const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return -1;
    Reader reader(file.get());
    const uint64_t audioStart = AudioStart(reader);
    uint64_t offset = audioStart;
    uint32_t stream = 0;
    bool inStep = false;
    int64_t samples = 0;
    int64_t dropped = 0; // what the decoder drops at the start
    int64_t stated = -1; // what a header whose claim the bytes cannot hold states, no more of which plays
    while (reader.At(offset, kHeader)) {
        Frame frame;
        inStep = inStep ? FrameAt(reader, offset, stream, frame) : ConfirmedFrameAt(reader, offset, stream, frame);
        if (!inStep) {
            ++offset; // between frames: a tag, a damaged frame, junk; the decoder steps over it too
            continue;
        }
        // Only the frame where the audio starts is read for a header, as the decoder does; one behind junk is
        // a frame of sound to it.
        if (stream == 0 && offset == audioStart) {
            const FrameCountHeader header = ReadFrameCountHeader(reader, offset, frame);
            if (header.frames >= 0) {
                stated = std::max<int64_t>(
                    0, header.frames * frame.samples - (header.gapless ? header.delay + header.padding : 0));
                if (HoldsWhatItClaims(header, frame, reader.Size() - std::min(offset, reader.Size())))
                    return stated;
                // The frames there are counted instead. The decoder still skips the header's frame and drops the
                // encoder's delay and its own, but the padding it would drop at the end lies beyond the bytes.
                dropped = header.gapless ? header.delay + kDecoderDelay : 0;
                stream = frame.stream;
                offset += frame.bytes;
                continue;
            }
        }
        stream = frame.stream;
        samples += frame.samples;
        offset += frame.bytes;
    }
    if (stream == 0)
        return -1;
    const int64_t played = std::max<int64_t>(0, samples - dropped);
    return stated >= 0 ? std::min(stated, played) : played;
}

} // namespace zsound::detail
