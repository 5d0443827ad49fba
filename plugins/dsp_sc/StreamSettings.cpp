/*
 * Stores one instance's stream settings as string entries in a section of the host's settings
 * file, through the host's ini calls. Load falls back to the struct's defaults for missing or
 * unreadable entries. It then normalises the mount, maps the format and type words and bounds the
 * bit rate. Save writes the same keys and words, and only once the file is owner-only.
 */
#include "plugins/dsp_sc/StreamSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

std::string Read(const zelmar_plugin_host* host, const std::string& file, const std::string& section, const char* key,
                 const std::string& fallback)
{
    char value[512];
    host->ini_read(file.c_str(), section.c_str(), key, fallback.c_str(), value, sizeof(value));
    return value;
}

int ReadInt(const zelmar_plugin_host* host, const std::string& file, const std::string& section, const char* key,
            int fallback)
{
    const std::string text = Read(host, file, section, key, std::to_string(fallback));
    int value = fallback;
    // from_chars stops at the first non-digit, so "8000x" gives 8000, while empty, non-numeric,
    // '+'-signed, space-led or out-of-range text gives the fallback.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : fallback;
}

// The file holds the server's password, so it is owner-only before the password goes in: created so, or narrowed
// when an older or hand-made file is wider. Each save replaces the file by a new one with the old one's
// permissions, so it stays owner-only. False when that cannot be made sure (nothing is written then).
bool MakeOwnerOnly(const std::string& file)
{
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO; the S_ISREG test below then
    // turns it down.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ownerOnly = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ownerOnly;
}

} // namespace

StreamSettings StreamSettings::Load(const zelmar_plugin_host* host, const std::string& file, const std::string& section)
{
    StreamSettings s;
    s.server = Read(host, file, section, "server", s.server);
    s.port = ReadInt(host, file, section, "port", s.port);
    s.mount = Read(host, file, section, "mount", s.mount);
    // A mount without a leading slash gets one: "live" becomes "/live", and an empty one becomes
    // "/".
    if (s.mount.empty() || s.mount.front() != '/')
        s.mount.insert(0, "/");
    s.user = Read(host, file, section, "user", s.user);
    s.password = Read(host, file, section, "password", s.password);
    s.stationName = Read(host, file, section, "name", s.stationName);
    // Any word but "ogg" means MP3, and any but "shoutcast" means Icecast, so a misspelt entry
    // falls back to the first kind.
    s.format = Read(host, file, section, "format", "mp3") == "ogg" ? Format::OggVorbis : Format::Mp3;
    s.serverType =
        Read(host, file, section, "type", "icecast") == "shoutcast" ? ServerType::Shoutcast : ServerType::Icecast;
    // Out-of-range rates are pulled in: 500 gives 320 and 16 gives 32.
    s.bitRate = std::clamp(ReadInt(host, file, section, "bitrate", s.bitRate), 32, 320);
    return s;
}

StreamSettings::SaveResult StreamSettings::Save(const zelmar_plugin_host* host, const std::string& file,
                                                const std::string& section) const
{
    const std::pair<const char*, std::string> values[] = {
        {"server", server},
        {"port", std::to_string(port)},
        {"mount", mount},
        {"user", user},
        {"password", password},
        {"name", stationName},
        {"format", format == Format::OggVorbis ? "ogg" : "mp3"},
        {"type", serverType == ServerType::Shoutcast ? "shoutcast" : "icecast"},
        {"bitrate", std::to_string(bitRate)},
    };
    if (!MakeOwnerOnly(file))
        return SaveResult::Refused;
    bool saved = true;
    for (const auto& [key, value] : values)
        saved = host->ini_write(file.c_str(), section.c_str(), key, value.c_str()) != 0 && saved;
    return saved ? SaveResult::Saved : SaveResult::Kept;
}
