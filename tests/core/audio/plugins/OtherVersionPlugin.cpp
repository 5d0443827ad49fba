// A plug-in built for another version of the interface: the program must list it as unusable and never use it.
// It counts how often its entry point is asked, so a test can tell it was looked at once.
#include "plugins/PluginDescription.h"

namespace {
zelmar_plugin LaterVersion()
{
    zelmar_plugin description = DspPluginDescription("Future", "A plug-in of a later interface", nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr);
    description.version = ZELMAR_PLUGIN_VERSION + 1;
    return description;
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) int test_entry_calls = 0;

__attribute__((visibility("default"))) const zelmar_plugin* zelmar_plugin_v1()
{
    static const zelmar_plugin description = LaterVersion();
    ++test_entry_calls;
    return &description;
}
}
