#pragma once

#include "tests/support/day/DayReport.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class ChannelPlayer;
class Scheduler;

namespace day {

class DayFixtures;
class DayLibrary;

// The day's schedule: programs at fixed minutes of every hour, into every
// channel and in every way of sending (after the playing entry, at the end,
// at once), holding files, labels, line-in events, streams and combinations;
// two share a
// minute. It checks that each goes out exactly once, on its minute, into its
// channel, with its items where the way of sending puts them, and that a
// program sent at once is on the air right after.
class DaySchedule {
public:
    DaySchedule(Scheduler& scheduler, const std::array<ChannelPlayer*, 4>& channels, DayFixtures& fixtures,
                DayLibrary& library, DayFailures& failures, QString streamUrl);

    // Called when a program starts its first item at once on a channel.
    void OnInterrupt(std::function<void(int channel)> handler) { onInterrupt_ = std::move(handler); }

    // Writes a program at each of the planned minutes of every hour from `from` to `to` into the schedule.
    bool Plan(const QDateTime& from, const QDateTime& to, QString& error);
    // After the main thread's work: a program sent at once must be on the air now.
    void AfterRound();
    // At the end (now: the wall-clock time): every program whose minute came went out exactly once and is marked sent.
    void Finish(const QDateTime& now);

    int Due() const { return due_; }
    int Sent() const { return sent_; }

private:
    struct Planned {
        QDateTime start; // wall-clock time
        int channel = 0;
        int howEmit = 0;
        QStringList items;
        // What the items put into the list, in order: a combination stands for its files.
        QStringList placed;
        int sends = 0;
    };
    void Sent(const QString& eventId, int channel);
    void CheckPlacement(const Planned& program, int channel);
    bool AddProgram(const QDateTime& start, int channel, int howEmit, const QStringList& items,
                    const QStringList& placed, QString& error);
    // The item of a kind, and what it puts into the list.
    QString Item(const QString& kind, const QDateTime& start, QStringList& placed);
    QString OneItem(const QString& kind, const QDateTime& start);

    Scheduler& scheduler_;
    std::array<ChannelPlayer*, 4> channels_;
    DayFixtures& fixtures_;
    DayLibrary& library_;
    DayFailures& failures_;
    QString streamUrl_;
    std::function<void(int)> onInterrupt_;
    QHash<QString, Planned> planned_;
    // Programs sent at once in this round, by channel: the item expected on the air.
    std::vector<std::pair<int, QString>> interrupts_;
    int due_ = 0;
    int sent_ = 0;
};

} // namespace day
