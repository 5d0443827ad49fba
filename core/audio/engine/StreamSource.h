#pragma once

#include <cstddef>
#include <cstdint>

namespace zsound::detail {

// Where a stream's audio comes from (a file, a user procedure, later a network or CD reader). Every source delivers
// interleaved float stereo at its own rate; callers never know which library decodes.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual uint32_t Rate() const = 0;
  virtual uint32_t Channels() const = 0;     // channels of the original material
  virtual int64_t LengthFrames() const = 0;  // -1 when unknown
  // Fills up to `frames` stereo frames; fewer only at the end (0 = ended).
  virtual size_t Read(float* stereo, size_t frames) = 0;
  virtual bool Seek(int64_t frame) = 0;
  // File positions: 0 the decoding position in the file, 2 the file size; UINT64_MAX when not known.
  virtual uint64_t FilePosition(uint32_t mode) const = 0;
};

}  // namespace zsound::detail
