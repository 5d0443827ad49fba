/*
 * Finds CD drives and disc images through libcdio and keeps them in one process-wide registry
 * whose indexes stay put. It also reads each disc's table of contents and CD-Text. The machine's
 * drives are listed lazily on the first registry call, under the mutex, while paths are appended
 * after a probe made outside the lock. Track paths map to an index either by drive letter or by
 * path. Ids are computed from a fresh read of the disc and kept per drive and kind, so the
 * returned text outlives the call.
 */
#include "zsound/CdDrives.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace zsound::detail {

namespace {

// This is the letter's position counting A as 0, so the first machine drive is D and the next E.
constexpr int kFirstLetter = 3; // "D"
// The array is indexed by the cdtext_field_t value ReadCdText loops over, so its order must follow
// that enumeration.
const char* const kCdTextKeys[] = {"TITLE",    "PERFORMER", "SONGWRITER", "COMPOSER", "MESSAGE",
                                   "ARRANGER", "ISRC",      "UPC_EAN",    "GENRE",    "DISC_ID"};

struct CdioCloser {
    void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

// libcdio reports a missing disc or a bad image on stderr; the program reports it itself.
void QuietCdio()
{
    // A function-local static runs the lambda once even when several threads call, so the global
    // log level is set only the first time.
    static const bool once = [] {
        cdio_loglevel_default = CDIO_LOG_ASSERT;
        return true;
    }();
    (void)once;
}

CdioHandle OpenDisc(const std::string& path)
{
    QuietCdio();
    // An empty path never opens anything.
    if (path.empty())
        return nullptr;
    return CdioHandle(cdio_open(path.c_str(), DRIVER_UNKNOWN));
}

// `end` must be upper case, because only the characters of `text` are folded before comparing.
bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char wanted, char c) { return std::toupper(static_cast<unsigned char>(c)) == wanted; });
}

} // namespace

bool ParseCdTrackPath(const std::string& path, std::string& drive, int& trackNumber)
{
    if (!EndsWithNoCase(path, ".CDA"))
        return false;
    const size_t slash = path.find_last_of("/\\");
    // The character before the last separator must be a colon with at least one character before
    // it, so the drive part is never empty.
    if (slash == std::string::npos || slash < 2 || path[slash - 1] != ':')
        return false;
    // This is the name between the separator and the four-character extension. For D:\TRACK03.CDA
    // the slash is at 2, which gives "TRACK03".
    std::string name = path.substr(slash + 1, path.size() - slash - 1 - 4);
    if (name.size() < 6 || !EndsWithNoCase(name.substr(0, 5), "TRACK"))
        return false;
    const std::string digits = name.substr(5);
    // Only one to three digits are accepted, so stoi cannot throw or overflow. "03" gives track 3
    // with drive "D".
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    drive = path.substr(0, slash - 1);
    trackNumber = std::stoi(digits);
    return true;
}

bool ReadCdToc(const std::string& path, CdToc& toc)
{
    CdioHandle disc = OpenDisc(path);
    if (!disc)
        return false;
    const track_t first = cdio_get_first_track_num(disc.get());
    const track_t count = cdio_get_num_tracks(disc.get());
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return false;
    toc = CdToc{};
    for (track_t track = first; track < first + count; ++track)
        toc.trackStarts.push_back(cdio_get_track_lba(disc.get(), track));
    toc.leadOut = cdio_get_track_lba(disc.get(), CDIO_CDROM_LEADOUT_TRACK);
    // A disc whose lead-out is not positive counts as unreadable, even though trackStarts has been
    // filled.
    return toc.leadOut > 0;
}

std::string ReadCdText(const std::string& path)
{
    CdioHandle disc = OpenDisc(path);
    if (!disc)
        return {};
    const cdtext_t* text = cdio_get_cdtext(disc.get());
    if (!text)
        return {};
    const track_t first = cdio_get_first_track_num(disc.get());
    const track_t count = cdio_get_num_tracks(disc.get());
    std::string series;
    // Pass 0 reads the disc-wide fields and passes 1..count read each track. With an invalid
    // count, only the disc fields are read.
    for (int track = 0; track <= (count == CDIO_INVALID_TRACK ? 0 : count); ++track) {
        // The key suffix is the track's position from 1, while libcdio is asked by the disc's own
        // number, first + track − 1.
        const track_t number = track == 0 ? 0 : static_cast<track_t>(first + track - 1);
        for (int field = 0; field < MAX_CDTEXT_FIELDS; ++field) {
            const char* value = cdtext_get_const(text, static_cast<cdtext_field_t>(field), number);
            if (!value || !*value)
                continue;
            series += kCdTextKeys[field];
            if (track > 0)
                series += std::to_string(track);
            series += "=";
            series += value;
            // Each entry ends in a zero byte, and the string's own terminator after the last one
            // supplies the closing empty text, as in "TITLE=X", "PERFORMER1=Y", "".
            series += '\0';
        }
    }
    return series;
}

CdDrives& CdDrives::Instance()
{
    // The registry is built on first use, and C++ makes that initialisation thread-safe.
    static CdDrives drives;
    return drives;
}

// Its callers always hold mutex_. Machine drives go in front, taking indexes 0..n−1 and letters 3,
// 4 and so on. Every public method calls this first, so nothing has been appended yet.
void CdDrives::ListMachineDrives()
{
    if (listed_)
        return;
    listed_ = true;
    QuietCdio();
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    std::vector<Entry> machine;
    for (char** device = devices; device && *device; ++device)
        machine.push_back(Entry{*device, kFirstLetter + static_cast<int>(machine.size())});
    if (devices)
        cdio_free_device_list(devices);
    drives_.insert(drives_.begin(), machine.begin(), machine.end());
}

bool CdDrives::Info(int drive, CdInfo& info)
{
    // The path is copied under the lock so the slow disc and hardware queries below run without
    // holding it.
    std::string path;
    {
        std::lock_guard lock(mutex_);
        ListMachineDrives();
        if (drive < 0 || drive >= static_cast<int>(drives_.size()))
            return false;
        path = drives_[static_cast<size_t>(drive)].path;
        info = CdInfo{};
        info.letter = drives_[static_cast<size_t>(drive)].letter;
        info.path = path;
    }
    if (info.letter < 0) {
        // A drive added by path shows its file name. With no '/', npos + 1 wraps to 0 and the
        // whole path is kept.
        info.product = path.substr(path.find_last_of('/') + 1);
        return true;
    }
    CdioHandle disc = OpenDisc(path);
    cdio_hwinfo_t hardware{};
    if (disc && cdio_get_hwinfo(disc.get(), &hardware)) {
        info.vendor = hardware.psz_vendor;
        info.product = hardware.psz_model;
        info.revision = hardware.psz_revision;
    }
    // Falls back to the path when the drive could not be opened or gave no model.
    if (info.product.empty())
        info.product = path;
    return true;
}

int CdDrives::Add(const std::string& path)
{
    {
        std::lock_guard lock(mutex_);
        ListMachineDrives();
        for (size_t i = 0; i < drives_.size(); ++i)
            if (drives_[i].path == path)
                return static_cast<int>(i);
    }
    // The probe runs outside the lock because opening an image or spinning up a device can be
    // slow. The handle is closed again at once.
    if (!OpenDisc(path))
        return -1;
    // Another thread may have added the same path while the lock was released, so the list is
    // searched again before appending.
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < drives_.size(); ++i)
        if (drives_[i].path == path)
            return static_cast<int>(i);
    drives_.push_back(Entry{path, -1});
    return static_cast<int>(drives_.size() - 1);
}

std::string CdDrives::Path(int drive)
{
    std::lock_guard lock(mutex_);
    ListMachineDrives();
    if (drive < 0 || drive >= static_cast<int>(drives_.size()))
        return {};
    return drives_[static_cast<size_t>(drive)].path;
}

int CdDrives::DriveOfTrackPath(const std::string& trackPath, int& trackIndex)
{
    std::string drive;
    int number = 0;
    trackIndex = -1;
    if (!ParseCdTrackPath(trackPath, drive, number))
        return -1;
    // trackIndex is set from the name even when no drive matches.
    trackIndex = number - 1;
    // Anything but a single letter, such as /dev/sr0 or an image path, is looked up or added by
    // path.
    if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0])))
        return Add(drive);
    // Both "d" and "D" give 3, which matches the first machine drive's kFirstLetter.
    const int letter = std::toupper(static_cast<unsigned char>(drive[0])) - 'A';
    std::lock_guard lock(mutex_);
    ListMachineDrives();
    for (size_t i = 0; i < drives_.size(); ++i)
        if (drives_[i].letter == letter)
            return static_cast<int>(i);
    return -1;
}

const char* CdDrives::Id(int drive, uint32_t kind)
{
    const std::string path = Path(drive);
    if (path.empty())
        return nullptr;
    std::string text;
    // Kind 4 is CD-Text and kind 2 the CDDB query text; any other kind gets the CDDB2 id.
    if (kind == 4) {
        text = ReadCdText(path);
        if (text.empty())
            return nullptr;
    } else {
        CdToc toc;
        if (!ReadCdToc(path, toc))
            return nullptr;
        text = kind == 2 ? CddbQueryText(toc) : Cddb2IdText(toc);
    }
    std::lock_guard lock(mutex_);
    // The text is kept per drive and kind, so the pointer stays valid until the same pair is asked
    // for again, which replaces it.
    std::string& kept = ids_[{drive, kind}];
    kept = std::move(text);
    return kept.c_str();
}

uint32_t CdDrives::TrackLength(int drive, int track)
{
    CdToc toc;
    if (track < 0 || !ReadCdToc(Path(drive), toc) || track >= static_cast<int>(toc.trackStarts.size()))
        return UINT32_MAX;
    const size_t index = static_cast<size_t>(track);
    // A track ends where the next one starts, and the last ends at the lead-out. Starts of 150 and
    // 20000 give track 0 19850 sectors, or 46,687,200 bytes.
    const int32_t end = index + 1 < toc.trackStarts.size() ? toc.trackStarts[index + 1] : toc.leadOut;
    return static_cast<uint32_t>(std::max(0, end - toc.trackStarts[index])) * kCdBytesPerSector;
}

} // namespace zsound::detail
