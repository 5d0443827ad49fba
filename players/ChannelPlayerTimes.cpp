/*
 * UpdateTimes is the one place the channel's times change: each operation rewrites times_, which
 * is then clamped, turned into the remaining and total texts (left as they are while paused) and
 * shown. PositionTimerTick feeds it the play position of the entry on the air. The pitch step
 * stays between -60 and 60, and the scope readers fill a byte buffer sized for the scope that will
 * draw it.
 */
#include "players/ChannelPlayer.h"

#include "core/audio/ChannelPlayback.h"

// The channel's time bookkeeping, its position timer, seeking, pitch and the
// samples its scopes show.

namespace {
constexpr int LowestPitchStep = -60;
constexpr int HighestPitchStep = 60;
constexpr int CircleScope = 0;
constexpr int OscilloScope = 1;
constexpr std::uint32_t SampleDataBytes = 2048;
constexpr int FftBins = 512;
} // namespace

void ChannelPlayer::UpdateTimes(TTimesOperation operation, std::chrono::milliseconds value)
{
    const TChannelTimeSettings settings = Settings();
    // Truncates to whole seconds, so 1500 ms counts as 1 s. The timer tick instead uses value as a
    // position in milliseconds.
    const qint64 entrySeconds = std::chrono::duration_cast<std::chrono::seconds>(value).count();
    switch (operation) {
    case toReset:
        times_ = TChannelTimes();
        display_.CountdownText = FormatMSecs(0);
        break;
    case toRecalcFromEndOfCurrent:
    case toRecalcFromPosition: {
        QList<qint64> durations;
        for (const TTemaData& entry : std::as_const(entries_))
            durations.append(entry.Duration);
        TPlayingStream playing;
        playing.PlayingOrPaused = ChannelIsPlayingOrPaused(channelNumber_);
        playing.LengthMs = qint64(currentLength_) * MSecsPerSecond;
        playing.PositionMs = qint64(ChannelGetPositionSeconds(channelNumber_)) * MSecsPerSecond;
        playing.Current = CurrentIndex();
        // The last argument tells RecomputeTimes whether to count from the play position or from
        // the end of the current entry.
        times_ = RecomputeTimes(durations, settings, playing, operation == toRecalcFromPosition);
        break;
    }
    case toEntryAppended:
    case toEntryInserted:
    case toDroppedFromSearch:
    case toDroppedFromFolder:
        AddEntryTime(times_, settings, entrySeconds, Count());
        break;
    case toEntryRemoved:
        RemoveEntryTime(times_, settings, entrySeconds, Count());
        break;
    case toTimerTick:
        // Length minus position: a 200 s entry at 150000 ms shows 50000 ms left.
        display_.CountdownText = FormatMSecs(qint64(currentLength_) * MSecsPerSecond - value.count());
        // Takes a fixed tick off the list's remaining time, whatever the stream's actual progress.
        times_.RemainingTime -= TimerTickMs;
        break;
    case toFadeOutStarted:
        FadeOutTime(times_, settings, currentLength_, ChannelGetPositionSeconds(channelNumber_));
        break;
    default:
        break;
    }
    // Runs after every operation, the default case included.
    ClampTimes(times_);
    if (!paused_) {
        display_.RemainingText = FormatMSecs(times_.RemainingTime);
        display_.TotalText = FormatMSecs(times_.TotalTime);
    }
    ShowDisplay();
}

bool ChannelPlayer::CrossfadeApplies(qint64 durationSeconds) const
{
    return ::CrossfadeApplies(Settings(), durationSeconds, Count());
}

// Runs every 500 ms. It reads the current entry without ever changing the
// playing index, and counts down only while the file really plays: a paused
// file keeps its remaining time.
void ChannelPlayer::PositionTimerTick()
{
    if (entries_.isEmpty())
        return;
    // With no playing index (-1) the tick looks at the first entry.
    const int index = qMax(CurrentIndex(), 0);
    if (index >= Count() || entries_[index].Kind != lkAudioFile || !ChannelIsPlaying(channelNumber_))
        return;
    const qint64 position = qint64(ChannelGetPositionSeconds(channelNumber_)) * MSecsPerSecond;
    // With no known length the track bar keeps its last position.
    if (currentLength_ > 0)
        display_.TrackBarPosition = PlayedPercent(position, currentLength_);
    UpdateTimes(toTimerTick, std::chrono::milliseconds(position));
}

void ChannelPlayer::Seek(int percent)
{
    // The percent is clamped first, so 150 seeks to the end (1.0). A stopped channel is not moved.
    if (ChannelIsPlayingOrPaused(channelNumber_))
        ChannelSetPositionFraction(channelNumber_, qBound(0, percent, 100) / 100.0);
}

void ChannelPlayer::PitchUp()
{
    ShowPitch(qMin(pitchStep_ + 1, HighestPitchStep));
}

void ChannelPlayer::PitchDown()
{
    ShowPitch(qMax(pitchStep_ - 1, LowestPitchStep));
}

void ChannelPlayer::PitchReset()
{
    // The reset step is 1, shown as "1x", not 0.
    ShowPitch(1);
}

void ChannelPlayer::ShowPitch(int step)
{
    pitchStep_ = step;
    display_.PitchText = QString::number(step) + QLatin1Char('x');
    ShowDisplay();
    ChannelSetPitch(channelNumber_, float(step));
}

bool ChannelPlayer::ReadScopeData(int scopeMode, QByteArray& data) const
{
    // Returns false and leaves data untouched when the list is empty or the channel is not
    // playing.
    if (Count() == 0 || !ChannelIsPlaying(channelNumber_))
        return false;
    if (scopeMode == CircleScope || scopeMode == OscilloScope) {
        data.resize(SampleDataBytes);
        return ChannelGetData(channelNumber_, data.data(), SampleDataBytes) >= 0;
    }
    // 512 floats, 2048 bytes. The length argument is the FFT flag, which has the library return
    // that many magnitudes.
    data.resize(FftBins * int(sizeof(float)));
    return ChannelGetData(channelNumber_, data.data(), BassDataFft1024) >= 0;
}
