#pragma once

#include "zsound/Internal.h"

#include "zsound/OutputBackend.h"

namespace zsound::detail {

// A real output device through PortAudio's blocking interface: float stereo at the device rate.
class PortAudioOutput : public OutputBackend {
public:
    explicit PortAudioOutput(int portAudioIndex) : index_(portAudioIndex) {}
    ~PortAudioOutput() override;
    bool Open(uint32_t rate, uint32_t periodFrames, int& error) override;
    void Write(const float* stereo, uint32_t frames) override;
    void Close() override;
    double SlackSeconds() const override { return slack_; }

private:
    int index_;
    void* stream_ = nullptr;
    uint32_t rate_ = 44100;
    double slack_ = 0;
};

} // namespace zsound::detail
