/*
 * Keeps the single registry in a function-local static, which gets the machine's clocks, timers
 * and random generator on first use. ScopedProgram saves a copy, swaps in a replacement and
 * restores the saved copy when it ends.
 */
#include "core/Program.h"

#include "core/ProgramTimers.h"
#include "core/WallClock.h"

#include <QRandomGenerator>

namespace {

void FillMachineDefaults(Program& program)
{
    if (!program.Clock)
        program.Clock = &SystemWallClock::Shared();
    if (!program.Steady)
        program.Steady = &SystemSteadyClock::Shared();
    if (!program.Timers)
        program.Timers = &QtTimerSource::Shared();
    if (!program.Random)
        program.Random = QRandomGenerator::global();
}

Program& Registry()
{
    static Program program = [] {
        Program defaults;
        FillMachineDefaults(defaults);
        return defaults;
    }();
    return program;
}

} // namespace

ChannelPlayer* Program::Channel(int number) const
{
    // Index 0 is unused, so 0, 4 and above give null, as does an unregistered channel.
    if (number < 1 || number >= int(ChannelPlayers.size()))
        return nullptr;
    return ChannelPlayers[number];
}

Program& TheProgram()
{
    return Registry();
}

// The copy is taken before the overwrite, so nested scopes unwind in reverse order.
ScopedProgram::ScopedProgram(Program replacement) : previous_(Registry())
{
    FillMachineDefaults(replacement);
    Registry() = std::move(replacement);
}

ScopedProgram::~ScopedProgram()
{
    Registry() = std::move(previous_);
}
