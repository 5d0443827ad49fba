#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The bookkeeping behind a channel's three time displays, as pure functions:
// the window's list and player state go in, the new times come out. List
// durations are whole seconds; every time here is in milliseconds.

// The operations of UpdateTimes, by the numbers its callers pass. The value
// UpdateTimes takes with them is a duration with its unit in its type.
enum TTimesOperation : int {
    toReset = 0,                  // all times zero
    toRecalcFromEndOfCurrent = 1, // full recompute, the current entry counted to its end
    toEntryAppended = 2,          // value: the entry's length
    toEntryInserted = 3,          // value: the entry's length
    toEntryRemoved = 4,           // value: the entry's length
    toDroppedFromSearch = 5,      // value: the entry's length
    toDroppedFromFolder = 6,      // value: the entry's length
    toTimerTick = 7,              // value: the playing position
    toFadeOutStarted = 8,
    toRecalcFromPosition = 10, // full recompute, the current entry counted from its position
};

// The channel's own crossfade and fade settings, in seconds.
struct TChannelTimeSettings {
    bool CrossfadeEnabled = false;
    qint64 CrossfadeInterval = 5;
    qint64 CrossfadeMin = 60;
    qint64 FadeInterval = 5;
};

// The settings of channel 1, 2 or 3 as the options hold them now.
TChannelTimeSettings ChannelTimeSettings(int channelNumber);

struct TChannelTimes {
    qint64 TotalTime = 0;     // sum of the lengths of all entries
    qint64 RemainingTime = 0; // estimated time until the list is done
};

// What the player slot tells about the stream started last.
struct TPlayingStream {
    bool PlayingOrPaused = false;
    qint64 LengthMs = 0;   // length of the stream started last
    qint64 PositionMs = 0; // its playing position
    int Current = 0;       // the list's current index
};

constexpr qint64 MSecsPerSecond = 1000;
constexpr qint64 TimerTickMs = 500;

// True when an entry of d seconds would crossfade into its neighbour: the
// switch is on, d is above the minimum and there is more than one entry.
bool CrossfadeApplies(const TChannelTimeSettings& settings, qint64 durationSeconds, int entryCount);

// The full recompute. With fromPosition the current entry counts from its
// playing position and its own crossfade into the next is subtracted; else it
// counts from its end and only the transitions after it are subtracted.
TChannelTimes RecomputeTimes(const QList<qint64>& durationsSeconds, const TChannelTimeSettings& settings,
                             const TPlayingStream& playing, bool fromPosition);

// An entry of d seconds added to or removed from a list of entryCount entries
// (the count before the change).
void AddEntryTime(TChannelTimes& times, const TChannelTimeSettings& settings, qint64 durationSeconds, int entryCount);
void RemoveEntryTime(TChannelTimes& times, const TChannelTimeSettings& settings, qint64 durationSeconds,
                     int entryCount);

// The fade-out button pressed at positionSeconds of a stream of lengthSeconds:
// the rest of the stream no longer plays, the fade does.
void FadeOutTime(TChannelTimes& times, const TChannelTimeSettings& settings, qint64 lengthSeconds,
                 qint64 positionSeconds);

// Times never go below zero.
void ClampTimes(TChannelTimes& times);

// A millisecond count as the LEDs show it: "mm:ss", hours and days in front
// only when they are not zero.
QString FormatMSecs(qint64 milliseconds);

// The per cent of a stream played, as the position track bar shows it, rounded
// half to even; 0 for a stream of unknown length.
int PlayedPercent(qint64 positionMs, qint64 lengthSeconds);
