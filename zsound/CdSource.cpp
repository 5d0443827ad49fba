/*
 * Plays one audio track of a CD as interleaved float stereo through libcdio's paranoia reader.
 * Open builds the chain of cdio handle, cdda drive and paranoia state, then seeks to the track's
 * start. Read pulls one sector at a time into sector_ and copies whole frames out. Seek
 * repositions paranoia and skips into the sector. FilePosition counts bytes as 16-bit stereo
 * would.
 */
#include "zsound/CdSource.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>

#include "zsound/CdToc.h"
#include "zsound/zsound.h"

namespace zsound::detail {

namespace {
// 2352 bytes of 16-bit stereo hold 588 frames.
constexpr size_t kFramesPerSector = kCdBytesPerSector / 4;
}

std::unique_ptr<CdSource> CdSource::Open(const std::string& drivePath, int trackIndex, int& error)
{
    std::unique_ptr<CdSource> source(new CdSource);
    // error is set before each stage, so whichever check returns reports that stage's cause.
    error = ErrorFileOpen;
    source->cdio_ = cdio_open(drivePath.c_str(), DRIVER_UNKNOWN);
    if (!source->cdio_)
        return nullptr;
    const track_t first = cdio_get_first_track_num(source->cdio_);
    const track_t count = cdio_get_num_tracks(source->cdio_);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
        return nullptr;
    error = ErrorIllegalParam;
    if (trackIndex < 0 || trackIndex >= count)
        return nullptr;
    const track_t track = static_cast<track_t>(first + trackIndex);
    error = ErrorFileFormat;
    if (cdio_get_track_format(source->cdio_, track) != TRACK_FORMAT_AUDIO)
        return nullptr;
    error = ErrorFileOpen;
    // The cdda drive wraps the existing cdio handle. The destructor closes it without freeing
    // cdio, then destroys cdio separately, last.
    source->drive_ = cdio_cddap_identify_cdio(source->cdio_, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!source->drive_ || cdio_cddap_open(source->drive_) != 0)
        return nullptr;
    source->firstSector_ = cdio_cddap_track_firstsector(source->drive_, track);
    source->lastSector_ = cdio_cddap_track_lastsector(source->drive_, track);
    if (source->firstSector_ < 0 || source->lastSector_ < source->firstSector_)
        return nullptr;
    source->paranoia_ = cdio_paranoia_init(source->drive_);
    if (!source->paranoia_)
        return nullptr;
    // This is full checking with the never-skip bit cleared, so a sector that keeps failing is
    // given up rather than retried forever.
    cdio_paranoia_modeset(source->paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    if (!source->Seek(0))
        return nullptr;
    error = ErrorOk;
    return source;
}

CdSource::~CdSource()
{
    if (paranoia_)
        cdio_paranoia_free(paranoia_);
    if (drive_)
        cdio_cddap_close_no_free_cdio(drive_);
    if (cdio_)
        cdio_destroy(cdio_);
}

int64_t CdSource::LengthFrames() const
{
    // Sectors are inclusive: first 0 and last 99 give 100 × 588 = 58800 frames.
    return static_cast<int64_t>(lastSector_ - firstSector_ + 1) * static_cast<int64_t>(kFramesPerSector);
}

bool CdSource::ReadSector()
{
    if (nextSector_ > lastSector_)
        return false;
    const int16_t* samples = cdio_paranoia_read(paranoia_, nullptr);
    if (!samples)
        return false;
    ++nextSector_;
    sector_.resize(kFramesPerSector * 2);
    // Each sector is 1176 interleaved 16-bit samples, scaled to −1..1.
    for (size_t i = 0; i < sector_.size(); ++i)
        sector_[i] = static_cast<float>(samples[i]) / 32768.0f;
    sectorOffset_ = 0;
    return true;
}

size_t CdSource::Read(float* stereo, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        if (sectorOffset_ >= sector_.size() && !ReadSector())
            break;
        // sectorOffset_ counts floats, so the sector's remaining frames are half its remaining
        // floats.
        const size_t take = std::min(frames - done, (sector_.size() - sectorOffset_) / 2);
        std::memcpy(stereo + done * 2, sector_.data() + sectorOffset_, take * 2 * sizeof(float));
        sectorOffset_ += take * 2;
        done += take;
    }
    return done;
}

bool CdSource::Seek(int64_t frame)
{
    // frame == LengthFrames is allowed; it lands one past lastSector_, where reads return nothing.
    if (frame < 0 || frame > LengthFrames())
        return false;
    const int32_t sector = firstSector_ + static_cast<int32_t>(frame / static_cast<int64_t>(kFramesPerSector));
    cdio_paranoia_seek(paranoia_, sector, SEEK_SET);
    nextSector_ = sector;
    sector_.clear();
    sectorOffset_ = 0;
    const size_t skip = static_cast<size_t>(frame % static_cast<int64_t>(kFramesPerSector));
    // Frame 1000 is sector first + 1 with 412 frames to skip, so the offset becomes 824 floats.
    // With no remainder, sector_ stays empty and the next Read fetches the sector.
    if (skip > 0 && ReadSector())
        sectorOffset_ = skip * 2;
    return true;
}

uint64_t CdSource::FilePosition(uint32_t mode) const
{
    const uint64_t total = static_cast<uint64_t>(LengthFrames()) * 4;
    if (mode == FilePosEnd || mode == FilePosDownload)
        return total;
    if (mode != FilePosCurrent)
        return UINT64_MAX;
    const uint64_t read = static_cast<uint64_t>(nextSector_ - firstSector_) * kCdBytesPerSector;
    // This is the bytes of the sectors fetched minus the unread floats at two bytes each. After
    // Seek(1000), 2 × 2352 − 352 × 2 = 4000 = 1000 × 4.
    return read - (sector_.size() - sectorOffset_) * 2;
}

} // namespace zsound::detail
