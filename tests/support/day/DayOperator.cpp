#include "tests/support/day/DayOperator.h"

#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/media/PlaylistItems.h"
#include "library/FolderLibrary.h"
#include "players/ChannelPlayer.h"
#include "tests/support/day/DayFixtures.h"
#include "tests/support/day/DayLibrary.h"
#include "tests/support/day/PlayLedger.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace day {

namespace {

constexpr qint64 MeanActionGapMs = 20000;
constexpr qint64 KeepEveryMs = 15000;
constexpr qint64 RestartIdleAfterMs = 30000;
constexpr qint64 ResumePausedAfterMs = 40000;
constexpr int EntriesAheadKept = 3;
// Operators clear away what has played once a list grows long.
constexpr int LongestList = 40;

QString IndexText(const QList<int>& indexes)
{
    QStringList texts;
    for (int index : indexes)
        texts << QString::number(index);
    return texts.join(QLatin1Char(','));
}

} // namespace

DayOperator::DayOperator(quint32 seed, Links links) : random_(seed), links_(std::move(links))
{}

void DayOperator::SetIntent(int channel, Intent intent)
{
    if (intents_[size_t(channel)] != intent)
        intentSinceMs_[size_t(channel)] = nowMs_;
    intents_[size_t(channel)] = intent;
}

unsigned DayOperator::ActIfDue(qint64 nowMs)
{
    nowMs_ = nowMs;
    unsigned touched = 0;
    for (int n = 1; n <= 3; ++n) {
        Late& late = late_[size_t(n)];
        if (late.action && nowMs >= late.atMs) {
            const WeightedAction* action = std::exchange(late, Late{}).action;
            Trace(n, QStringLiteral("%1 near the end").arg(QLatin1String(action->name)));
            (this->*(action->action))(n);
            touched |= 1u << n;
        }
    }
    if (nowMs >= nextKeepMs_) {
        nextKeepMs_ = nowMs + KeepEveryMs;
        for (int n = 1; n <= 3; ++n) {
            const int before = links_.channels[size_t(n)]->Count();
            const Intent intent = IntentOf(n);
            Keep(n);
            if (links_.channels[size_t(n)]->Count() != before || IntentOf(n) != intent)
                touched |= 1u << n;
        }
    }
    if (nowMs >= nextActionMs_) {
        // Moments of a Poisson process: the operator acts at no rhythm the program could fall into step with.
        const double gap = -std::log(1.0 - random_.generateDouble()) * double(MeanActionGapMs);
        nextActionMs_ = nowMs + std::clamp<qint64>(qint64(gap), 500, 10 * MeanActionGapMs);
        const int channel = 1 + Below(3);
        Act(channel);
        ++actions_;
        touched |= 1u << channel;
    }
    return touched;
}

void DayOperator::Act(int channel)
{
    static const WeightedAction actions[] = {
        {10, &DayOperator::AddSongs, "AddSongs"},
        {5, &DayOperator::InsertSong, "InsertSong"},
        {2, &DayOperator::AddLabel, "AddLabel"},
        {2, &DayOperator::AddLineIn, "AddLineIn"},
        {2, &DayOperator::AddStream, "AddStream"},
        {1, &DayOperator::AddSongThatGoes, "AddSongThatGoes"},
        {4, &DayOperator::DeleteSome, "DeleteSome"},
        {4, &DayOperator::MoveSome, "MoveSome"},
        {2, &DayOperator::PlayNow, "PlayNow"},
        {2, &DayOperator::Stop, "Stop"},
        {1, &DayOperator::StopAll, "StopAll"},
        {2, &DayOperator::PlayPause, "PlayPause"},
        {2, &DayOperator::FadeOut, "FadeOut"},
        {2, &DayOperator::FadeOutNearTheEnd, "FadeOutNearTheEnd"},
        {2, &DayOperator::ToggleRepeat, "ToggleRepeat"},
        {2, &DayOperator::ToggleRandom, "ToggleRandom"},
        {3, &DayOperator::Volume, "Volume"},
        {3, &DayOperator::Microphone, "Microphone"},
        {1, &DayOperator::DeleteAll, "DeleteAll"},
        {2, &DayOperator::JinglesEverySongs, "JinglesEverySongs"},
        {1, &DayOperator::JinglesEverySeconds, "JinglesEverySeconds"},
        {1, &DayOperator::AutoProgram, "AutoProgram"},
        {1, &DayOperator::EmergencyKey, "EmergencyKey"},
        {2, &DayOperator::SendCombination, "SendCombination"},
        {4, &DayOperator::SomethingNearTheEnd, "SomethingNearTheEnd"},
    };
    int total = 0;
    for (const WeightedAction& a : actions)
        total += a.weight;
    int pick = Below(total);
    for (const WeightedAction& a : actions) {
        if (pick < a.weight) {
            const ChannelPlayer& player = *links_.channels[size_t(channel)];
            Trace(channel, QStringLiteral("%1 (at %2 of %3)")
                               .arg(QLatin1String(a.name))
                               .arg(player.CurrentIndex())
                               .arg(player.Count()));
            (this->*a.action)(channel);
            return;
        }
        pick -= a.weight;
    }
}

// Keeping the day going: a list about to run dry gets songs, a long one loses what has played, a channel left idle
// or paused is started again.
void DayOperator::Keep(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    if (player.Count() > LongestList && player.CurrentIndex() > 0) {
        QList<int> played;
        for (int i = 0; i < std::min(player.CurrentIndex(), player.Count() - LongestList / 2); ++i)
            played << i;
        Trace(channel, QStringLiteral("deletes what has played: ") + IndexText(played));
        for (int index : std::as_const(played))
            links_.ledger->Excuse(channel, player.Entries()[index].FileName);
        links_.ledger->CountDeleted(int(played.size()));
        player.DeleteEntries(played);
    }
    const int ahead = player.Count() - std::max(player.CurrentIndex() + 1, 0);
    if (ahead < EntriesAheadKept)
        Trace(channel, QStringLiteral("tops the list up"));
    if (ahead < EntriesAheadKept)
        for (int i = 0; i < 4; ++i)
            player.AddItem(NewSong(), random_.bounded(4) != 0);
    const qint64 since = nowMs_ - intentSinceMs_[size_t(channel)];
    const Intent intent = IntentOf(channel);
    if ((intent == Intent::Idle && since >= RestartIdleAfterMs)
        || (intent == Intent::Paused && since >= ResumePausedAfterMs)) {
        Trace(channel, QStringLiteral("starts the channel again"));
        PlayPause(channel);
    }
}

QString DayOperator::NewSong()
{
    const std::vector<const DayFixture*> songs = links_.fixtures->OfKind(DayFixture::Kind::Song);
    return links_.fixtures->NewEntry(*songs[size_t(Below(int(songs.size())))]);
}

QList<int> DayOperator::SomeIndexes(int channel, int most)
{
    const ChannelPlayer& player = *links_.channels[size_t(channel)];
    QList<int> indexes;
    if (player.Count() == 0)
        return indexes;
    const int count = 1 + Below(most);
    for (int i = 0; i < count; ++i)
        indexes << Below(player.Count());
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

void DayOperator::AddSongs(int channel)
{
    const int count = 1 + Below(3);
    for (int i = 0; i < count; ++i)
        links_.channels[size_t(channel)]->AddItem(NewSong(), random_.bounded(4) != 0);
}

void DayOperator::InsertSong(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    const int index = Below(player.Count() + 1);
    const QString path = NewSong();
    player.InsertItem(index, path, random_.bounded(4) != 0);
    // Put above the entry on air, it waits for the next pass.
    if (index <= player.CurrentIndex())
        links_.ledger->Excuse(channel, path);
}

void DayOperator::AddLabel(int channel)
{
    links_.channels[size_t(channel)]->AddLabel(MakeLabelLine(QStringLiteral("Note %1").arg(++names_)), true);
}

void DayOperator::AddLineIn(int channel)
{
    // The test device has one card, whose line input all channels share: one channel takes the line-in events.
    if (channel != links_.lineInChannel) {
        AddSongs(channel);
        return;
    }
    links_.channels[size_t(channel)]->AddLineIn(
        MakeLineInLine(QStringLiteral("Studio %1").arg(++names_), 10 + Below(20)), true);
}

void DayOperator::AddStream(int channel)
{
    const QString url = links_.streamUrl + QStringLiteral("/o%1").arg(++names_);
    links_.channels[size_t(channel)]->AddURL(url, 20 + Below(20), false);
}

// A file that is gone from the disk by the time its turn comes.
void DayOperator::AddSongThatGoes(int channel)
{
    const QString path = NewSong();
    links_.channels[size_t(channel)]->AddItem(path, true);
    QFile::remove(path);
}

void DayOperator::DeleteSome(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    QList<int> doomed = SomeIndexes(channel, 2);
    // Now and then the entry on air itself.
    if (player.CurrentIndex() >= 0 && random_.bounded(6) == 0 && !doomed.contains(player.CurrentIndex()))
        doomed << player.CurrentIndex();
    if (doomed.isEmpty())
        return;
    for (int index : std::as_const(doomed))
        links_.ledger->Excuse(channel, player.Entries()[index].FileName);
    links_.ledger->CountDeleted(int(doomed.size()));
    Trace(channel, QStringLiteral("deletes ") + IndexText(doomed));
    const bool current = doomed.contains(player.CurrentIndex());
    player.DeleteEntries(doomed);
    if (current) {
        // The channel stops when the entry on air is deleted.
        SetIntent(channel, Intent::Idle);
        links_.onCut(channel, 0);
    }
}

void DayOperator::DeleteAll(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    for (const TTemaData& entry : player.Entries())
        links_.ledger->Excuse(channel, entry.FileName);
    links_.ledger->CountDeleted(player.Count());
    player.DeleteAllEntries();
    SetIntent(channel, Intent::Idle);
    links_.onCut(channel, 0);
}

void DayOperator::MoveSome(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    const QList<int> moving = SomeIndexes(channel, 2);
    if (moving.isEmpty())
        return;
    const int position = Below(player.Count() + 1);
    Trace(channel, QStringLiteral("moves %1 before %2").arg(IndexText(moving)).arg(position));
    // The order the operator means: the moved entries, in their order, before the entry at the position.
    QList<int> order;
    for (int i = 0; i < player.Count(); ++i)
        if (!moving.contains(i))
            order << i;
    const int first = position - int(std::count_if(moving.begin(), moving.end(), [&](int i) { return i < position; }));
    for (int k = 0; k < moving.size(); ++k)
        order.insert(first + k, moving[k]);
    // The entry on air stays on air where it lands: entries that the move puts behind it are passed over by the
    // operator, those it puts ahead of it again may play again.
    const int current = player.CurrentIndex();
    if (current >= 0 && current < player.Count()) {
        const int landed = int(order.indexOf(current));
        for (int i = 0; i < order.size(); ++i) {
            const QString& path = player.Entries()[order[i]].FileName;
            const bool wasAhead = order[i] > current;
            const bool nowAhead = i > landed;
            if (wasAhead && !nowAhead && order[i] != current)
                links_.ledger->Excuse(channel, path);
            else if (!wasAhead && nowAhead)
                links_.ledger->MayPlayAgain(channel, path);
        }
    }
    player.MoveEntries(moving, position);
}

void DayOperator::PlayNow(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    if (player.Count() == 0)
        return;
    const int target = Below(player.Count());
    Trace(channel, QStringLiteral("plays %1 now").arg(target));
    const QList<TTemaData>& list = player.Entries();
    // The list goes on from the entry asked for: those above it are passed over, it and those below it may play
    // (again, when the operator went back over them).
    for (int i = 0; i < list.size(); ++i) {
        if (i < target)
            links_.ledger->Excuse(channel, list[i].FileName);
        else
            links_.ledger->MayPlayAgain(channel, list[i].FileName);
    }
    // A label is passed over at once and a file gone from the disk with its line: neither stays on the air.
    const bool stays =
        list[target].Kind == lkAudioFile ? QFile::exists(list[target].FileName) : list[target].Kind != lkLabel;
    if (stays)
        askedFor_.emplace_back(channel, list[target].Title);
    player.PlayItemNow(target);
    SetIntent(channel, Intent::OnAir);
    links_.onCut(channel, 0);
}

void DayOperator::Stop(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    // Stop ends the current entry, whether it played or stood stopped after a deletion: the one after it plays.
    // On an idle list the first entry is made current and ended, and the list goes over again from there.
    if (player.CurrentIndex() < 0)
        links_.ledger->NewPass(channel);
    const int ended = std::max(player.CurrentIndex(), 0);
    if (ended < player.Count())
        links_.ledger->Excuse(channel, player.Entries()[ended].FileName);
    player.StopAndPlayNext();
    SetIntent(channel, player.Count() > 0 ? Intent::OnAir : Intent::Idle);
    links_.onCut(channel, 0);
}

void DayOperator::StopAll(int channel)
{
    links_.channels[size_t(channel)]->StopAll();
    SetIntent(channel, Intent::Idle);
    links_.onCut(channel, 0);
}

void DayOperator::PlayPause(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    if (!player.Paused() && !player.OnAir() && player.Count() > 0) {
        // From idle the entry that stood current plays again, or the list from its top.
        if (player.CurrentIndex() < 0)
            links_.ledger->NewPass(channel);
        else if (player.CurrentIndex() < player.Count())
            links_.ledger->MayPlayAgain(channel, player.Entries()[player.CurrentIndex()].FileName);
    }
    player.PlayPause();
    IntentAfterPlay(channel);
    links_.onCut(channel, 0);
}

// What the play button left: the channel's own flags say whether it paused, resumed or started.
void DayOperator::IntentAfterPlay(int channel)
{
    const ChannelPlayer& player = *links_.channels[size_t(channel)];
    if (player.Count() == 0)
        SetIntent(channel, Intent::Idle);
    else
        SetIntent(channel, player.Paused() ? Intent::Paused : Intent::OnAir);
}

void DayOperator::FadeOut(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    if (player.Count() == 0)
        return;
    player.FadeOut();
    links_.onCut(channel, links_.fadeSeconds(channel) * 1000);
}

// Fade-outs pressed in the last seconds of a song, where the fade and the song's own end meet.
void DayOperator::FadeOutNearTheEnd(int channel)
{
    static const WeightedAction fade{1, &DayOperator::FadeOut, "FadeOut"};
    ActNearTheEnd(channel, &fade, links_.fadeSeconds(channel) * 1000 + 1000);
}

// Something else done in the last seconds of a song, where its crossfade or its end hands over to the next.
void DayOperator::SomethingNearTheEnd(int channel)
{
    static const WeightedAction actions[] = {
        {1, &DayOperator::PlayPause, "PlayPause"},
        {1, &DayOperator::Stop, "Stop"},
        {1, &DayOperator::PlayNow, "PlayNow"},
        {1, &DayOperator::DeleteSome, "DeleteSome"},
        {1, &DayOperator::MoveSome, "MoveSome"},
        {1, &DayOperator::InsertSong, "InsertSong"},
        {1, &DayOperator::Volume, "Volume"},
        {1, &DayOperator::Microphone, "Microphone"},
        {1, &DayOperator::JinglesEverySongs, "JinglesEverySongs"},
    };
    ActNearTheEnd(channel, &actions[Below(int(std::size(actions)))], 4000);
}

// The action falls due at a random moment within the last windowMs of the entry on the air.
void DayOperator::ActNearTheEnd(int channel, const WeightedAction* action, qint64 windowMs)
{
    const ChannelPlayer& player = *links_.channels[size_t(channel)];
    const DayFixture* fixture = links_.fixtures->OfEntry(player.CurrentFile());
    if (!fixture || !player.OnAir())
        return;
    const std::int64_t position = BassChannelGetPosition(GetChannelStream(channel)) / 4;
    if (position < 0)
        return;
    const qint64 leftMs = (fixture->frames - position) * 1000 / Rate;
    late_[size_t(channel)] = Late{nowMs_ + std::max<qint64>(leftMs - Below(int(windowMs)), 1), action};
}

void DayOperator::ToggleRepeat(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    player.SetRepeat(!player.Repeat());
}

void DayOperator::ToggleRandom(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    player.SetRandom(!player.Random());
}

void DayOperator::Volume(int channel)
{
    links_.channels[size_t(channel)]->SetVolume(20 + Below(81));
}

void DayOperator::Microphone(int channel)
{
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    bool& on = micOn_[size_t(channel)];
    if (on)
        player.MicOff(random_.bounded(2) == 0);
    else
        player.MicOn();
    on = !on;
}

// Jingles go between the entries: the jingle tab's files, in turn or at random.
void DayOperator::JinglesEverySongs(int channel)
{
    links_.channels[size_t(channel)]->InsertIndicativosEverySongs(2 + Below(3), random_.bounded(2) == 0, false);
}

void DayOperator::JinglesEverySeconds(int channel)
{
    links_.channels[size_t(channel)]->InsertIndicativosEverySeconds(60 + Below(120), random_.bounded(2) == 0, false);
}

// The windows bar's auto-programming: songs of the pool with jingles between them.
void DayOperator::AutoProgram(int channel)
{
    const bool bySongs = random_.bounded(2) == 0;
    links_.library->Folders().AutoProgram(channel, bySongs ? 2 + Below(3) : -1, bySongs ? -1 : 60 + Below(120),
                                          random_.bounded(2) == 0, false);
}

// The emergency key plays the first jingle on channel 1 at once, whatever the channel was doing.
void DayOperator::EmergencyKey(int channel)
{
    if (channel != 1) {
        AddSongs(channel);
        return;
    }
    ChannelPlayer& player = *links_.channels[1];
    // The jingle goes in where the next entry goes and plays once the main thread has handled the key.
    const int index = player.NextInLine();
    links_.library->Folders().EmergencyKeyPressed();
    const QString jingle = links_.library->EmergencyJingle();
    if (index >= player.Count() || player.Entries()[index].FileName != jingle) {
        links_.failures->Add(channel, QStringLiteral("the emergency key did not put its jingle next in line"));
        return;
    }
    askedFor_.emplace_back(channel, player.Entries()[index].Title);
    // At the top of an idle list, the list goes over again after the jingle.
    if (index == 0)
        links_.ledger->NewPass(channel);
    SetIntent(channel, Intent::OnAir);
    links_.onCut(channel, 0);
}

// A combination of new songs, made and sent to the end of the list as its item.
void DayOperator::SendCombination(int channel)
{
    QStringList songs;
    const int count = 2 + Below(2);
    for (int i = 0; i < count; ++i)
        songs << NewSong();
    const QString item = links_.library->NewCombination(songs, *links_.fixtures);
    ChannelPlayer& player = *links_.channels[size_t(channel)];
    const int before = player.Count();
    player.AddItem(item, random_.bounded(4) != 0);
    if (player.Count() != before + count)
        links_.failures->Add(channel, QStringLiteral("a combination of %1 songs put %2 entries into the list")
                                          .arg(count)
                                          .arg(player.Count() - before));
}

void DayOperator::Trace(int channel, const QString& what) const
{
    if (links_.trace)
        links_.trace(QStringLiteral("operator, channel %1: %2").arg(channel).arg(what));
}

void DayOperator::CheckAfterRound()
{
    for (const auto& [channel, title] : askedFor_) {
        const ChannelPlayer& player = *links_.channels[size_t(channel)];
        const int current = player.CurrentIndex();
        if (current < 0 || current >= player.Count() || player.Entries()[current].Title != title)
            links_.failures->Add(
                channel, QStringLiteral("%1 was asked for at once, but %2 is on the air")
                             .arg(title, current >= 0 && current < player.Count() ? player.Entries()[current].Title
                                                                                  : QStringLiteral("nothing")));
    }
    askedFor_.clear();
}

} // namespace day
