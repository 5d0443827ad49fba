#pragma once

#include "zsound/Internal.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "zsound/CdToc.h"
#include "zsound/zsound.h"

namespace zsound::detail {

// The CD drives the engine reads: the machine's drives first, in the order the system lists them, each with a
// drive letter from "D" on (so track paths kept from a machine whose first CD drive was D: still play from the
// first drive here); then disc images (a .cue beside the .bin of the same name, .toc, .nrg) and devices named by
// their path, added at their first use. Drive indexes never change while the program runs.
//
// A CD-track path is the drive, ":", a slash or backslash, "TRACK", the track number and ".CDA" (any case):
//   D:\TRACK03.CDA   /dev/sr0:/TRACK03.CDA   /home/radio/discs/album.cue:/Track02.cda
// so its extension still marks it as a CD track and its track number still comes from its name.
class CdDrives {
public:
    static CdDrives& Instance();

    bool Info(int drive, CdInfo& info);
    int Add(const std::string& path); // the drive index of a device or image; -1 when nothing is there
    std::string Path(int drive);      // empty when there is no such drive
    int DriveOfTrackPath(const std::string& trackPath, int& trackIndex); // -1 when it names no drive
    // Ids and CD-Text of the disc in the drive (kinds 2 CDDB query, 3 CDDB2, 4 CD-Text); nullptr when the drive
    // has no disc or the disc no CD-Text. Valid until the next call for the same drive and kind.
    const char* Id(int drive, uint32_t kind);
    // Bytes of a track (0-based); UINT32_MAX when there is no such track.
    uint32_t TrackLength(int drive, int track);

private:
    CdDrives() = default;
    void ListMachineDrives();
    struct Entry {
        std::string path;
        int letter = -1;
    };
    std::mutex mutex_;
    bool listed_ = false;
    std::vector<Entry> drives_;
    std::map<std::pair<int, uint32_t>, std::string> ids_;
};

// Splits a CD-track path into its drive part and 1-based track number; false when it is not one.
bool ParseCdTrackPath(const std::string& path, std::string& drive, int& trackNumber);
// Reads the table of contents of the disc at a device or image path; false when there is no audio disc.
bool ReadCdToc(const std::string& path, CdToc& toc);
// Every CD-Text entry of the disc: disc fields as "KEY=value", then each track's as "KEY<n>=value" (n from 1),
// as a series of zero-terminated texts ending with an empty one; empty when the disc has none.
std::string ReadCdText(const std::string& path);

} // namespace zsound::detail
