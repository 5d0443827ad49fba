/*
 * Keeps a process-wide list of given-up sound systems behind one mutex. NoteUnanswered adds each
 * name at most once and keeps the first bound it was given. DiagnoseUnanswered reports each entry
 * a single time by flipping its told flag.
 */
#include "zsound/SoundSystemAnswers.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "zsound/Diagnostics.h"

namespace zsound::detail {

namespace {

struct GivenUp {
    std::string name;
    std::chrono::seconds bound;
    bool told = false;
};

std::mutex mutex;

std::vector<GivenUp>& Systems()
{
    // A function-local static, built on the first call from whichever thread.
    static std::vector<GivenUp> systems;
    return systems;
}

bool Known(const std::string& name)
{
    return std::any_of(Systems().begin(), Systems().end(), [&](const GivenUp& system) { return system.name == name; });
}

} // namespace

void NoteUnanswered(const std::string& name, std::chrono::seconds bound)
{
    std::lock_guard lock(mutex);
    if (!Known(name))
        Systems().push_back({name, bound});
}

std::vector<std::string> UnansweredSystems()
{
    std::lock_guard lock(mutex);
    std::vector<std::string> names;
    for (const GivenUp& system : Systems())
        names.push_back(system.name);
    return names;
}

bool WasGivenUp(const std::string& name)
{
    std::lock_guard lock(mutex);
    return Known(name);
}

void DiagnoseUnanswered()
{
    std::vector<std::string> texts;
    {
        std::lock_guard lock(mutex);
        for (GivenUp& system : Systems()) {
            // exchange marks the entry told and returns its old flag, so a second call skips
            // entries already reported.
            if (std::exchange(system.told, true))
                continue;
            texts.push_back("the sound system " + system.name + " did not answer within "
                            + std::to_string(system.bound.count())
                            + " seconds; its devices are left out until the program starts again");
        }
    }
    // The texts are built under the lock and passed to Diagnose only after it is released.
    for (const std::string& text : texts)
        Diagnose(text);
}

} // namespace zsound::detail
