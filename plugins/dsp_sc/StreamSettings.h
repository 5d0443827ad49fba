#pragma once

#include "core/audio/PluginApi.h"

#include <string>

// Where and how one instance streams. Kept in the plug-in's settings file, in the instance's section. The password
// is stored there as the server needs it (it is sent to the server, so it cannot be hashed); the file is readable
// by its owner only, and the password is never logged or shown.
struct StreamSettings {
    enum class Format {
        Mp3,
        OggVorbis
    };
    enum class ServerType {
        Icecast,
        Shoutcast
    };

    std::string server;
    int port = 8000;
    std::string mount = "/live";
    std::string user = "source";
    std::string password;
    std::string stationName = "Zelmar";
    Format format = Format::Mp3;
    ServerType serverType = ServerType::Icecast;
    int bitRate = 128; // kbit/s

    bool Complete() const { return !server.empty() && port > 0 && port < 65536; }

    enum class SaveResult {
        Saved,
        // The file could not be saved; the program keeps the values (its reads see them) and saves them later.
        Kept,
        // Nothing was written: the file could not be made readable by its owner only.
        Refused
    };

    static StreamSettings Load(const zelmar_plugin_host* host, const std::string& file, const std::string& section);
    SaveResult Save(const zelmar_plugin_host* host, const std::string& file, const std::string& section) const;
};
