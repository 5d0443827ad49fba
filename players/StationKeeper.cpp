#include "players/StationKeeper.h"

#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/ProgramTimers.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/WinampDSP.h"
#include "core/audio/uxBass.h"
#include "core/uGeneralCommon.h"
#include "players/StreamStatus.h"

#include <QPointer>
#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

namespace {

// The length in bytes the station's answer announces for its stream; 0 when it announces none, as live stations do.
quint64 AnnouncedLength(const QStringList& answerLines)
{
    static const QString key = QStringLiteral("content-length:");
    for (const QString& line : answerLines)
        if (line.startsWith(key, Qt::CaseInsensitive))
            return line.mid(key.size()).trimmed().toULongLong();
    return 0;
}

// The keepers that exist, for the end syncs of their streams: the sound engine's dispatcher thread posts a stream's
// end only to a keeper that still exists, and a keeper's destructor waits for a post under way.
std::mutex& KeepersLock()
{
    static std::mutex lock;
    return lock;
}

std::set<const StationKeeper*>& Keepers()
{
    static std::set<const StationKeeper*> keepers;
    return keepers;
}

} // namespace

StationKeeper::StationKeeper(int channelNumber, QObject* parent) : QObject(parent), channelNumber_(channelNumber)
{
    TimerSource& timers = *TheProgram().Timers;
    watchTimer_ = timers.CreateTimer();
    reopenTimer_ = timers.CreateTimer();
    fadeTimer_ = timers.CreateTimer();
    watchTimer_->SetHandler([this] { Watch(); });
    reopenTimer_->SetHandler([this] { TryReopen(); });
    fadeTimer_->SetHandler([this] { Faded(); });
    std::lock_guard lock(KeepersLock());
    Keepers().insert(this);
}

StationKeeper::~StationKeeper()
{
    HoldWinampDSPOnAir(dspHandle_, false);
    std::lock_guard lock(KeepersLock());
    Keepers().erase(this);
}

void StationKeeper::Keep(const QString& url, int dspHandle, std::function<void()> sentWhole)
{
    Stop();
    url_ = url;
    dspHandle_ = dspHandle;
    // The entry stays on air for the channel's streaming plug-in while its station is reopened, so the relay's
    // listeners go on seeing its title.
    HoldWinampDSPOnAir(dspHandle_, true);
    sentWhole_ = std::move(sentWhole);
    WatchStream();
}

// Watches the stream the slot plays now: the entry's first, or one that answered a reopening.
void StationKeeper::WatchStream()
{
    const StreamHandle stream = GetChannelStream(channelNumber_);
    announcedBytes_ = AnnouncedLength(BassChannelGetTags(stream, BassTagsIcy));
    // A stream that may be sent whole ends its entry the moment its sound ends, not at the watch's next look (which
    // still sees it should it have ended before the sync was set).
    if (announcedBytes_ > 0)
        BassChannelSetSync(stream, BassSyncEnd | BassSyncOnce, 0, EndSync, this);
    stalledMs_ = 0;
    watchTimer_->Start(WatchIntervalMs);
}

// Thread: the sound engine's dispatcher. Only posts the end to the main thread.
void StationKeeper::EndSync(SyncHandle, StreamHandle stream, std::uintptr_t, void* user)
{
    auto* keeper = static_cast<StationKeeper*>(user);
    std::lock_guard lock(KeepersLock());
    // A post to a keeper destroyed before it is handled is dropped with the keeper.
    if (Keepers().count(keeper) > 0)
        QMetaObject::invokeMethod(
            keeper, [keeper, stream] { keeper->StreamEnded(stream); }, Qt::QueuedConnection);
}

void StationKeeper::StreamEnded(StreamHandle stream)
{
    // Only the stream still watched counts: the keeper may have stopped, or moved on to a reopened stream.
    if (watchTimer_->IsActive() && stream == GetChannelStream(channelNumber_) && SentWhole(stream))
        EndedAsAFile();
}

// A stream its server ended after exactly the bytes it announced was sent whole: not a live station.
bool StationKeeper::SentWhole(StreamHandle stream) const
{
    return announcedBytes_ > 0 && BassStreamGetFilePosition(stream, BassFilePosDownload) == announcedBytes_;
}

// The stream has played to its end as a file does; playing it again would only repeat it.
void StationKeeper::EndedAsAFile()
{
    watchTimer_->Stop();
    if (const std::function<void()> sentWhole = std::exchange(sentWhole_, nullptr))
        sentWhole();
}

void StationKeeper::FadeOut(int fadeMs, std::function<void()> faded)
{
    Stop();
    faded_ = std::move(faded);
    ChannelSlideVolume(channelNumber_, 0, fadeMs);
    // A timer of 0 ms would never fire.
    fadeTimer_->Start(std::max(fadeMs, 1));
}

void StationKeeper::Stop()
{
    // The window would go on saying the station is being reopened.
    if (lost_)
        ReportStationGivenUp();
    HoldWinampDSPOnAir(dspHandle_, false);
    watchTimer_->Stop();
    reopenTimer_->Stop();
    fadeTimer_->Stop();
    faded_ = nullptr;
    sentWhole_ = nullptr;
    lost_ = false;
    stalledMs_ = 0;
    ++attempt_;
}

bool StationKeeper::FadingOut() const
{
    return fadeTimer_->IsActive();
}

void StationKeeper::Watch()
{
    const StreamHandle stream = GetChannelStream(channelNumber_);
    const std::uint32_t state = BassChannelIsActive(stream);
    if (state == BassActiveStalled) {
        // A stream waits for data now and then; one that has waited a whole reopen interval has lost its station
        // as surely as one that ended, only the connection has not said so.
        stalledMs_ += WatchIntervalMs;
        if (stalledMs_ < ReopenIntervalMs)
            return;
    } else if (state != BassActiveStopped) {
        stalledMs_ = 0;
        return;
    } else if (SentWhole(stream)) {
        // A live station may announce a length and send on past it: when it drops, it is lost as any other.
        EndedAsAFile();
        return;
    }
    StationLost();
}

void StationKeeper::StationLost()
{
    watchTimer_->Stop();
    lost_ = true;
    tries_ = 0;
    if (!BassChannelGetAttribute(GetChannelStream(channelNumber_), BassAttribVol, volume_))
        volume_ = 1.0f;
    WriteLogLine(
        LogEvents::StreamLost(channelNumber_),
        QStringLiteral("Stream lost: %1. Reopening it every %2 s.").arg(Quoted(url_)).arg(ReopenIntervalMs / 1000));
    const Program& program = TheProgram();
    if (program.ShowStreamStatus)
        program.ShowStreamStatus();
    ReportStationReopening(1);
    TryReopen();
}

void StationKeeper::TryReopen()
{
    reopenTimer_->Stop();
    ++tries_;
    const quint64 attempt = ++attempt_;
    const Program& program = TheProgram();
    int lengthSeconds = 0;
    QString errorText;
    const QPointer<StationKeeper> self(this);
    // The start takes the slot's handle of the entry, freeing the lost stream on it.
    const bool starting =
        program.PlayURL
        && program.PlayURL(channelNumber_, url_, dspHandle_, lengthSeconds, errorText, [self, attempt](bool ok) {
               if (self)
                   self->Answered(ok, attempt);
           });
    if (!starting)
        Answered(false, attempt);
}

void StationKeeper::Answered(bool ok, quint64 attempt)
{
    if (attempt != attempt_ || !lost_)
        return;
    if (ok) {
        lost_ = false;
        BassChannelSetAttribute(GetChannelStream(channelNumber_), BassAttribVol, volume_);
        WriteLogLine(LogEvents::StreamBack(channelNumber_),
                     QStringLiteral("Stream back: %1 (try %2).").arg(Quoted(url_)).arg(tries_));
        WatchStream();
        return;
    }
    WriteLogLine(LogEvents::StreamReopenFailed(channelNumber_),
                 QStringLiteral("Reopening stream %1: no answer (try %2).").arg(Quoted(url_)).arg(tries_));
    ReportStationReopening(tries_ + 1);
    reopenTimer_->Start(ReopenIntervalMs);
}

void StationKeeper::Faded()
{
    fadeTimer_->Stop();
    if (const std::function<void()> faded = std::exchange(faded_, nullptr))
        faded();
}
