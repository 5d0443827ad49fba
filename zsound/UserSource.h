#pragma once

#include "zsound/Internal.h"

#include <vector>

#include "zsound/StreamSource.h"
#include "zsound/zsound.h"

namespace zsound::detail {

// A stream fed by the program's own procedure (16-bit or float, any channel count); without a procedure it is a
// stream of silence that never ends.
class UserSource : public StreamSource {
public:
    UserSource(uint32_t rate, uint32_t channels, bool floatSamples, StreamProc proc, void* user);
    void SetHandle(Handle handle) { handle_ = handle; }

    uint32_t Rate() const override { return rate_; }
    uint32_t Channels() const override { return channels_; }
    int64_t LengthFrames() const override { return -1; }
    size_t Read(float* stereo, size_t frames) override;
    bool Seek(int64_t) override { return false; }
    uint64_t FilePosition(uint32_t) const override { return UINT64_MAX; }

private:
    uint32_t rate_;
    uint32_t channels_;
    bool float_;
    StreamProc proc_;
    void* user_;
    Handle handle_ = 0;
    bool ended_ = false;
    std::vector<unsigned char> buffer_;
};

} // namespace zsound::detail
