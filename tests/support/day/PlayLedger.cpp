/*
 * Reads the player's log lines and each channel's list to keep one record per day entry path and
 * channel: whether it played in this pass, ever aired, or was excused. Log lines drive Started,
 * Failed and NewPass as they are written, and Excuse and MayPlayAgain take the operator's choices.
 * Reconcile runs after the main thread's work: it compares the records with the list as it stands
 * and drops those that left it. Records are made lazily, and only for paths under the entry
 * folder.
 */
#include "tests/support/day/PlayLedger.h"

#include "players/ChannelPlayer.h"

namespace day {

PlayLedger::PlayLedger(DayFailures& failures, const std::array<const ChannelPlayer*, 4>& channels)
    : failures_(failures), channels_(channels)
{}

// Only starts, failures and repeats change the account; every other log event passes through
// untouched.
void PlayLedger::Read(const LogLine& line)
{
    switch (line.event) {
    case LogEvent::FileStarted:
        Started(line.channel, line.text);
        return;
    case LogEvent::FileFailed:
        Failed(line.channel, line.text);
        return;
    case LogEvent::Repeating:
        NewPass(line.channel);
        return;
    default:
        return;
    }
}

// The entry as the ledger knows it, taken in from the channel's list when it came in this round.
PlayLedger::Entry* PlayLedger::Known(int channel, const QString& path)
{
    QHash<QString, Entry>& known = entries_[size_t(channel)];
    if (const auto it = known.find(path); it != known.end())
        return &it.value();
    // For a path not yet known, a record is made only if the channel's list holds that path now;
    // otherwise the result is nullptr, which Started reports as a fault.
    for (const TTemaData& entry : channels_[size_t(channel)]->Entries())
        if (entry.FileName == path)
            return &known.insert(path, Entry{}).value();
    return nullptr;
}

void PlayLedger::Started(int channel, const QString& text)
{
    QString path;
    qint64 counter = 0;
    if (!ReadStartedText(text, path, counter)) {
        failures_.Add(channel, QStringLiteral("a start line that names no file and count: ") + text);
        return;
    }
    // One counter runs across all four channels, and each start must be the one after the last: 41
    // then 43 is reported. The first start only sets it.
    if (lastCounter_ >= 0 && counter != lastCounter_ + 1)
        failures_.Add(
            channel,
            QStringLiteral("the play counter went from %1 to %2 at %3").arg(lastCounter_).arg(counter).arg(path));
    lastCounter_ = counter;
    ++started_;
    const ChannelPlayer& player = *channels_[size_t(channel)];
    const int current = player.CurrentIndex();
    // This is checked before the day-entry filter, so every started file, not only the day's, must
    // be the one at the playing index.
    if (current < 0 || current >= player.Count() || player.Entries()[current].FileName != path)
        failures_.Add(channel, QStringLiteral("the start line names %1, not the entry at the playing index").arg(path));
    if (!IsDayEntry(path))
        return;
    Entry* entry = Known(channel, path);
    if (!entry) {
        failures_.Add(channel, QStringLiteral("started %1, which is not in its list").arg(path));
        return;
    }
    // Only a repeat or MayPlayAgain clears played; without one of them, a second start counts as a
    // double play.
    if (entry->played)
        failures_.Add(channel, QStringLiteral("%1 started a second time in one pass of the list").arg(path));
    entry->played = true;
    entry->aired = true;
}

void PlayLedger::Failed(int channel, const QString& text)
{
    QString path;
    bool missing = false;
    if (!ReadFailedText(text, path, missing)) {
        failures_.Add(channel, QStringLiteral("a failure line of an unknown form: ") + text);
        return;
    }
    // Every failure line counts as skipped. For a known day entry it closes the entry for this
    // pass with its line, so there is neither a fault nor a double play.
    ++skipped_;
    if (!IsDayEntry(path))
        return;
    if (Entry* entry = Known(channel, path)) {
        entry->played = true;
        entry->aired = true;
    }
}

void PlayLedger::Excuse(int channel, const QString& path)
{
    if (!IsDayEntry(path))
        return;
    if (Entry* entry = Known(channel, path))
        entry->excused = true;
}

void PlayLedger::MayPlayAgain(int channel, const QString& path)
{
    if (!IsDayEntry(path))
        return;
    if (Entry* entry = Known(channel, path))
        entry->played = false;
}

void PlayLedger::NewPass(int channel)
{
    for (Entry& entry : entries_[size_t(channel)])
        entry.played = false;
}

void PlayLedger::Reconcile(int channel)
{
    const ChannelPlayer& player = *channels_[size_t(channel)];
    QHash<QString, Entry>& known = entries_[size_t(channel)];
    // Records still false after the walk are no longer in the list.
    for (Entry& entry : known)
        entry.present = false;
    const QList<TTemaData>& list = player.Entries();
    const int current = player.CurrentIndex();
    for (int i = 0; i < list.size(); ++i) {
        const QString& path = list[i].FileName;
        if (!IsDayEntry(path))
            continue;
        // operator[] makes a record for a day entry seen only now, so an entry that entered the
        // list without starting is tracked from here on.
        Entry& entry = known[path];
        entry.present = true;
        // An entry above the playing index should have started or failed. For example, with the
        // current index at 3, an unplayed, unexcused entry at index 1 is reported.
        if (i < current && !entry.played && !entry.excused) {
            failures_.Add(
                channel,
                QStringLiteral("%1 fell behind the playing entry without playing and without a line").arg(path));
            entry.excused = true; // told once
        }
    }
    for (auto it = known.begin(); it != known.end();) {
        if (it->present) {
            ++it;
            continue;
        }
        // aired outlives repeats, so an entry that played in an earlier pass and was then cleaned
        // out is no fault.
        if (!it->aired && !it->excused)
            failures_.Add(channel, QStringLiteral("%1 left the list without playing").arg(it.key()));
        it = known.erase(it);
    }
}

} // namespace day
