/*
 * Measures one audio stream's length in samples by demuxing the whole file with FFmpeg and
 * spanning the timestamps of that stream's packets. The file is opened, probed and every other
 * stream discarded. All packets are then read once, and the span is rescaled from the stream's
 * time base to the requested rate.
 */
#include "zsound/AsfLength.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace zsound::detail {

namespace {

// avformat_close_input clears only this parameter's copy of the pointer, which is all the owning
// unique_ptr needs.
struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

int64_t AsfSamples(const std::string& path, int streamIndex, uint32_t rate)
{
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    // The packets' durations come from the codec's parameters, which the stream information fills in.
    if (avformat_find_stream_info(format.get(), nullptr) < 0 || streamIndex < 0
        || static_cast<unsigned>(streamIndex) >= format->nb_streams || rate == 0)
        return -1;
    // Discarded streams have their packets dropped by the demuxer, so the loop below reads little
    // besides the wanted stream.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        return -1;
    int64_t first = INT64_MAX;
    int64_t end = INT64_MIN;
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex && packet->pts != AV_NOPTS_VALUE) {
            first = std::min(first, packet->pts);
            end = std::max(end, packet->pts + std::max<int64_t>(0, packet->duration));
        }
        av_packet_unref(packet.get());
    }
    // This also catches a stream with no timed packet, where first stays INT64_MAX and end stays
    // INT64_MIN.
    if (end <= first)
        return -1;
    // Example: pts from 0 to 5000 in a 1/1000 time base at 44100 Hz is 5000 ms, or 220500 samples.
    return av_rescale_q(end - first, format->streams[streamIndex]->time_base, AVRational{1, static_cast<int>(rate)});
}

} // namespace zsound::detail
