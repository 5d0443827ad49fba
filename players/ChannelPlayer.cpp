#include "players/ChannelPlayer.h"

#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/ChannelSyncs.h"
#include "core/audio/MixerInputs.h"
#include "core/audio/PeakFiles.h"
#include "core/audio/PlayerSlots.h"
#include "core/uGeneralCommon.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "players/ChannelTransitions.h"
#include "players/FixedVolumeDsp.h"
#include "players/PlayCounter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <climits>
#include <utility>

namespace {

constexpr int PositionTimerMs = 500;
constexpr int StoppedTrackBarPosition = 1;

} // namespace

ChannelPlayer::ChannelPlayer(int channelNumber, QObject* parent)
    : QObject(parent), channelNumber_(channelNumber), microphone_(channelNumber), station_(channelNumber)
{
    TimerSource& timers = *TheProgram().Timers;
    positionTimer_ = timers.CreateTimer();
    lineInTimer_ = timers.CreateTimer();
    urlTimer_ = timers.CreateTimer();
    positionTimer_->SetHandler([this] { PositionTimerTick(); });
    lineInTimer_->SetHandler([this] { LineInTimerFired(); });
    urlTimer_->SetHandler([this] { URLTimerFired(); });
    SetChannelReceiver(channelNumber_, this);
    ClearList();
    positionTimer_->Start(PositionTimerMs);
}

ChannelPlayer::~ChannelPlayer()
{
    if (ChannelReceiver(channelNumber_) == this)
        SetChannelReceiver(channelNumber_, nullptr);
}

bool ChannelPlayer::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(WM_PLAYNEXT)) {
        AdvanceToNext();
        return true;
    }
    if (event->type() == static_cast<QEvent::Type>(WM_RECALCTIMES)) {
        RecalcTimesAndStop();
        return true;
    }
    return QObject::event(event);
}

// ---- Moving on ----------------------------------------------------------------------------

void ChannelPlayer::AdvanceToNext()
{
    EndStreamEntry();
    SetFadeSync(0); // a fade under way has ended (or the list moves on without it)
    const bool chosen = std::exchange(entryChosen_, false);
    if (entries_.isEmpty())
        return;
    if (CurrentIndex() > 0)
        emit ScrollOneLineDown();
    int next = CurrentIndex() + 1;
    if (next >= Count()) {
        if (!WrapForRepeat())
            return;
        next = 0;
    }
    SetItemIndex(next);
    // A pass from the top plays in a new order, unless the entry was chosen: the operator's double click, a
    // program sent at once, a hand-over must play the entry they asked for.
    if (next == 0 && random_ && !chosen)
        ShuffleEntries(true);
    paused_ = false;
    onAir_ = false;
    PlayItem(next);
}

// At the end of the list: true when the list starts again from its top.
bool ChannelPlayer::WrapForRepeat()
{
    if (!repeat_) {
        EndOfList();
        return false;
    }
    if (skippedInARow_ >= Count()) {
        // A whole pass started nothing: going round again would only spin.
        skippedInARow_ = 0;
        StopTheme();
        SetItemIndex(-1);
        display_.PlayPauseDown = false;
        ShowDisplay();
        return false;
    }
    WriteLogLine(LogEvents::ListRepeatedOrShuffled(channelNumber_), QStringLiteral("Repeating themes"));
    times_.RemainingTime = times_.TotalTime;
    RemoveUnkeptEntries();
    if (entries_.isEmpty()) {
        EndOfList();
        return false;
    }
    return true;
}

void ChannelPlayer::EndOfList()
{
    StopTheme();
    ClearList();
    display_.PlayPauseDown = false;
    ShowDisplay();
}

void ChannelPlayer::PlayItem(int index)
{
    if (index < 0 || index >= Count())
        return;
    standing_ = false;
    TTemaData& entry = entries_[index];
    if (Options.RewritePaths && (entry.Kind == lkAudioFile || entry.Kind == lkVideo))
        entry.FileName = RewritePath(entry.FileName, Options.RewriteInPath, Options.RewriteOutPath);
    switch (entry.Kind) {
    case lkAudioFile:
        PlayTheme(index);
        return;
    case lkLineIn:
        PlayLineIn(index);
        return;
    case lkLabel:
        PlayLabel();
        return;
    case lkMusicURL:
        PlayURL(index);
        return;
    default:
        // Videos and dropped playlists do not play: the channel stands on the
        // entry until the operator moves on.
        skippedInARow_ = 0;
        return;
    }
}

void ChannelPlayer::SkipEntry()
{
    ++skippedInARow_;
    PostPlayNext();
}

void ChannelPlayer::PlayTheme(int index)
{
    const TTemaData entry = entries_[index];
    emit ListChanged();
    emit ThemeStarting(index);
    display_.InfoText = entry.Title;
    display_.CountdownText = FormatMSecs(0);
    ShowDisplay();
    if (entry.FileName.isEmpty()) {
        skippedInARow_ = 0;
        return;
    }
    const int slot = channelNumber_;
    SetOnAir(true);
    // Without crossfade one file sounds at a time: whatever is left on either handle ends here.
    if (!Settings().CrossfadeEnabled)
        ChannelStopBoth(slot);
    if (!QFileInfo(entry.FileName).isFile()) {
        WriteLogLine(LogEvents::FileFailed(channelNumber_), QStringLiteral("Opening theme. No such file ")
                                                                + Quoted(entry.FileName)
                                                                + QStringLiteral(". Go to next theme."));
        times_.RemainingTime = qMax<qint64>(times_.RemainingTime - entry.Duration * MSecsPerSecond, 0);
        display_.RemainingText = FormatMSecs(times_.RemainingTime);
        ShowDisplay();
        SkipEntry();
        return;
    }
    currentFile_ = entry.FileName;
    display_.BitRateText = QStringLiteral("Bitrate: %1 kbit/s").arg(entry.BitRate);
    display_.CountdownText = FormatMSecs(entry.Duration * MSecsPerSecond);
    ShowDisplay();
    SpareFadingStream();
    QString errorText;
    if (!ChannelOpenFile(slot, entry.FileName, entry.Title, dspHandle_, currentLength_, errorText)) {
        WriteLogLine(LogEvents::FileFailed(channelNumber_),
                     QStringLiteral("Opening theme. BAD theme? ") + Quoted(entry.FileName));
        SkipEntry();
        return;
    }
    skippedInARow_ = 0;
    SetFileEnding(index);
    // The effects window puts its effects on channel 1's new stream.
    if (channelNumber_ == 1 && TheProgram().ApplyEffects)
        TheProgram().ApplyEffects();
    if (pitchStep_ != 1)
        ChannelSetPitch(slot, float(pitchStep_));
    // Only now, with the sync that moves the channel on in place, does the stream start: one that holds a few
    // samples may end at the sound card's next period.
    ChannelResume(slot);
    ++PlayCounter;
    WriteLogLine(LogEvents::FileStarted(channelNumber_),
                 entry.FileName + QStringLiteral(" (") + QString::number(PlayCounter) + QLatin1Char(')'));
}

// The volume of the new stream and the sync that moves the channel on after it.
void ChannelPlayer::SetFileEnding(int index)
{
    const int slot = channelNumber_;
    const TChannelTimeSettings settings = Settings();
    const bool isLast = index >= Count() - 1;
    const qint64 nextDuration = isLast ? 0 : entries_[index + 1].Duration;
    const TFileEnding ending = DecideFileEnding(settings.CrossfadeEnabled, settings.CrossfadeMin,
                                                entries_[index].Duration, isLast, nextDuration);
    int volume = display_.Volume;
    ApplyFixedVolume(entries_[index].FileName, volume);
    ChannelSetVolume(slot, volume);
    if (ending.Crossfade) {
        // The new stream starts at the channel volume; it does not fade in.
        crossfadeSync_ = ChannelAddCrossfadeSync(slot, int(settings.CrossfadeInterval));
        return;
    }
    if (ending.ReplacesPreviousSyncs) {
        ChannelRemoveSyncBoth(slot, crossfadeSync_);
        ChannelRemoveSyncBoth(slot, endSync_);
    }
    crossfadeSync_ = 0;
    endSync_ = ChannelAddEndSync(slot);
}

void ChannelPlayer::ApplyFixedVolume(const QString& path, int& volume)
{
    if (channelNumber_ < 1 || channelNumber_ > ChannelCount || !Options.FixVolume[channelNumber_])
        return;
    SetVolume(Options.FixDefVolume[channelNumber_]);
    volume = Options.FixDefVolume[channelNumber_];
    const int peak = ReadPeakFile(path);
    if (peak > 0)
        BassChannelSetDSP(GetChannelStream(channelNumber_), FixedVolumeDSP, FixedVolumeUser(peak), 0);
}

void ChannelPlayer::PlayLabel()
{
    SkipEntry();
}

void ChannelPlayer::PlayLineIn(int index)
{
    skippedInARow_ = 0;
    lineInTimer_->Start(int(qBound<qint64>(0, entries_[index].Duration, INT_MAX / MSecsPerSecond) * MSecsPerSecond));
    display_.LineInDown = true;
    ShowDisplay();
    ClearSoundBox();
    LineInOn();
}

void ChannelPlayer::LineInTimerFired()
{
    lineInTimer_->Stop();
    display_.LineInDown = false;
    ShowDisplay();
    LineInOff();
    PostPlayNext();
}

void ChannelPlayer::PlayURL(int index)
{
    skippedInARow_ = 0;
    station_.Stop();
    const TTemaData entry = entries_[index];
    urlTimer_->Start(int(qBound<qint64>(0, entry.Duration, INT_MAX / MSecsPerSecond) * MSecsPerSecond));
    ClearSoundBox();
    const Program& program = TheProgram();
    if (program.ShowStreamStatus)
        program.ShowStreamStatus();
    // A station that cannot be reached would leave the channel silent for the
    // entry's whole length (for ever with length 0): the stream status window
    // reports the failure and the channel goes on with its next entry.
    QString errorText;
    if (!program.PlayURL)
        return;
    SpareFadingStream();
    const QPointer<ChannelPlayer> self(this);
    const bool starting = program.PlayURL(
        channelNumber_, entry.Title, dspHandle_, currentLength_, errorText, [self, url = entry.Title](bool ok) {
            if (!self || !self->urlTimer_->IsActive())
                return;
            if (ok)
                self->station_.Keep(url, self->dspHandle_, [self] { self->StreamSentWholeEnded(); });
            else
                self->URLStartFailed(url);
        });
    if (!starting)
        URLStartFailed(entry.Title);
}

void ChannelPlayer::URLStartFailed(const QString& url)
{
    urlTimer_->Stop();
    WriteLogLine(LogEvents::FileFailed(channelNumber_), QStringLiteral("Opening stream. No answer from ") + Quoted(url)
                                                            + QStringLiteral(". Go to next theme."));
    SkipEntry();
}

void ChannelPlayer::URLTimerFired()
{
    urlTimer_->Stop();
    station_.Stop();
    ShowFadeState();
    ChannelStopBoth(channelNumber_);
    PostPlayNext();
}

// A stream entry's time is running: its station plays, is starting, or is lost and being reopened.
bool ChannelPlayer::StreamEntryRuns() const
{
    return urlTimer_->IsActive() && HasCurrentEntry() && entries_[CurrentIndex()].Kind == lkMusicURL;
}

// A live stream's slide stops while the stream waits for data or after it has ended, so a stream entry's fade ends on
// the channel's clock. With nothing of the station sounding (lost, still starting, waiting for data) there is
// nothing to fade, and the next entry starts at once.
void ChannelPlayer::FadeOutStreamEntry()
{
    if (station_.Lost() || !ChannelIsPlaying(channelNumber_)) {
        EndEntryNow();
        return;
    }
    station_.FadeOut(FadeIntervalMs(Settings().FadeInterval), [this] { PostPlayNext(); });
    ShowFadeState();
    // A live stream has no length to count the rest of from: what remains is the entries after it.
    UpdateTimes(toRecalcFromEndOfCurrent);
}

// The list leaves a stream entry whose station still plays, at no volume after its fade: the station stops with
// it, and the entry's time with it, or the end of that time would stop the next entry and move the list on again.
void ChannelPlayer::EndStreamEntry()
{
    if (!urlTimer_->IsActive())
        return;
    urlTimer_->Stop();
    station_.Stop();
    ShowFadeState();
    ChannelHalt(channelNumber_);
}

// A stream its server sent whole has played to its end before the entry's time was up: the entry is over as a file's
// is at its end, and the list moves on at once instead of standing silent on it for the rest of its time.
void ChannelPlayer::StreamSentWholeEnded()
{
    EndStreamEntry();
    // The entry has no time left: what remains is the entries after it.
    UpdateTimes(toRecalcFromEndOfCurrent);
    PostPlayNext();
}

// The new entry's handle holds the stream of the entry two before it. When the entry between them was passed over
// (a file gone from the disk or not decodable), that is the file still fading out of its crossfade, and opening the
// new stream there would cut the fade off: the handles change places, as when the playing entry moves in the list.
void ChannelPlayer::SpareFadingStream()
{
    if (!IsValidSlot(channelNumber_))
        return;
    TChannel& slot = Channels[channelNumber_];
    const bool onA = PlaysOnStreamA(slot.ItemIndex);
    const StreamHandle own = onA ? slot.StreamA : slot.StreamB;
    const StreamHandle other = onA ? slot.StreamB : slot.StreamA;
    if (BassChannelIsActive(own) == BassActivePlaying && BassChannelIsActive(other) != BassActivePlaying)
        std::swap(slot.StreamA, slot.StreamB);
}

// ---- Stop, pause, resume, line input ------------------------------------------------------

void ChannelPlayer::StopTheme()
{
    if (entries_.isEmpty())
        return;
    if (CurrentIndex() < 0)
        SetItemIndex(0);
    WriteLogLine(LogEvents::ChannelStopped(channelNumber_), MessageText(QStringLiteral("stopping")));
    if (HasCurrentEntry()) {
        const quint32 kind = entries_[CurrentIndex()].Kind;
        if ((kind == lkAudioFile || kind == lkMusicURL) && ChannelIsPlayingOrPaused(channelNumber_))
            ChannelHalt(channelNumber_);
    }
    StopInputsAndTimers();
    SetFadeSync(0);
    // What was paused has been halted: nothing is left to resume, and play must start the entry anew.
    paused_ = false;
    SetOnAir(false);
    ClearSoundBox();
    display_.TrackBarPosition = StoppedTrackBarPosition;
    ShowDisplay();
}

// Whatever else the current entry keeps running ends with a stop too: the
// timers of line-in and stream entries would otherwise move the channel on
// later, and the line input would stay open on air.
void ChannelPlayer::StopInputsAndTimers()
{
    lineInTimer_->Stop();
    urlTimer_->Stop();
    station_.Stop();
    ShowFadeState();
    display_.LineInDown = false;
    if (!lineInputOn_)
        return;
    SwitchLineInput(false);
    paused_ = false;
    positionTimer_->Start(PositionTimerMs);
}

void ChannelPlayer::PauseTheme()
{
    if (!HasCurrentEntry())
        return;
    WriteLogLine(LogEvents::ChannelPaused(channelNumber_), MessageText(QStringLiteral("pausing")));
    if (entries_[CurrentIndex()].Kind == lkAudioFile)
        ChannelPause(channelNumber_);
}

void ChannelPlayer::ResumeTheme()
{
    if (!HasCurrentEntry())
        return;
    WriteLogLine(LogEvents::ChannelResumed(channelNumber_), MessageText(QStringLiteral("resuming")));
    if (entries_[CurrentIndex()].Kind == lkAudioFile)
        ChannelResume(channelNumber_);
}

void ChannelPlayer::LineInOn()
{
    paused_ = true;
    onAir_ = false;
    PauseTheme();
    positionTimer_->Stop();
    ChannelPauseBoth(channelNumber_);
    SwitchLineInput(true);
}

void ChannelPlayer::LineInOff()
{
    paused_ = false;
    onAir_ = true;
    positionTimer_->Start(PositionTimerMs);
    ChannelResumeBoth(channelNumber_);
    SwitchLineInput(false);
}

void ChannelPlayer::SwitchLineInput(bool on)
{
    lineInputOn_ = on;
    SourceLineMixer* mixer = TheProgram().LineMixer;
    if (!mixer)
        return;
    int mixerIndex = 0;
    int destination = 0;
    int line = 0;
    SetMixerSourceLine(*mixer, SourceLineInput, Channels[channelNumber_].DeviceName, mixerIndex, destination, line, on);
}

void ChannelPlayer::SetFadeSync(SyncHandle sync)
{
    fadeSync_ = sync;
    ShowFadeState();
}

void ChannelPlayer::ShowFadeState()
{
    if (display_.FadeOutDown == FadingOut())
        return;
    display_.FadeOutDown = FadingOut();
    ShowDisplay();
}

void ChannelPlayer::SetOnAir(bool on)
{
    onAir_ = on;
    display_.OnAirLamp = on;
    ShowDisplay();
}

void ChannelPlayer::ClearSoundBox()
{
    emit SoundBoxCleared();
}

// ---- Small helpers ------------------------------------------------------------------------

void ChannelPlayer::PostPlayNext()
{
    PostWindowMessage(this, WM_PLAYNEXT);
}

void ChannelPlayer::DropPendingPlayNext()
{
    QCoreApplication::removePostedEvents(this, static_cast<QEvent::Type>(WM_PLAYNEXT));
}

int ChannelPlayer::CurrentIndex() const
{
    return IsValidSlot(channelNumber_) ? int(Channels[channelNumber_].ItemIndex) : -1;
}

int ChannelPlayer::NextInLine() const
{
    const int current = CurrentIndex();
    if (current < 0)
        return 0;
    return standing_ ? current : current + 1;
}

bool ChannelPlayer::HasCurrentEntry() const
{
    const int index = CurrentIndex();
    return index >= 0 && index < Count();
}

bool ChannelPlayer::EntryLeftTheStream() const
{
    if (!HasCurrentEntry())
        return false;
    const quint32 kind = entries_[CurrentIndex()].Kind;
    return kind != lkAudioFile && kind != lkMusicURL;
}

void ChannelPlayer::SetItemIndex(int index)
{
    if (!IsValidSlot(channelNumber_))
        return;
    Channels[channelNumber_].ItemIndex = index;
    emit ListChanged();
}

// The playing entry moved in the list. Its stream stays the slot's current
// one: when the index changes between odd and even, the slot's two handles
// change places with it.
void ChannelPlayer::MoveItemIndex(int index)
{
    if (!IsValidSlot(channelNumber_))
        return;
    TChannel& channel = Channels[channelNumber_];
    if (PlaysOnStreamA(channel.ItemIndex) != PlaysOnStreamA(index))
        std::swap(channel.StreamA, channel.StreamB);
    SetItemIndex(index);
}

QString ChannelPlayer::MessageText(const QString& id) const
{
    return messages_ ? messages_(id) : id;
}

void ChannelPlayer::ShowDisplay()
{
    if (batchDepth_ > 0) {
        displayPending_ = true;
        return;
    }
    emit DisplayChanged();
}

TChannelTimeSettings ChannelPlayer::Settings() const
{
    return ChannelTimeSettings(channelNumber_);
}
