#pragma once

#include "zsound/Internal.h"

#include <pthread.h>

namespace zsound::detail {

// Names the calling thread ("zs-" and its job, at most 15 characters), so a profiler, top -H or a debugger
// tells the engine's threads apart.
inline void NameThisThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

} // namespace zsound::detail
