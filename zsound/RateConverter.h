#pragma once

#include "zsound/Internal.h"

#include <cstddef>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

namespace zsound::detail {

// Varispeed for one stream: libsamplerate with a variable ratio, pulling stereo input through `pull` as it needs it.
class RateConverter {
public:
    // Fills `stereo` with up to `frames` frames; fewer (0 at the end) only when input is over.
    struct Input {
        virtual ~Input() = default;
        virtual size_t Pull(float* stereo, size_t frames) = 0;
    };

    RateConverter();
    ~RateConverter();
    RateConverter(const RateConverter&) = delete;
    RateConverter& operator=(const RateConverter&) = delete;

    // Produces up to `frames` output frames at `ratio` = output rate / input rate; fewer once input has ended and
    // the converter is drained.
    size_t Process(float* out, size_t frames, double ratio, Input& input);
    void Reset();

private:
    static long Callback(void* self, float** data);

    SRC_STATE* state_ = nullptr;
    Input* input_ = nullptr;
    std::vector<float> buffer_;
};

} // namespace zsound::detail
