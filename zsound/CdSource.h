#pragma once

#include "zsound/Internal.h"

#include <memory>
#include <string>
#include <vector>

#include "zsound/StreamSource.h"

typedef struct _CdIo CdIo_t;
typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

namespace zsound::detail {

// One audio track of a disc in a drive or a disc image, read through the paranoia layer, which re-reads and
// matches overlapping sectors so a scratch or a jittery drive does not click. 44.1 kHz stereo.
// Reads may take as long as the drive needs (spinning up); the engine reads it ahead on a thread of its own.
class CdSource : public StreamSource {
public:
    // nullptr with `error`: ErrorFileOpen (no disc there), ErrorIllegalParam (no such track), ErrorFileFormat (a
    // data track).
    static std::unique_ptr<CdSource> Open(const std::string& drivePath, int trackIndex, int& error);
    ~CdSource() override;

    uint32_t Rate() const override { return 44100; }
    uint32_t Channels() const override { return 2; }
    int64_t LengthFrames() const override;
    size_t Read(float* stereo, size_t frames) override;
    bool Seek(int64_t frame) override;
    uint64_t FilePosition(uint32_t mode) const override;

private:
    CdSource() = default;
    bool ReadSector();

    CdIo_t* cdio_ = nullptr;
    cdrom_drive_t* drive_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
    int32_t firstSector_ = 0;
    int32_t lastSector_ = -1;
    int32_t nextSector_ = 0;
    std::vector<float> sector_; // the decoded sector being read
    size_t sectorOffset_ = 0;   // in floats
};

} // namespace zsound::detail
