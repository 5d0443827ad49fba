#pragma once

#include <array>
#include <functional>

class ChannelPlayer;
class ChannelWindow;
class QRandomGenerator;
class SourceLineMixer;
class TimerSource;
class WallClock;

// The one way a part of the program reaches the rest of the program and the
// machine: this registry, reached through TheProgram().
//
// The start-up (shell/ProgramWindows.cpp) builds every part in the program's
// order, registers it here, and puts the machine's own services in (the ALSA
// mixer, the recording inputs, the output devices). A test builds the parts it
// needs over fakes and installs them with ScopedProgram, so nothing it runs
// reaches the real clock, mixer, devices or dialogs.
//
// Nothing here is owned. A null part is one that does not exist (yet): its
// callers leave the action out, as when its window is missing. A part in a
// lower layer than the caller (core < players < library < scheduler < shell)
// is reached by its class; a part above the caller is reached through a
// function member declared here, which the part's own layer fills.
//
// Thread: main thread only. Audio and worker threads reach the program through
// posted events that carry copies of their data.
struct Program {
    // ---- The machine ---------------------------------------------------------------------
    // The local date and time (the system clock unless a test moves its own).
    WallClock* Clock = nullptr;
    // Timers of the event loop (a test fires its own).
    TimerSource* Timers = nullptr;
    // Shuffles and random picks (a test seeds its own).
    QRandomGenerator* Random = nullptr;
    // The cards' input lines (line and microphone); null switches nothing.
    SourceLineMixer* LineMixer = nullptr;

    // ---- The program's parts -------------------------------------------------------------
    // The three channels (index 1..3; 0 unused) and their windows.
    std::array<ChannelPlayer*, 4> ChannelPlayers{};
    std::array<ChannelWindow*, 4> ChannelWindows{};

    // A channel by its number 1..3; null when it does not exist.
    ChannelPlayer* Channel(int number) const;
};

// The program's registry. Its clock, timers and random generator start as the
// machine's; everything else starts empty.
Program& TheProgram();

// Replaces the program's registry for a scope (a test, a rig) and puts the
// previous one back at its end. Members left unset in the replacement take the
// machine's clock, timers and random generator.
class ScopedProgram {
public:
    explicit ScopedProgram(Program replacement);
    ~ScopedProgram();
    ScopedProgram(const ScopedProgram&) = delete;
    ScopedProgram& operator=(const ScopedProgram&) = delete;

    Program& Get() { return TheProgram(); }

private:
    Program previous_;
};
