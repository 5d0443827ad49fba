#pragma once

#include "tests/support/day/DayLog.h"
#include "tests/support/day/DayReport.h"

#include <QHash>
#include <QString>
#include <array>

class ChannelPlayer;

namespace day {

// Keeps account of every file entry the day puts into a list: each one must
// leave the air's path the way the log says. An entry plays once a pass (the
// "file started" line), is passed over with its "file failed" line, or is
// taken out by the operator; a repeat starts a new pass. An entry that starts a
// second time in one pass, falls behind the playing one without a line, or
// leaves the list without having played is a fault.
//
// The operator's own choices are told to it: an entry passed over or deleted
// by hand is excused, one asked for again may play again.
class PlayLedger {
public:
    PlayLedger(DayFailures& failures, const std::array<const ChannelPlayer*, 4>& channels);

    // Entries are recognised by their paths; only those below this folder are the day's own, one name each.
    void SetEntryFolder(const QString& folder) { entryFolder_ = folder; }

    // A written line of the log, as it is written (the channel is in the middle of what it does).
    void Read(const LogLine& line);

    // The operator's choices.
    void Excuse(int channel, const QString& path);
    void MayPlayAgain(int channel, const QString& path);
    void NewPass(int channel);

    // After the main thread's work: the channel's list as it stands.
    void Reconcile(int channel);

    int Started() const { return started_; }
    int Skipped() const { return skipped_; }
    int Deleted() const { return deleted_; }
    void CountDeleted(int count) { deleted_ += count; }

private:
    struct Entry {
        bool played = false;  // started or passed with its line in this pass
        bool aired = false;   // in any pass: an entry the repeat's clean-up takes away played in the pass before
        bool excused = false; // the operator passed it over or took it out
        bool present = true;
    };
    bool IsDayEntry(const QString& path) const { return !path.isEmpty() && path.startsWith(entryFolder_); }
    Entry* Known(int channel, const QString& path);
    void Started(int channel, const QString& text);
    void Failed(int channel, const QString& text);

    DayFailures& failures_;
    std::array<const ChannelPlayer*, 4> channels_;
    QString entryFolder_;
    std::array<QHash<QString, Entry>, 4> entries_;
    qint64 lastCounter_ = -1;
    int started_ = 0;
    int skipped_ = 0;
    int deleted_ = 0;
};

} // namespace day
