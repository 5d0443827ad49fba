/*
 * Feed resumes across chunk boundaries: part_, audioLeft_, metaLeft_ and block_ carry a partial
 * audio run or metadata block into the next call, so blocks split over several chunks still arrive
 * whole.
 */
#include "zsound/IcyReader.h"

#include <algorithm>

namespace zsound::detail {

void IcyReader::Feed(const char* data, size_t size)
{
    if (metaint_ == 0) {
        if (size)
            audio_(data, size);
        return;
    }
    while (size > 0) {
        if (part_ == Part::Audio) {
            const size_t take = std::min<size_t>(size, audioLeft_);
            audio_(data, take);
            data += take;
            size -= take;
            audioLeft_ -= static_cast<uint32_t>(take);
            if (audioLeft_ == 0)
                part_ = Part::Length;
            continue;
        }
        if (part_ == Part::Length) {
            // Example: length byte 3 means 48 bytes of metadata; 0 means no block, and the next
            // metaint bytes are audio.
            metaLeft_ = static_cast<unsigned char>(*data) * 16u;
            ++data;
            --size;
            block_.clear();
            part_ = metaLeft_ ? Part::Meta : Part::Audio;
            audioLeft_ = metaint_;
            continue;
        }
        const size_t take = std::min(size, metaLeft_);
        block_.append(data, take);
        data += take;
        size -= take;
        metaLeft_ -= take;
        if (metaLeft_ > 0)
            continue;
        part_ = Part::Audio;
        block_.erase(std::min(block_.find('\0'), block_.size()));
        if (!block_.empty())
            meta_(block_);
    }
}

} // namespace zsound::detail
