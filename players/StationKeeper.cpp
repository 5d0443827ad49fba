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
}

StationKeeper::~StationKeeper()
{
    HoldWinampDSPOnAir(dspHandle_, false);
}

void StationKeeper::Keep(const QString& url, int dspHandle)
{
    Stop();
    url_ = url;
    dspHandle_ = dspHandle;
    // The entry stays on air for the channel's streaming plug-in while its station is reopened, so the relay's
    // listeners go on seeing its title.
    HoldWinampDSPOnAir(dspHandle_, true);
    announcedBytes_ = AnnouncedLength(BassChannelGetTags(GetChannelStream(channelNumber_), BassTagsIcy));
    watchTimer_->Start(WatchIntervalMs);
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
    } else if (announcedBytes_ > 0 && BassStreamGetFilePosition(stream, BassFilePosDownload) == announcedBytes_) {
        // Not a live station: a stream its server ended after exactly the bytes it announced was sent whole and has
        // ended as a file ends; playing it again would only repeat it. The rest of the entry's time passes in
        // silence. A live station may announce a length and send on past it: when it drops, it is lost as any other.
        watchTimer_->Stop();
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
        stalledMs_ = 0;
        watchTimer_->Start(WatchIntervalMs);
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
