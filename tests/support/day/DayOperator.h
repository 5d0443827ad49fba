#pragma once

#include "tests/support/day/DayReport.h"

#include <QRandomGenerator>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class ChannelPlayer;

namespace day {

class DayFixtures;
class DayLibrary;
class PlayLedger;

// What the operator means a channel to do; silence is allowed only where it is not on air.
enum class Intent {
    Idle,
    OnAir,
    Paused
};

// The person at the desk, acting at random moments of a seed's own: adding,
// inserting, deleting and moving entries, playing one now, stop, pause, fade
// out, repeat and shuffle on and off, the volume, the microphone, jingles
// spread through a list, the auto-programming, the emergency key, combinations;
// and keeping the day going, as an operator does: lists topped up before
// they run dry, an idle channel started again after a while.
//
// Every choice that passes an entry over, takes it out or asks for it again is
// told to the ledger; every action that cuts the entry on air short is told to
// whoever follows the transitions.
class DayOperator {
public:
    struct Links {
        std::array<ChannelPlayer*, 4> channels{};
        DayFixtures* fixtures = nullptr;
        DayLibrary* library = nullptr;
        PlayLedger* ledger = nullptr;
        DayFailures* failures = nullptr;
        QString streamUrl;
        // The channel whose line input line-in events use (the cards' line inputs are one in the test device).
        int lineInChannel = 2;
        // The entry on air was cut short (fadeMs > 0: faded out over that time).
        std::function<void(int channel, int fadeMs)> onCut;
        // The channels' fade intervals in seconds.
        std::function<int(int channel)> fadeSeconds;
        // Told what the operator does, when set.
        std::function<void(const QString&)> trace;
    };

    DayOperator(quint32 seed, Links links);

    // Does what falls due by the simulated time; the channels it touched, as bits (1 << channel).
    unsigned ActIfDue(qint64 nowMs);
    // After the main thread's work: an entry asked for at once is the one on the air.
    void CheckAfterRound();

    Intent IntentOf(int channel) const { return intents_[size_t(channel)]; }
    void SetIntent(int channel, Intent intent);
    int Actions() const { return actions_; }

private:
    using Action = void (DayOperator::*)(int channel);
    struct WeightedAction {
        int weight;
        Action action;
        const char* name;
    };
    // An action that falls due at a moment of its own.
    struct Late {
        qint64 atMs = 0;
        const WeightedAction* action = nullptr;
    };
    void Act(int channel);
    void Keep(int channel);
    void IntentAfterPlay(int channel);

    QString NewSong();
    void AddSongs(int channel);
    void InsertSong(int channel);
    void AddLabel(int channel);
    void AddLineIn(int channel);
    void AddStream(int channel);
    void AddSongThatGoes(int channel);
    void DeleteSome(int channel);
    void DeleteAll(int channel);
    void MoveSome(int channel);
    void PlayNow(int channel);
    void Stop(int channel);
    void StopAll(int channel);
    void PlayPause(int channel);
    void FadeOut(int channel);
    void FadeOutNearTheEnd(int channel);
    void SomethingNearTheEnd(int channel);
    void ActNearTheEnd(int channel, const WeightedAction* action, qint64 windowMs);
    void ToggleRepeat(int channel);
    void ToggleRandom(int channel);
    void Volume(int channel);
    void Microphone(int channel);
    void JinglesEverySongs(int channel);
    void JinglesEverySeconds(int channel);
    void AutoProgram(int channel);
    void EmergencyKey(int channel);
    void SendCombination(int channel);

    void Trace(int channel, const QString& what) const;
    int Below(int limit) { return limit <= 0 ? 0 : int(random_.bounded(limit)); }
    QList<int> SomeIndexes(int channel, int most);

    QRandomGenerator random_;
    Links links_;
    std::array<Intent, 4> intents_{};
    std::array<qint64, 4> intentSinceMs_{};
    std::array<bool, 4> micOn_{};
    // Entries asked for at once in this round, by channel: what must be on the air after it.
    std::vector<std::pair<int, QString>> askedFor_;
    std::array<Late, 4> late_{}; // an action near the end of the entry on the air, by channel
    qint64 nextActionMs_ = 0;
    qint64 nextKeepMs_ = 0;
    qint64 nowMs_ = 0;
    int actions_ = 0;
    quint64 names_ = 0;
};

} // namespace day
