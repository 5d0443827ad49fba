#pragma once

#include "core/audio/SoundSamples.h"
#include "core/audio/SpeechSynthesis.h"
#include "shell/TimeSync.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ProgramTimer;
class QWidget;

// What the clock window runs behind its display: the one-second tick on the
// wall clock, the hour signal played a few seconds before each full hour,
// half hour or quarter hour, the spoken hour after each full hour, and the
// setting of the PC clock from the time server. The tick starts with the
// window's first show. The sounds play on channel 1's output device as
// sounds of their own; an hourly entry that names a file goes into channel
// 1's list instead and plays at once. Main thread only.
class StationClock : public QObject {
    Q_OBJECT
public:
    // The player whose device the hour signal and the spoken hour sound on.
    static constexpr int SoundSlot = 1;
    // How much of the hour-signal file is kept in memory.
    static constexpr double MaxSignalSeconds = 60.0;

    explicit StationClock(QObject* parent = nullptr);
    ~StationClock() override;

    // The language's text for a message key (the clock window's language).
    void SetMessageText(std::function<QString(const QString&)> messageText) { messageText_ = std::move(messageText); }
    // The window the time sync's answer stands over.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // The set-up of the first show: the time sync at start-up when the
    // settings ask for it, the hour-signal sound loaded, the tick started.
    void Start();
    bool IsStarted() const { return timer_ != nullptr; }
    // The hour-signal file was there at the start (the signals and the
    // spoken hour sound only then).
    bool BeepLoaded() const { return beepLoaded_; }
    const SoundSamples& BeepSound() const { return *beepSound_; }

    // One tick: the display, then the hour signal and the spoken hour when due.
    void Tick();

    void SetHourSignalsActive(bool on);
    // A period other than 15, 30 or 60 becomes 60 (false then).
    bool SetHourSignalPeriod(int minutes);

    // The PC clock from the time server: at start-up the result is logged,
    // on the operator's button it is also shown.
    void SyncClockAtStartup();
    void SyncClockNow();

signals:
    void DisplayChanged(const QString& text);
    // A spoken hour's samples went to the sound device (for the display of
    // nothing; tests and diagnostics follow it).
    void HourSpoken(int hour, std::shared_ptr<const SoundSamples> sound);

private:
    void SpeakHour(int hour);
    void PlayHourFile(const QString& path);
    void SyncClock(int tag);
    void ClockSynced(int tag, const TimeSyncResult& result);
    QString MessageText(const QString& key) const;

    std::unique_ptr<ProgramTimer> timer_;
    bool beepLoaded_ = false;
    std::shared_ptr<SoundSamples> beepSound_;
    SlotSoundPlayer beepPlayer_{SoundSlot};
    SlotSoundPlayer voicePlayer_{SoundSlot};
    SpeechSynthesizer speech_;
    int speechRequest_ = 0;
    int spokenHour_ = -1;
    TimeSync timeSync_;
    std::function<QString(const QString&)> messageText_;
    QWidget* dialogParent_ = nullptr;
};
