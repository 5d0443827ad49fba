#pragma once

// The main windows whose places the settings file keeps and the windows bar
// arranges.
enum class PlacedWindow {
    MainZelmar,
    Clock,
    Logo,
    Channel1,
    Channel2,
    Channel3,
    Folders,
    Combinations,
    ProgramationMain,
};
constexpr int PlacedWindowCount = 9;
