#include "players/PFLPlayer.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramTimers.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/WinampDSP.h"
#include "core/media/PlaylistItems.h"
#include "core/uOptions.h"
#include "players/StreamStatus.h"

#include <QFileInfo>
#include <QPointer>
#include <cmath>

namespace {
constexpr int SongTimerMs = 500;
constexpr int LastBarPosition = 100;
} // namespace

QString FileNamePart(const QString& path)
{
    const qsizetype cut = std::max(
        {path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(cut + 1);
}

QString ShownItemName(const QString& item)
{
    const QString part = FileNamePart(item);
    return part.isEmpty() ? item : part;
}

PFLPlayer::PFLPlayer(TimerSource* timers, QObject* parent) : QObject(parent)
{
    if (!timers)
        timers = TheProgram().Timers ? TheProgram().Timers : &QtTimerSource::Shared();
    songTimer_ = timers->CreateTimer();
    songTimer_->SetHandler([this] { SongTimer(); });
    songTimer_->Start(SongTimerMs);
}

PFLPlayer::~PFLPlayer() = default;

void PFLPlayer::Play(const QString& fileName, quint32 kind)
{
    StopPlayer();
    if (kind != lkMusicURL && !QFileInfo(fileName).isFile())
        return;
    SetStatusText(ShownItemName(fileName));
    emit ShowRequested();
    lastKind_ = kind;
    if (kind == lkAudioFile)
        PlayFile(fileName);
    else if (kind == lkMusicURL)
        PlayURL(fileName);
}

void PFLPlayer::InitOutputDevice(QWidget* window)
{
    const Program& program = TheProgram();
    if (!program.OpenOutputDevice || !program.OpenOutputDevice(Slot, window))
        return;
    pluginHandle_ = Options.Shoutcast[Slot] ? LoadWinampDSP(window, StreamingPluginFile) : -1;
    if (pluginHandle_ >= 0)
        StartWinampDSP(pluginHandle_);
}

void PFLPlayer::StopPlayer()
{
    if (ChannelIsPlayingOrPaused(Slot))
        ChannelHalt(Slot);
    SetStatusText(QString());
    SetTrackBar(FirstBarPosition);
}

void PFLPlayer::Reload()
{
    Play(lastItem_, lastKind_);
}

void PFLPlayer::PlayFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    lastItem_ = fileName;
    ChannelHalt(Slot);
    QString errorText;
    if (!ChannelOpenFile(Slot, fileName, FileNamePart(fileName), pluginHandle_, length_, errorText)) {
        ShowMessage(QStringLiteral("Error opening theme. BAD theme? \"") + fileName + QLatin1Char('"'));
        return;
    }
    // The end sync goes in before the start: a file cut short after its header may end at the sound card's
    // next period, and the player would then show it as playing for good.
    ChannelAddSync(Slot, BassSyncEnd | BassSyncOnce, EndSync, 0, this);
    ChannelSetVolume(Slot, volume_);
    ChannelResume(Slot);
}

void PFLPlayer::PlayURL(const QString& url)
{
    if (url.isEmpty())
        return;
    lastItem_ = url;
    ChannelHalt(Slot);
    emit StreamStatusRequested();
    QString errorText;
    // The stream starts after it has connected and buffered: its volume is set then.
    PlayURLWithStatus(Slot, url, pluginHandle_, length_, errorText,
                      [self = QPointer<PFLPlayer>(this)](bool ok, int length, const QString&) {
                          if (!self || !ok)
                              return;
                          self->length_ = length;
                          ChannelSetVolume(Slot, self->volume_);
                      });
}

// Thread: the library's dispatcher thread. The stop touches what the window shows, so it is done on the main thread,
// and only while the stream that ended is still the one the slot plays.
void PFLPlayer::EndSync(SyncHandle, StreamHandle stream, std::uintptr_t, void* user)
{
    auto* player = static_cast<PFLPlayer*>(user);
    QMetaObject::invokeMethod(
        player,
        [player, stream] {
            if (GetChannelStream(Slot) == stream)
                player->StopPlayer();
        },
        Qt::QueuedConnection);
}

void PFLPlayer::SetVolume(int percent)
{
    volume_ = percent;
    ChannelSetVolume(Slot, percent);
}

void PFLPlayer::TrackBarMoved(int position)
{
    trackBar_ = position;
    if (!seekFromTimer_ && ChannelIsPlayingOrPaused(Slot))
        ChannelSetPositionFraction(Slot, position / 100.0);
    seekFromTimer_ = false;
}

void PFLPlayer::SongTimer()
{
    if (!ChannelIsPlayingOrPaused(Slot) || length_ <= 0)
        return;
    const int position =
        static_cast<int>(std::trunc(ChannelGetPositionSeconds(Slot) * 1000.0 / (static_cast<double>(length_) * 10.0)));
    seekFromTimer_ = true;
    SetTrackBar(position);
}

void PFLPlayer::SetStatusText(const QString& text)
{
    emit StatusTextChanged(text);
}

// The bar's change handler runs only when its value really changes (as the track bar's did); the timer's flag
// must not outlive a move that changed nothing.
void PFLPlayer::SetTrackBar(int position)
{
    const int shown = std::clamp(position, FirstBarPosition, LastBarPosition);
    if (shown == trackBar_) {
        seekFromTimer_ = false;
        return;
    }
    trackBar_ = shown;
    emit TrackBarChanged(shown);
    TrackBarMoved(shown);
}
