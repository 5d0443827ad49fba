#pragma once

#include "zsound/Internal.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zsound/StreamSource.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace zsound::detail {

// Decodes any audio file FFmpeg reads into float stereo at the file's own rate. Mono is copied to both sides at full
// level; more than two channels are mixed down to stereo.
class FileSource : public StreamSource {
public:
    // Opens the file and decodes its first audio frame, so a file that only looks like audio is refused here.
    // On failure returns nullptr and sets `error` (2 cannot open, 41 not decodable audio).
    static std::unique_ptr<FileSource> Open(const std::string& path, int& error);
    // Decodes what a custom reader delivers (an internet stream). `io` stays the caller's and must outlive the
    // source; `formatName` names the container when the server told it ("mp3", "ogg"; empty: probe a little).
    static std::unique_ptr<FileSource> OpenReader(AVIOContext* io, const std::string& formatName, int& error);
    ~FileSource() override;

    uint32_t Rate() const override { return rate_; }
    uint32_t Channels() const override { return channels_; }
    int64_t LengthFrames() const override { return lengthFrames_; }
    size_t Read(float* stereo, size_t frames) override;
    bool Seek(int64_t frame) override;
    uint64_t FilePosition(uint32_t mode) const override;
    int64_t BitRate() const;
    // Decodes the rest of the file, widening [lowest, highest] to every sample Read would have given. Frames in
    // float with one or two channels are scanned as decoded, without conversion or copy.
    void ScanRange(float& lowest, float& highest);
    // The tags the container has now (Vorbis comments, ID3), keys as written.
    using Tags = std::map<std::string, std::string>;
    Tags CurrentTags() const;
    // Called while decoding when the stream brings new tags (the next part of a chained Ogg stream).
    void OnTagsChanged(std::function<void(const Tags&)> handler)
    {
        tagsChanged_ = std::move(handler);
    } // bits per second as the decoder knows it; 0 when not known

private:
    FileSource() = default;
    bool OpenFile(const std::string& path, int& error);
    bool OpenDecoder(int& error); // after the container is open: the audio stream, its decoder, the first frame
    bool SetUpConverter(const AVFrame* frame);
    using FrameSink = void (FileSource::*)(AVFrame* frame);
    bool DecodeMore();                  // appends at least one frame's samples to pending_, false at the end
    bool DecodeStep(FrameSink take);    // one packet into the decoder, its frames to `take`; false at the end
    bool ReceiveFrames(FrameSink take); // drains the decoder into `take`
    void AppendFrame(AVFrame* frame);
    void ScanFrame(AVFrame* frame);
    void ScanPending();
    void TakeTagUpdate();
    std::function<void(const Tags&)> tagsChanged_;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* swr_ = nullptr;
    int swrInRate_ = 0, swrInFormat_ = -1, swrInChannels_ = 0;
    int streamIndex_ = -1;
    uint32_t rate_ = 0;
    uint32_t channels_ = 0;
    int64_t lengthFrames_ = -1;
    std::vector<float> pending_; // decoded stereo frames not yet read
    size_t pendingOffset_ = 0;   // in floats
    int64_t nextFrame_ = 0;      // frame index of pending_[pendingOffset_]
    int64_t skipUntil_ = -1;     // after a seek: drop decoded frames before this index
    bool decoderDrained_ = false;
    bool inputEnded_ = false;
    std::vector<float> convertBuffer_;
    float scanLowest_ = 0.0f; // during ScanRange
    float scanHighest_ = 0.0f;
};

} // namespace zsound::detail
