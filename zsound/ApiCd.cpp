// Audio CD calls of the public interface: track streams, drive information, disc ids and CD-Text.
#include "zsound/CdDrives.h"
#include "zsound/CdSource.h"
#include "zsound/Engine.h"
#include "zsound/LastError.h"
#include "zsound/ReadAheadSource.h"
#include "zsound/zsound.h"

namespace zsound {

using detail::CdDrives;
using detail::Fail;
using detail::Succeed;

Handle CdStreamCreateFile(const char* trackPath, uint32_t flags)
{
    if (!trackPath)
        return Fail(ErrorFileOpen, Handle{0});
    // Only a playing stream needs a current device; a decode-only stream can be made before Init.
    if (!(flags & StreamDecode) && detail::Engine::Instance().CurrentDevice() < 0)
        return Fail(ErrorInit, Handle{0});
    int track = -1;
    // Also parses the track number out of the path into track.
    const int drive = CdDrives::Instance().DriveOfTrackPath(trackPath, track);
    if (drive < 0)
        return Fail(ErrorFileOpen, Handle{0});
    int error = 0;
    // On failure Open sets error, which becomes the last error.
    auto source = detail::CdSource::Open(CdDrives::Instance().Path(drive), track, error);
    if (!source)
        return Fail(error, Handle{0});
    // A decode-only stream reads on the caller's thread, as a file's does; a playing one reads ahead.
    if (flags & StreamDecode)
        return detail::RegisterStream(std::move(source), flags, nullptr);
    return detail::RegisterStream(std::make_unique<detail::ReadAheadSource>(std::move(source)), flags, nullptr);
}

bool CdGetInfo(int drive, CdInfo* info)
{
    CdInfo found;
    // Fills a local first, so info is untouched when the drive is unknown.
    if (!CdDrives::Instance().Info(drive, found))
        return Fail(ErrorDevice, false);
    // A null info is allowed; the call then only checks the drive.
    if (info)
        *info = found;
    return Succeed(true);
}

int CdAddDrive(const char* path)
{
    if (!path || !*path)
        return Fail(ErrorFileOpen, -1);
    const int drive = CdDrives::Instance().Add(path);
    if (drive < 0)
        return Fail(ErrorFileOpen, -1);
    return Succeed(drive);
}

int CdDriveOfTrackPath(const char* trackPath, int* track)
{
    int index = -1;
    // A null path counts as an unknown drive; track is still written as -1.
    const int drive = trackPath ? CdDrives::Instance().DriveOfTrackPath(trackPath, index) : -1;
    if (track)
        *track = index;
    if (drive < 0)
        return Fail(ErrorDevice, -1);
    return Succeed(drive);
}

const char* CdGetId(int drive, uint32_t id)
{
    // An empty path means no drive at that index.
    if (CdDrives::Instance().Path(drive).empty())
        return Fail(ErrorDevice, static_cast<const char*>(nullptr));
    // Accepts any id from CdIdCddb to CdIdText inclusive.
    if (id < CdIdCddb || id > CdIdText)
        return Fail(ErrorIllegalType, static_cast<const char*>(nullptr));
    const char* text = CdDrives::Instance().Id(drive, id);
    if (!text)
        return Fail(ErrorNotAvailable, static_cast<const char*>(nullptr));
    return Succeed(text);
}

uint32_t CdGetTrackLength(int drive, int track)
{
    if (CdDrives::Instance().Path(drive).empty())
        return Fail(ErrorDevice, UINT32_MAX);
    const uint32_t bytes = CdDrives::Instance().TrackLength(drive, track);
    // TrackLength reports an unusable track with UINT32_MAX, which is also this call's failure
    // value.
    if (bytes == UINT32_MAX)
        return Fail(ErrorIllegalParam, UINT32_MAX);
    return Succeed(bytes);
}

} // namespace zsound
