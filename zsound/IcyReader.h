#pragma once

#include "zsound/Internal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zsound::detail {

// Separates a stream server's body into audio and the metadata blocks it puts in every `metaint` bytes when the
// client asked for them ("icy-metaint" answer line): one length byte (times 16) and the block, usually
// "StreamTitle='...';", padded with zero bytes. With metaint 0 everything is audio.
class IcyReader {
public:
    using AudioSink = std::function<void(const char* data, size_t size)>;
    using MetaSink = std::function<void(const std::string& text)>;

    IcyReader(uint32_t metaint, AudioSink audio, MetaSink meta)
        : metaint_(metaint), audioLeft_(metaint), audio_(std::move(audio)), meta_(std::move(meta))
    {}
    void Feed(const char* data, size_t size);

private:
    enum class Part {
        Audio,
        Length,
        Meta
    };
    uint32_t metaint_;
    uint32_t audioLeft_;
    size_t metaLeft_ = 0;
    Part part_ = Part::Audio;
    std::string block_;
    AudioSink audio_;
    MetaSink meta_;
};

} // namespace zsound::detail
