/*
 * Computes a channel's total and remaining list times in milliseconds from second-based entry
 * durations and the channel's crossfade and fade settings. RecomputeTimes rebuilds both times from
 * the whole list and the player state. The add, remove and fade-out functions adjust an existing
 * pair, and ClampTimes keeps them from going negative. The last two helpers turn results into LED
 * text and a track bar percentage.
 */
#include "players/ChannelTimes.h"

#include "core/media/OFileData.h"
#include "core/uGeneralCommon.h"
#include "core/uOptions.h"

#include <cmath>

TChannelTimeSettings ChannelTimeSettings(int channelNumber)
{
    TChannelTimeSettings settings;
    // Options are indexed by the 1-based channel number itself; any other number gets the struct's
    // defaults.
    if (channelNumber < 1 || channelNumber > ChannelCount)
        return settings;
    settings.CrossfadeEnabled = Options.CrossfadeEnabled[channelNumber];
    settings.CrossfadeInterval = Options.CrossfadeInterval[channelNumber];
    settings.CrossfadeMin = Options.CrossfadeMin[channelNumber];
    settings.FadeInterval = Options.FadeInterval[channelNumber];
    return settings;
}

bool CrossfadeApplies(const TChannelTimeSettings& settings, qint64 durationSeconds, int entryCount)
{
    return settings.CrossfadeEnabled && settings.CrossfadeMin < durationSeconds && entryCount > 1;
}

namespace {

// Entry i crossfades into entry i+1 when both are longer than the minimum.
bool CrossfadesIntoNext(const QList<qint64>& durations, const TChannelTimeSettings& settings, qsizetype i)
{
    return durations.size() > 1 && settings.CrossfadeEnabled && i + 1 < durations.size()
           && settings.CrossfadeMin < durations[i] && settings.CrossfadeMin < durations[i + 1];
}

} // namespace

TChannelTimes RecomputeTimes(const QList<qint64>& durationsSeconds, const TChannelTimeSettings& settings,
                             const TPlayingStream& playing, bool fromPosition)
{
    // With nothing playing or paused, the list counts from its first entry with no time played.
    const qint64 length = playing.PlayingOrPaused ? playing.LengthMs : 0;
    const qint64 position = playing.PlayingOrPaused ? playing.PositionMs : 0;
    const qsizetype current = playing.PlayingOrPaused ? playing.Current : 0;
    // Half the crossfade interval overlaps, in whole seconds as the settings hold it.
    const qint64 overlap = (settings.CrossfadeInterval / 2) * MSecsPerSecond;

    qint64 total = 0;
    qint64 rest = 0;
    for (qsizetype i = 0; i < durationsSeconds.size(); ++i) {
        const qint64 duration = durationsSeconds[i] * MSecsPerSecond;
        total += duration;
        if (i >= current)
            rest += duration;
        // Example: durations 100, 200 and 300 s, crossfade on with minimum 60 and interval 5, so
        // the overlap is 2000 ms; entry 1 plays at 30000 ms of 200000. From the position, entry
        // 1's crossfade counts: 500000 - 2000 - 30000 = 468000. From the end, only later
        // transitions count (none here): 500000 - 200000 = 300000.
        const bool counted = fromPosition ? i >= current : i > current;
        if (counted && CrossfadesIntoNext(durationsSeconds, settings, i))
            rest -= overlap;
    }
    TChannelTimes times;
    times.TotalTime = total;
    times.RemainingTime = rest - (fromPosition ? position : length);
    return times;
}

void AddEntryTime(TChannelTimes& times, const TChannelTimeSettings& settings, qint64 durationSeconds, int entryCount)
{
    times.RemainingTime += durationSeconds * MSecsPerSecond;
    times.TotalTime += durationSeconds * MSecsPerSecond;
    if (CrossfadeApplies(settings, durationSeconds, entryCount))
        times.RemainingTime -= settings.CrossfadeInterval * MSecsPerSecond;
}

void RemoveEntryTime(TChannelTimes& times, const TChannelTimeSettings& settings, qint64 durationSeconds, int entryCount)
{
    // Both times are clamped at zero before the crossfade, so the crossfade credit is added to the
    // already clamped remaining time.
    times.RemainingTime = qMax<qint64>(times.RemainingTime - durationSeconds * MSecsPerSecond, 0);
    times.TotalTime = qMax<qint64>(times.TotalTime - durationSeconds * MSecsPerSecond, 0);
    if (CrossfadeApplies(settings, durationSeconds, entryCount))
        times.RemainingTime += settings.CrossfadeInterval * MSecsPerSecond;
}

void FadeOutTime(TChannelTimes& times, const TChannelTimeSettings& settings, qint64 lengthSeconds,
                 qint64 positionSeconds)
{
    // Example: a fade-out at 50 s of a 200 s stream with a 5 s fade takes 150000 ms off and gives
    // 5000 ms back.
    times.RemainingTime -= lengthSeconds * MSecsPerSecond - positionSeconds * MSecsPerSecond;
    times.RemainingTime += settings.FadeInterval * MSecsPerSecond;
}

void ClampTimes(TChannelTimes& times)
{
    times.TotalTime = qMax<qint64>(times.TotalTime, 0);
    times.RemainingTime = qMax<qint64>(times.RemainingTime, 0);
}

QString FormatMSecs(qint64 milliseconds)
{
    return FormatDuration(MSecsToDateTime(milliseconds));
}

int PlayedPercent(qint64 positionMs, qint64 lengthSeconds)
{
    if (lengthSeconds <= 0)
        return 0;
    // The position in ms is divided by the length in tenths of a second, which is per cent; for
    // example, 45000 ms of a 90 s stream gives 45000 / 900 = 50.
    return static_cast<int>(std::nearbyint(static_cast<double>(positionMs) / static_cast<double>(lengthSeconds * 10)));
}
