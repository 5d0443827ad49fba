/*
 * The clock window's work behind its display. Start syncs the PC clock when the settings ask for
 * it, reads the hour-signal samples and starts the timer, and each Tick restarts that timer for
 * the next whole second. Tick emits the display text, then plays the beep or has the hour spoken
 * when due. A spoken hour is either a sound file put into channel 1's list or text handed to the
 * speech synthesizer, whose Spoken answer plays only if it answers the latest request. TimeSync's
 * Done signal reaches ClockSynced, which logs the result and shows it for button syncs.
 */
#include "shell/StationClock.h"

#include "core/LogCategories.h"
#include "core/LogEvents.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramTimers.h"
#include "core/WallClock.h"
#include "core/uOptions.h"
#include "players/ChannelPlayer.h"
#include "shell/HourSignals.h"

#include <QFileInfo>

namespace {

const QString ClockSetText = QStringLiteral("ok: pc datetime changed");
const QString ClockNotSetText = QStringLiteral("error: setting pc datetime");
const QString BeyondBoundText = QStringLiteral(
    "The time server's time is %1 seconds (about %2 days) away from the PC clock, more than the %3 "
    "seconds the settings allow ([sntp] maxoffset). The PC clock was not changed.");
// Whether the operator asked (the result is shown) or the start-up did (logged only).
constexpr int SyncAtStartup = 0;
constexpr int SyncOnButton = 1;

} // namespace

StationClock::StationClock(QObject* parent) : QObject(parent), beepSound_(std::make_shared<SoundSamples>())
{
    connect(&speech_, &SpeechSynthesizer::Spoken, this, [this](int request, std::shared_ptr<const SoundSamples> sound) {
        // Each Speak call gives a new request number to speechRequest_, so an answer to an older
        // request is dropped here.
        if (request != speechRequest_)
            return;
        if (sound->stereo.empty())
            return; // an empty text is silent
        voicePlayer_.Play(sound);
        emit HourSpoken(spokenHour_, sound);
    });
    connect(&timeSync_, &TimeSync::Done, this, &StationClock::ClockSynced);
}

StationClock::~StationClock() = default;

void StationClock::Start()
{
    // A second call would create another timer and run a second tick chain, so only the first call
    // acts.
    if (timer_)
        return;
    if (Options.SetPCDatetimeAtStartup)
        SyncClockAtStartup();
    beepLoaded_ = QFileInfo(Options.BeepWaveFile).isFile();
    if (beepLoaded_ && !DecodeSoundFile(Options.BeepWaveFile, MaxSignalSeconds, *beepSound_))
        qCWarning(LogClock) << "the hour signal" << Options.BeepWaveFile << "is no sound; the signals stay silent";
    timer_ = TheProgram().Timers->CreateTimer();
    timer_->SetHandler([this] { Tick(); });
    timer_->Start(MsToNextWholeSecond(*TheProgram().Clock));
}

void StationClock::Tick()
{
    // Each tick waits for the next whole second, so no second is passed over.
    if (timer_)
        timer_->Start(MsToNextWholeSecond(*TheProgram().Clock));
    const QDateTime now = TheProgram().Clock->Now();
    emit DisplayChanged(ClockDisplayText(now));
    if (!Options.BeepActive || !beepLoaded_)
        return;
    const QTime time = now.time();
    if (IsHourSignalDue(time.minute(), time.second(), Options.BeepMinutes, Options.BeepNumber))
        beepPlayer_.Play(beepSound_);
    if (IsSpokenHourDue(time.minute(), time.second()) && Options.VoiceReadHourOClock)
        SpeakHour(time.hour());
}

void StationClock::SpeakHour(int hour)
{
    // hour comes from QTime::hour, so it runs 0 to 23.
    const QString entry = Options.VoiceHours[hour];
    if (IsVoiceSoundFile(entry)) {
        PlayHourFile(entry);
        return;
    }
    spokenHour_ = hour;
    speechRequest_ = speech_.Speak(entry);
}

// The file goes in where the next entry goes (right after the entry now
// playing, at the top when nothing plays) and starts at once. A file that
// cannot go in leaves the channel as it is: nothing else is cut short for it.
void StationClock::PlayHourFile(const QString& path)
{
    ChannelPlayer* channel = TheProgram().Channel(SoundSlot);
    if (!channel)
        return;
    // The entry goes in at NextInLine, and PlayItemNow below starts that same index.
    const int index = channel->NextInLine();
    const int before = channel->Count();
    if (QFileInfo(path).isFile())
        channel->InsertItem(index, path, false);
    // A missing file is never inserted, and a failed insert leaves the count unchanged, so this
    // one test covers both cases and both are logged.
    if (channel->Count() == before) {
        WriteLogLine(LogEvents::FileFailed(SoundSlot), QStringLiteral("Hourly file not found: ") + path);
        return;
    }
    channel->PlayItemNow(index);
}

void StationClock::SetHourSignalsActive(bool on)
{
    Options.BeepActive = on;
}

bool StationClock::SetHourSignalPeriod(int minutes)
{
    const bool valid = IsHourSignalPeriod(minutes);
    // For example, 45 is no valid period: the option becomes 60 and false is returned.
    Options.BeepMinutes = valid ? minutes : 60;
    return valid;
}

void StationClock::SyncClockAtStartup()
{
    SyncClock(SyncAtStartup);
}

void StationClock::SyncClockNow()
{
    SyncClock(SyncOnButton);
}

void StationClock::SyncClock(int tag)
{
    // A negative maxoffset in the settings is passed on as 0.
    timeSync_.Start(tag, Options.SntpServer, Options.SntpPort, Options.SntpTimeout, qMax(Options.SntpMaxOffset, 0),
                    TheProgram().ShiftSystemClock);
}

void StationClock::ClockSynced(int tag, const TimeSyncResult& result)
{
    if (!result.changed)
        qCWarning(LogClock) << "the PC clock was not set from" << Options.SntpServer << ":" << result.reason;
    QString text = MessageText(result.changed ? ClockSetText : ClockNotSetText);
    if (result.beyondBound) {
        constexpr qint64 MicrosecondsPerSecond = 1000000;
        constexpr qint64 SecondsPerDay = 86400;
        // For example, an offset of -172800000000 microseconds gives -172800 seconds, shown as
        // "-172800" by %+lld, and -2 days.
        const qint64 seconds = qRound64(double(result.offsetMicroseconds) / MicrosecondsPerSecond);
        text += QLatin1Char('\n')
                + MessageText(BeyondBoundText)
                      .arg(QString::asprintf("%+lld", seconds), QString::number(seconds / SecondsPerDay),
                           QString::number(Options.SntpMaxOffset));
    }
    // Newlines become spaces so the log entry stays on one line; ClockSet is given true when the
    // clock was not changed.
    WriteLogLine(LogEvents::ClockSet(!result.changed), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // A start-up sync is only logged; only the operator's button shows the box.
    if (tag == SyncOnButton)
        ShowMessageBox({result.changed ? MessageBoxKind::Information : MessageBoxKind::Error, QString(), text, MbOk,
                        MbOk, dialogParent_});
}

QString StationClock::MessageText(const QString& key) const
{
    // Without a translator set, the key itself is the text shown.
    return messageText_ ? messageText_(key) : key;
}
