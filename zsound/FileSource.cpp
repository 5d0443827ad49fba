/*
 * Turns audio decoded by FFmpeg into interleaved float stereo at the stream's own rate. Open or
 * OpenReader opens the container, then OpenDecoder picks the audio stream, opens its decoder and
 * decodes a first batch into pending_. Read serves pending_ and refills it through DecodeMore,
 * which repeats DecodeStep with AppendFrame as the frame sink. ScanRange drives the same
 * DecodeStep with ScanFrame to gather sample extremes. Seek moves the demuxer early and sets
 * skipUntil_ so AppendFrame drops the preroll, while nextFrame_ follows the index of the next
 * frame handed out.
 */
#include "zsound/FileSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "zsound/AsfLength.h"
#include "zsound/Diagnostics.h"
#include "zsound/Mp3Length.h"
#include "zsound/zsound.h"

namespace zsound::detail {

namespace {

// Seek takes min(frame, this) as preroll, so a seek to frame 3000 restarts decoding from frame 0.
constexpr int64_t kSeekPrerollFrames = 8192;

// Probing readability before FFmpeg sees the path lets a missing or unreadable file report
// ErrorFileOpen rather than ErrorFileFormat.
bool CanReadFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// Widens [lowest, highest] to the samples. Eight running extremes side by side let the compiler use vector
// instructions, which keeps the scan a small part of the decoding time.
__attribute__((target_clones("avx2", "default"))) void ExtendRange(const float* samples, size_t count, float& lowest,
                                                                   float& highest)
{
    constexpr size_t kLanes = 8;
    float low[kLanes];
    float high[kLanes];
    std::fill(low, low + kLanes, lowest);
    std::fill(high, high + kLanes, highest);
    size_t i = 0;
    // Each lane keeps its own extremes over every eighth sample; with count 19 the loop covers 16
    // samples and the tail loop folds the last 3 into lane 0.
    for (; i + kLanes <= count; i += kLanes) {
        for (size_t lane = 0; lane < kLanes; ++lane) {
            const float sample = samples[i + lane];
            low[lane] = sample < low[lane] ? sample : low[lane];
            high[lane] = sample > high[lane] ? sample : high[lane];
        }
    }
    for (; i < count; ++i) {
        low[0] = samples[i] < low[0] ? samples[i] : low[0];
        high[0] = samples[i] > high[0] ? samples[i] : high[0];
    }
    // The lanes start from the incoming bounds, so the range only widens; with count 0 both bounds
    // come back unchanged.
    lowest = *std::min_element(low, low + kLanes);
    highest = *std::max_element(high, high + kLanes);
}

} // namespace

// On failure the unique_ptr destroys the half-built source, and the destructor frees whichever
// contexts were already allocated.
std::unique_ptr<FileSource> FileSource::Open(const std::string& path, int& error)
{
    RouteFfmpegLog();
    std::unique_ptr<FileSource> source(new FileSource);
    if (!source->OpenFile(path, error))
        return nullptr;
    return source;
}

// Each FFmpeg free takes the member's address and accepts a null one, so a source that failed
// partway is torn down the same way as a complete one.
FileSource::~FileSource()
{
    swr_free(&swr_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

// The error code is set before each stage so an early return carries that stage's code;
// OpenDecoder sets ErrorOk only after a first frame decodes.
bool FileSource::OpenFile(const std::string& path, int& error)
{
    error = ErrorFileOpen;
    if (path.empty() || !CanReadFile(path))
        return false;
    error = ErrorFileFormat;
    const int opened = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
    if (opened < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(opened, reason, sizeof(reason));
        Diagnose("cannot open " + path + " as audio: " + reason);
        return false;
    }
    if (!OpenDecoder(error)) {
        Diagnose("no audio decodes from " + path);
        return false;
    }
    // Where the container's own length may be more than the file plays, the file's frames or packets tell it.
    const char* formatName = format_->iformat->name;
    // -1 means no override: only a positive count from the MP3 or ASF helper replaces the length
    // OpenDecoder derived.
    int64_t samples = -1;
    if (std::strcmp(formatName, "mp3") == 0)
        samples = Mp3Samples(path);
    else if (std::strcmp(formatName, "asf") == 0)
        samples = AsfSamples(path, streamIndex_, rate_);
    if (samples > 0)
        lengthFrames_ = samples;
    return true;
}

std::unique_ptr<FileSource> FileSource::OpenReader(AVIOContext* io, const std::string& formatName, int& error)
{
    RouteFfmpegLog();
    std::unique_ptr<FileSource> source(new FileSource);
    error = ErrorFileFormat;
    source->format_ = avformat_alloc_context();
    if (!source->format_)
        return nullptr;
    source->format_->pb = io;
    // With AVFMT_FLAG_CUSTOM_IO FFmpeg does not close pb when the input closes, which keeps `io`
    // the caller's.
    source->format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // A live stream must start within moments: a little data tells the format and its parameters.
    source->format_->probesize = 32768;
    // The value is in AV_TIME_BASE units (microseconds), so analysis stops after about 0.2 s of
    // audio.
    source->format_->max_analyze_duration = 200000;
    // An empty name, or one av_find_input_format does not know, leaves format null and FFmpeg
    // probes the data.
    const AVInputFormat* format = formatName.empty() ? nullptr : av_find_input_format(formatName.c_str());
    if (avformat_open_input(&source->format_, nullptr, format, nullptr) < 0)
        return nullptr; // frees format_
    if (!source->OpenDecoder(error))
        return nullptr;
    return source;
}

bool FileSource::OpenDecoder(int& error)
{
    error = ErrorFileFormat;
    if (avformat_find_stream_info(format_, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    // av_find_best_stream also hands back the decoder for the chosen stream; without either there
    // is no audio to play.
    streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex_ < 0 || !decoder)
        return false;
    AVStream* stream = format_->streams[streamIndex_];
    // Every other stream is set to AVDISCARD_ALL, so the demuxer drops its packets instead of
    // returning them to DecodeStep.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_)
            format_->streams[i]->discard = AVDISCARD_ALL;
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
        return false;
    if (avcodec_open2(codec_, decoder, nullptr) < 0)
        return false;
    // rate_ becomes the denominator of the frame time base here, in AppendFrame and in Seek, so a
    // zero rate or channel count is refused.
    if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0)
        return false;
    rate_ = static_cast<uint32_t>(codec_->sample_rate);
    channels_ = static_cast<uint32_t>(codec_->ch_layout.nb_channels);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_)
        return false;

    // Example: a stream duration of 441000 in time base 1/44100 at rate 44100 gives 441000 frames;
    // a container duration of 10 s (10000000 µs) at 48000 gives 480000.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        lengthFrames_ = av_rescale_q(stream->duration, stream->time_base, AVRational{1, static_cast<int>(rate_)});
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        lengthFrames_ = av_rescale(format_->duration, rate_, AV_TIME_BASE);

    // Prove the file decodes: a text file that a demuxer happens to accept must be refused as "not audio".
    if (!DecodeMore() || pending_.empty())
        return false;
    error = ErrorOk;
    return true;
}

bool FileSource::SetUpConverter(const AVFrame* frame)
{
    const int inChannels = frame->ch_layout.nb_channels;
    // The resampler is reused while rate, sample format and channel count match the last frame;
    // any change, such as a new chained Ogg part, rebuilds it. Input and output rates are equal,
    // so it only converts format and layout.
    if (swr_ && swrInRate_ == frame->sample_rate && swrInFormat_ == frame->format && swrInChannels_ == inChannels)
        return true;
    swr_free(&swr_);
    AVChannelLayout outLayout;
    // Mono stays mono here and is copied to both sides afterwards: the resampler's own upmix lowers it by 3 dB.
    av_channel_layout_default(&outLayout, inChannels == 1 ? 1 : 2);
    AVChannelLayout inLayout;
    if (av_channel_layout_copy(&inLayout, &frame->ch_layout) < 0)
        return false;
    // A layout of unspecified order is replaced by the default layout for its channel count, which
    // swr can map to mono or stereo.
    if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_default(&inLayout, inChannels);
    }
    const int result = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, frame->sample_rate, &inLayout,
                                           static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (result < 0 || swr_init(swr_) < 0) {
        swr_free(&swr_);
        return false;
    }
    swrInRate_ = frame->sample_rate;
    swrInFormat_ = frame->format;
    swrInChannels_ = inChannels;
    return true;
}

void FileSource::AppendFrame(AVFrame* frame)
{
    if (frame->nb_samples <= 0 || !SetUpConverter(frame))
        return;
    const bool mono = frame->ch_layout.nb_channels == 1;
    const int outChannels = mono ? 1 : 2;
    // The bound includes samples the resampler still holds; output is packed FLT, so the buffer
    // needs capacity × outChannels floats.
    const int capacity = swr_get_out_samples(swr_, frame->nb_samples);
    if (capacity <= 0)
        return;
    convertBuffer_.resize(static_cast<size_t>(capacity) * outChannels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(convertBuffer_.data())};
    const int converted =
        swr_convert(swr_, out, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted <= 0)
        return;

    // Without a pending seek, the first new frame follows the unread frames: nextFrame_ plus the
    // floats left in pending_ divided by two.
    int64_t firstIndex = nextFrame_ + static_cast<int64_t>((pending_.size() - pendingOffset_) / 2);
    int skip = 0;
    if (skipUntil_ >= 0) {
        // After a seek the decoder restarts before the target; its time stamps say where each frame lies.
        const int64_t pts = frame->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE) {
            AVStream* stream = format_->streams[streamIndex_];
            int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            // Example: pts 90000 with start 0 in time base 1/90000 at 44100 Hz gives index 44100.
            firstIndex = av_rescale_q(pts - start, stream->time_base, AVRational{1, static_cast<int>(rate_)});
        } else {
            firstIndex = skipUntil_;
        }
        // A frame wholly before the target is dropped and skipUntil_ stays set, so the next frame
        // is placed and checked again.
        if (firstIndex + converted <= skipUntil_)
            return;
        // Example: target 10000, frame at 8192 with 1152 frames ends at 9344 and is dropped; the
        // next, at 9344, skips 656, keeps 496 and sets nextFrame_ to 10000. A frame starting past
        // the target skips nothing and nextFrame_ jumps to its start.
        skip = static_cast<int>(std::max<int64_t>(0, skipUntil_ - firstIndex));
        nextFrame_ = std::max(firstIndex, skipUntil_);
        skipUntil_ = -1;
    }
    const size_t frames = static_cast<size_t>(converted - skip);
    const size_t at = pending_.size();
    pending_.resize(at + frames * 2);
    float* target = pending_.data() + at;
    if (mono) {
        // Full level on both sides: a mono recording is as loud as the same recording in stereo.
        for (size_t i = 0; i < frames; ++i)
            target[i * 2] = target[i * 2 + 1] = convertBuffer_[skip + i];
    } else {
        std::memcpy(target, convertBuffer_.data() + static_cast<size_t>(skip) * 2, frames * 2 * sizeof(float));
    }
}

// Only AVERROR_EOF marks the decoder drained; EAGAIN or any other error just ends this round, and
// the result says whether any frame reached `take`.
bool FileSource::ReceiveFrames(FrameSink take)
{
    bool got = false;
    while (true) {
        const int result = avcodec_receive_frame(codec_, frame_);
        if (result == AVERROR_EOF) {
            decoderDrained_ = true;
            return got;
        }
        if (result < 0)
            return got;
        (this->*take)(frame_);
        av_frame_unref(frame_);
        got = true;
    }
}

// Three phases: packets are read and sent; once the demuxer ends, a null packet starts the
// decoder's drain and the next call collects the remaining frames and returns false; after that it
// returns false at once.
bool FileSource::DecodeStep(FrameSink take)
{
    if (decoderDrained_)
        return false;
    if (inputEnded_) {
        ReceiveFrames(take);
        return false;
    }
    const int result = av_read_frame(format_, packet_);
    if (result < 0) {
        inputEnded_ = true;
        // Returning true makes the caller come back, and that call collects the frames the flush
        // releases.
        avcodec_send_packet(codec_, nullptr);
        return true;
    }
    if (packet_->stream_index == streamIndex_) {
        TakeTagUpdate();
        // EAGAIN means the decoder's output is full: draining its frames first makes room, then
        // the same packet is sent again.
        if (avcodec_send_packet(codec_, packet_) == AVERROR(EAGAIN)) {
            ReceiveFrames(take);
            avcodec_send_packet(codec_, packet_);
        }
    }
    av_packet_unref(packet_);
    ReceiveFrames(take);
    return true;
}

bool FileSource::DecodeMore()
{
    const size_t before = pending_.size();
    // A corrupt file may yield packets that never decode; the bound keeps one call from reading the whole file.
    for (int attempts = 0; attempts < 2000 && pending_.size() == before; ++attempts)
        if (!DecodeStep(&FileSource::AppendFrame))
            break;
    return pending_.size() > before;
}

// Folds the samples still waiting in pending_ into the scan range, counts them as read and empties
// the buffer.
void FileSource::ScanPending()
{
    const size_t count = pending_.size() - pendingOffset_;
    ExtendRange(pending_.data() + pendingOffset_, count, scanLowest_, scanHighest_);
    nextFrame_ += static_cast<int64_t>(count / 2);
    pending_.clear();
    pendingOffset_ = 0;
}

void FileSource::ScanFrame(AVFrame* frame)
{
    const int channels = frame->ch_layout.nb_channels;
    const auto format = static_cast<AVSampleFormat>(frame->format);
    // Read gives mono on both sides and stereo as it is, so these frames hold exactly the samples it would give.
    const bool asDecoded = skipUntil_ < 0 && channels >= 1 && channels <= 2 && frame->nb_samples > 0
                           && (format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT);
    // Frames after a seek, in other sample formats or with more than two channels go through
    // AppendFrame, so skipping and downmix match Read exactly, and are scanned and dropped at
    // once.
    if (!asDecoded) {
        AppendFrame(frame);
        ScanPending();
        return;
    }
    const auto samples = static_cast<size_t>(frame->nb_samples);
    if (format == AV_SAMPLE_FMT_FLTP) {
        for (int channel = 0; channel < channels; ++channel)
            ExtendRange(reinterpret_cast<const float*>(frame->extended_data[channel]), samples, scanLowest_,
                        scanHighest_);
    } else {
        // Packed float interleaves the channels, so one span of samples × channels covers them
        // all.
        ExtendRange(reinterpret_cast<const float*>(frame->data[0]), samples * static_cast<size_t>(channels),
                    scanLowest_, scanHighest_);
    }
    nextFrame_ += static_cast<int64_t>(samples);
}

// Decodes to the end, so afterwards Read yields nothing until a Seek.
void FileSource::ScanRange(float& lowest, float& highest)
{
    scanLowest_ = lowest;
    scanHighest_ = highest;
    ScanPending();
    while (DecodeStep(&FileSource::ScanFrame)) {}
    lowest = scanLowest_;
    highest = scanHighest_;
}

// Returns fewer than `frames` only when DecodeMore brings nothing more, at the end or after 2000
// packets without output.
size_t FileSource::Read(float* stereo, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        size_t available = (pending_.size() - pendingOffset_) / 2;
        if (available == 0) {
            pending_.clear();
            pendingOffset_ = 0;
            if (!DecodeMore())
                break;
            continue;
        }
        const size_t take = std::min(available, frames - done);
        std::memcpy(stereo + done * 2, pending_.data() + pendingOffset_, take * 2 * sizeof(float));
        pendingOffset_ += take * 2;
        nextFrame_ += static_cast<int64_t>(take);
        done += take;
    }
    // Once over 65536 consumed floats (32768 frames) make up more than half the buffer, the
    // consumed head is erased so pending_ stays bounded.
    if (pendingOffset_ > 65536 && pendingOffset_ * 2 > pending_.size()) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingOffset_));
        pendingOffset_ = 0;
    }
    return done;
}

bool FileSource::Seek(int64_t frame)
{
    if (frame < 0)
        return false;
    AVStream* stream = format_->streams[streamIndex_];
    // Land a little early: decoders such as MP3 need the frames before the target to rebuild their state, and the
    // frames up to the target are decoded and dropped.
    const int64_t preroll = std::min<int64_t>(frame, kSeekPrerollFrames);
    // Example: frame 100000 at 44100 Hz with time base 1/44100 gives preroll 8192 and target
    // 91808, plus the stream's start time.
    int64_t target = av_rescale_q(frame - preroll, AVRational{1, static_cast<int>(rate_)}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    // The second try with AVSEEK_FLAG_ANY may land on a non-key frame when no key frame precedes
    // the target.
    if (av_seek_frame(format_, streamIndex_, target, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(format_, streamIndex_, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    // Reinitialising clears samples the resampler still holds from before the seek.
    if (swr_)
        swr_init(swr_);
    pending_.clear();
    pendingOffset_ = 0;
    decoderDrained_ = false;
    inputEnded_ = false;
    // skipUntil_ makes AppendFrame place the next decoded frame by its time stamp and drop
    // everything before the target.
    skipUntil_ = frame;
    nextFrame_ = frame;
    return true;
}

// Byte positions in the underlying reader; FilePosDownload reports the total size as FilePosEnd
// does, and UINT64_MAX means unknown.
uint64_t FileSource::FilePosition(uint32_t mode) const
{
    if (!format_ || !format_->pb)
        return UINT64_MAX;
    if (mode == FilePosCurrent)
        return static_cast<uint64_t>(std::max<int64_t>(0, avio_tell(format_->pb)));
    if (mode == FilePosEnd || mode == FilePosDownload) {
        const int64_t size = avio_size(format_->pb);
        return size < 0 ? UINT64_MAX : static_cast<uint64_t>(size);
    }
    return UINT64_MAX;
}

FileSource::Tags FileSource::CurrentTags() const
{
    Tags tags;
    if (!format_ || streamIndex_ < 0)
        return tags;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(format_->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
        tags[entry->key] = entry->value;
    // Stream entries come second, so they replace container entries with the same key.
    while ((entry = av_dict_get(format_->streams[streamIndex_]->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
        tags[entry->key] = entry->value;
    return tags;
}

// Runs only with a handler set; it reads packet_'s side data, so DecodeStep calls it before the
// packet is unreferenced.
void FileSource::TakeTagUpdate()
{
    if (!tagsChanged_)
        return;
    size_t size = 0;
    const uint8_t* data = av_packet_get_side_data(packet_, AV_PKT_DATA_METADATA_UPDATE, &size);
    if (!data)
        return;
    AVDictionary* update = nullptr;
    if (av_packet_unpack_dictionary(data, size, &update) < 0)
        return;
    Tags tags;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(update, "", entry, AV_DICT_IGNORE_SUFFIX)))
        tags[entry->key] = entry->value;
    av_dict_free(&update);
    tagsChanged_(tags);
}

// The decoder's bit rate wins, then the container's overall rate, else 0.
int64_t FileSource::BitRate() const
{
    if (codec_ && codec_->bit_rate > 0)
        return codec_->bit_rate;
    return format_ && format_->bit_rate > 0 ? format_->bit_rate : 0;
}

} // namespace zsound::detail
