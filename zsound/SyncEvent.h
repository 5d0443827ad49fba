#pragma once

#include "zsound/Internal.h"

#include <string>
#include <vector>

#include "zsound/zsound.h"

namespace zsound::detail {

// One fired sync on its way from the mixer to the dispatcher, or the order to free an auto-free stream once the
// events before it have been delivered.
struct SyncEvent {
    Handle sync = 0;
    Handle channel = 0;
    SyncProc proc = nullptr;
    void* user = nullptr;
    bool once = false;
    bool freeStream = false;
    std::string text; // metadata syncs
};

using SyncEvents = std::vector<SyncEvent>;

} // namespace zsound::detail
