#pragma once

#include <QString>
#include <array>
#include <memory>

class IniFile;

// An array indexed First..Last, as the options number their channels from 1:
// Options.Volume[1] is channel 1, Options.Volume[4] the pre-listen player.
// An index outside the range throws std::out_of_range instead of reading a
// neighbouring field.
template <typename T, int First, int Last>
struct TIndexedArray {
    static_assert(Last >= First, "empty index range");
    static constexpr int Low = First;
    static constexpr int High = Last;
    static constexpr int Count = Last - First + 1;

    std::array<T, Count> Items{};

    T& operator[](int index) { return Items.at(static_cast<std::size_t>(index - First)); }
    const T& operator[](int index) const { return Items.at(static_cast<std::size_t>(index - First)); }
    bool operator==(const TIndexedArray&) const = default;
};

// Where the weather window asks for its forecasts and how it shows them.
struct TOptionsWeather {
    QString Url;      // request address; the location id is appended to it
    QString DefAccid; // default location
    bool UseKm = false;
    bool UseCelsius = false;
    bool UseMillibar = false;

    bool operator==(const TOptionsWeather&) const = default;
};

// What is said at each full hour, 0 to 23: an entry that holds a path
// separator is a sound file, any other non-empty text is spoken.
using TVoiceHours = TIndexedArray<QString, 0, 23>;

constexpr int ChannelCount = 3;     // the three channel players
constexpr int PlayerCount = 4;      // the channels and the pre-listen player (4)
constexpr int AutoProgTabCount = 6; // weighted tabs of the auto-programming

// The program's one options record. It holds empty and zero values until the
// settings window's first load fills it from the settings file.
struct TOptions {
    bool FirstInstall = false;   // no layout saved yet: the windows bar lays the windows out
    bool DrawRowLines = false;   // line under each row of the channel and folder lists
    bool DrawMarginLine = false; // line at the right edge of those rows
    bool SetPCDatetimeAtStartup = false;
    bool PlayAtStartup = false;       // the folders window plays its start-up tab at its first show
    bool UseThemeTags = false;        // folder lists show tag titles
    bool ShowExtensions = false;      // folder lists show extensions
    bool BeepActive = false;          // hour signals on
    bool ProgramationEnabled = false; // the scheduler sends programs
    QString NetAgent;                 // network user agent of internet streams
    QString Language;                 // language file name without ".lng"
    QString Skin;                     // skin file name in the skins folder
    QString BeepWaveFile;             // the hour-signal sound
    QString LastSearchDir;            // start folder of the file search
    QString SntpServer;
    QString CddbServer;
    int MasterVolume = 0;  // 0..100
    int MasterBalance = 0; // position of the balance track bar, -100..100
    int MainWindow = 0;    // 0 settings, 1 folders, 2 combinations, 3 scheduler, 4..6 channels 1..3
    int BeepMinutes = 0;   // hour-signal period selector
    int BeepNumber = 0;    // number of hour-signal beeps
    int FolderColumns = 0;
    int SntpPort = 0;
    int SntpTimeout = 0; // milliseconds
    // The most, in seconds either way, the time server may move the PC clock;
    // an answer further off is reported and not taken.
    int SntpMaxOffset = 0;
    int CddbPort = 0;
    TIndexedArray<int, 1, PlayerCount> Volume;        // start volume 0..100; 4 is the pre-listen player
    TIndexedArray<int, 1, ChannelCount> FadeInterval; // seconds
    TIndexedArray<bool, 1, ChannelCount> CrossfadeEnabled;
    TIndexedArray<int, 1, ChannelCount> CrossfadeInterval; // seconds
    TIndexedArray<bool, 1, PlayerCount> Shoutcast;         // output goes through the streaming-server plug-in
    TIndexedArray<int, 1, ChannelCount> CrossfadeMin;      // shortest item, in seconds, that crossfades
    TIndexedArray<int, 1, ChannelCount> MicFadeInterval;   // seconds
    TIndexedArray<int, 1, ChannelCount> MicFadeVolMinPercent;
    TOptionsWeather Weather;
    TIndexedArray<int, 1, AutoProgTabCount> AutoProgWeight; // 0..100 as read from the settings file
    bool RewritePaths = false;                              // rewrite item paths before playing
    QString RewriteInPath;                                  // text replaced (first occurrence, letter case ignored)
    QString RewriteOutPath;                                 // its replacement
    TVoiceHours VoiceHours;
    bool VoiceReadHourOClock = false;
    bool MainFixVolume = false; // the fixed-volume feature is on
    TIndexedArray<bool, 1, ChannelCount> FixVolume;
    TIndexedArray<int, 1, ChannelCount> FixDefVolume; // 0..100

    bool operator==(const TOptions&) const = default;
};

extern TOptions Options;

// The settings file in use, open on IniFileName: every window reads and writes
// its own sections of the settings through it. Made anew by every settings
// load; empty before the first load.
extern std::unique_ptr<IniFile> SettingsIni;

// Paths and texts the settings load sets for every window.
extern QString CombinationsFileName; // program folder + "combinations.dat"
extern QString SkinsFolder;          // program folder + "skins/"
extern QString TitlePrefix;          // the start of every window caption
