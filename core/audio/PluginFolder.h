#pragma once

#include "core/audio/PluginApi.h"

#include <QString>
#include <cstddef>
#include <map>
#include <vector>

// The plug-ins of the program folder's "plugins" folder. A file is loaded at most once per run, on its first use,
// and stays loaded to the end; a file that is no plug-in of this program (not a shared object, no entry point, or
// another interface version) is remembered as unusable with the reason and never tried again. Only plain file
// names of that folder are accepted, so nothing from elsewhere is ever loaded. Thread: main thread.
class PluginFolder {
public:
    struct Entry {
        QString fileName; // the file's name in the folder
        QString name;     // the plug-in's own name; empty when unusable
        QString description;
        std::uint32_t kind = 0;
        QString error; // why it is unusable; empty when usable
        const zelmar_plugin* api = nullptr;
    };

    // The description's size as the interface's first plug-ins were built, before the operations added later: a
    // plug-in is usable from this size on, and a later operation is called only when the plug-in's size holds it.
    static constexpr std::size_t FirstInterfaceSize = offsetof(zelmar_plugin, dsp_set_on_air);

    static PluginFolder& Instance();

    // The folder, with a trailing "/".
    static QString Folder();
    // The services the program offers every plug-in.
    static const zelmar_plugin_host* Host();

    // The plug-in of a file of the folder, of the kind asked for; null when it is unusable.
    const Entry& Load(const QString& fileName, std::uint32_t kind);
    // Every shared object of the folder, by file name, loaded as Load does (usable or not).
    std::vector<Entry> List();

private:
    PluginFolder() = default;
    Entry Open(const QString& fileName);

    std::map<QString, Entry> entries_; // by the file's canonical path
};
