/*
 * Plans a day of scheduled programs into the scheduler's database from a fixed hourly plan, then
 * checks each program the scheduler sends out. Plan must run first: it writes the programs and
 * records each one in planned_, keyed by event id, which every later check reads. The scheduler's
 * ProgramSent signal drives Sent, which checks how often, how late and into which channel a
 * program went out, and where its items stand in the list. AfterRound runs after the main thread's
 * work and checks that a program sent at once is on the air. Finish closes the day by checking
 * that every program past its due window went out and is marked sent.
 */
#include "tests/support/day/DaySchedule.h"

#include "core/media/PlaylistItems.h"
#include "players/ChannelPlayer.h"
#include "scheduler/Appointment.h"
#include "scheduler/ScheduledProgram.h"
#include "scheduler/Scheduler.h"
#include "scheduler/SeriesExpansion.h"
#include "scheduler/WallTime.h"
#include "tests/support/day/DayFixtures.h"
#include "tests/support/day/DayLibrary.h"

#include <QFileInfo>

namespace day {

namespace {

// A tick acts at seconds 0 and 5 of a minute: a program goes out at its minute's second 0, or 5 when that tick
// was missed.
constexpr qint64 LatestSendMs = 6000;
// The due window: a program's minute and the next one of the same hour.
constexpr qint64 DueWindowSeconds = 120;

// An audio file matches by its path and a stream line by its second field; any other item, such as
// a label or a line-in line, matches when the entry's title equals the whole item line.
bool EntryIsItem(const TTemaData& entry, const QString& item)
{
    switch (GetPlaylistLineKind(item)) {
    case lkAudioFile:
        return entry.FileName == item;
    case lkMusicURL:
        return entry.FileName == GetPlaylistLineField(item, 2);
    default:
        return entry.Title == item;
    }
}

// What goes on the air first of a program's items: labels are passed over at once.
QString FirstAired(const QStringList& items)
{
    // Returns an empty string when the list is empty or holds only labels.
    for (const QString& item : items)
        if (GetPlaylistLineKind(item) != lkLabel)
            return item;
    return {};
}

// One program of the hour: the minute past the hour, the channel it goes to, its way of sending (a
// he... value) and the kinds of its items in order.
struct Slot {
    int minute;
    int channel;
    int howEmit;
    QStringList kinds;
};

// The programs of every hour. Two share minute 50; every channel and every way of sending appears.
const std::vector<Slot>& HourPlan()
{
    static const std::vector<Slot> plan{
        {5, 1, heAfterCurrent, {"news", "label"}},  {20, 2, heInterrupt, {"linein", "song"}},
        {35, 3, heAtEnd, {"stream", "news"}},       {50, 1, heAtEnd, {"song"}},
        {42, 2, heAtEnd, {"combination", "label"}}, {50, 3, heAfterCurrent, {"jingle", "news"}},
        {58, 2, heAfterCurrent, {"song"}},
    };
    return plan;
}

} // namespace

DaySchedule::DaySchedule(Scheduler& scheduler, const std::array<ChannelPlayer*, 4>& channels, DayFixtures& fixtures,
                         DayLibrary& library, DayFailures& failures, QString streamUrl)
    : scheduler_(scheduler), channels_(channels), fixtures_(fixtures), library_(library), failures_(failures),
      streamUrl_(std::move(streamUrl))
{
    QObject::connect(&scheduler_, &Scheduler::ProgramSent,
                     [this](const QString& eventId, int channel) { Sent(eventId, channel); });
}

// For a combination, placed gets the three song entries the combination should expand into in the
// list, not the combination item itself; any other kind places the item as it is.
QString DaySchedule::Item(const QString& kind, const QDateTime& start, QStringList& placed)
{
    if (kind == QLatin1String("combination")) {
        const std::vector<const DayFixture*> songs = fixtures_.OfKind(DayFixture::Kind::Song);
        QStringList files;
        for (int i = 0; i < 3; ++i)
            files << fixtures_.NewEntry(*songs[size_t(start.time().hour() + i) % songs.size()], "p");
        // An empty name means an entry could not be made; Plan treats the empty return as an
        // error.
        if (files.contains(QString()))
            return {};
        placed << files;
        return library_.NewCombination(files, fixtures_);
    }
    const QString item = OneItem(kind, start);
    placed << item;
    return item;
}

QString DaySchedule::OneItem(const QString& kind, const QDateTime& start)
{
    // The start as hours and minutes, e.g. 14:35 gives "1435", so each program's label, line-in
    // and stream names are its own.
    const QString when = start.toString(QStringLiteral("HHmm"));
    auto file = [&](DayFixture::Kind fixtureKind) {
        const std::vector<const DayFixture*> found = fixtures_.OfKind(fixtureKind);
        // Empty when no fixture of that kind exists, which makes Plan fail.
        return found.empty() ? QString() : fixtures_.NewEntry(*found[size_t(start.time().hour()) % found.size()], "p");
    };
    if (kind == QLatin1String("news"))
        return file(DayFixture::Kind::News);
    if (kind == QLatin1String("song"))
        return file(DayFixture::Kind::Song);
    if (kind == QLatin1String("jingle"))
        return file(DayFixture::Kind::Jingle);
    if (kind == QLatin1String("label"))
        return MakeLabelLine(QStringLiteral("News ") + when);
    if (kind == QLatin1String("linein"))
        return MakeLineInLine(QStringLiteral("Studio ") + when, 20);
    // Every kind not matched above is taken as a stream.
    return MakeMusicUrlLine(streamUrl_ + QStringLiteral("/p") + when, 30);
}

bool DaySchedule::Plan(const QDateTime& from, const QDateTime& to, QString& error)
{
    // Starts at the full hour of from, in from's time zone, so the current hour's later slots
    // still count.
    const QDateTime firstHour(from.date(), QTime(from.time().hour(), 0), from.timeZone());
    for (QDateTime hour = firstHour; hour < to; hour = hour.addSecs(3600)) {
        for (const Slot& slot : HourPlan()) {
            const QDateTime start = hour.addSecs(slot.minute * 60);
            // Slots less than a minute after from are skipped: with from at 10:04:30, the 10:05
            // slot is left out because 10:05 is not after 10:05:30.
            if (start <= from.addSecs(60) || start >= to)
                continue;
            QStringList items;
            QStringList placed;
            for (const QString& kind : slot.kinds)
                items << Item(kind, start, placed);
            if (items.contains(QString()) || placed.contains(QString())) {
                error = QStringLiteral("cannot name a program's files");
                return false;
            }
            if (!AddProgram(start, slot.channel, slot.howEmit, items, placed, error))
                return false;
        }
    }
    return true;
}

bool DaySchedule::AddProgram(const QDateTime& start, int channel, int howEmit, const QStringList& items,
                             const QStringList& placed, QString& error)
{
    // Each program gets a five-minute appointment.
    const Appointment appointment =
        NewAppointment(start, start.addSecs(300), QStringLiteral("Program ") + start.toString());
    TProgram program = DefaultProgram(appointment, start.date());
    program.Files = items;
    program.ChannelToEmit = channel;
    program.HowEmit = howEmit;
    // Any result other than srNothing counts as a failed write.
    if (scheduler_.Database().SaveEditedProgram(appointment, program, true) != srNothing) {
        error = QStringLiteral("cannot write a program: ") + scheduler_.Database().LastError();
        return false;
    }
    // sends starts at zero; Sent counts it up and Finish reads it.
    planned_.insert(appointment.EventID, Planned{WallTimeOf(start), channel, howEmit, items, placed, 0});
    return true;
}

void DaySchedule::Sent(const QString& eventId, int channel)
{
    const auto it = planned_.find(eventId);
    if (it == planned_.end()) {
        failures_.Add(channel, QStringLiteral("a program the day did not plan went out: ") + eventId);
        return;
    }
    Planned& program = it.value();
    // Counted before the checks, so a second send is reported even when it is otherwise on time.
    ++program.sends;
    ++sent_;
    const QDateTime now = scheduler_.WallNow();
    const QString name = program.start.toString(QStringLiteral("HH:mm"));
    if (program.sends > 1)
        failures_.Add(channel, QStringLiteral("the program of %1 went out a %2. time").arg(name).arg(program.sends));
    // A negative value means the program went out early. Example: due at 10:05:00 and sent at
    // 10:05:05.200 gives 5200 ms, within LatestSendMs; at 10:05:06 it fails.
    const qint64 lateMs = program.start.msecsTo(now);
    if (lateMs < 0 || lateMs >= LatestSendMs)
        failures_.Add(channel, QStringLiteral("the program of %1 went out at %2").arg(name, now.toString()));
    // The placement is not checked on a wrong channel, because the items are in another channel's
    // list.
    if (channel != program.channel) {
        failures_.Add(channel, QStringLiteral("the program of %1 went into channel %2").arg(name).arg(channel));
        return;
    }
    CheckPlacement(program, channel);
}

// Where the items stand right after the program went out.
void DaySchedule::CheckPlacement(const Planned& program, int channel)
{
    const ChannelPlayer& player = *channels_[size_t(channel)];
    const QList<TTemaData>& list = player.Entries();
    const qsizetype count = program.placed.size();
    // A program sent at once stands the channel just before its first item already.
    const qsizetype first = program.howEmit == heAtEnd       ? list.size() - count
                            : program.howEmit == heInterrupt ? player.CurrentIndex() + 1
                                                             : player.NextInLine();
    // The bounds are checked before any entry is read, so a short list fails the check without
    // indexing past its end.
    bool placed = first >= 0 && first + count <= list.size();
    for (qsizetype i = 0; placed && i < count; ++i)
        placed = EntryIsItem(list[first + i], program.placed[i]);
    if (!placed)
        failures_.Add(channel, QStringLiteral("the items of the program of %1 are not where it sends them")
                                   .arg(program.start.toString(QStringLiteral("HH:mm"))));
    if (program.howEmit != heInterrupt)
        return;
    // The first item that goes on the air is kept for AfterRound, since the channel only switches
    // to it after the main thread's work.
    interrupts_.emplace_back(channel, FirstAired(program.placed));
    // onInterrupt_ is told the channel only when it is set.
    if (onInterrupt_)
        onInterrupt_(channel);
}

void DaySchedule::AfterRound()
{
    for (const auto& [channel, item] : interrupts_) {
        const ChannelPlayer& player = *channels_[size_t(channel)];
        const int current = player.CurrentIndex();
        // Nothing current, or a current index past the list's end, counts as the program not being
        // on the air.
        const bool onAir = current >= 0 && current < player.Count() && EntryIsItem(player.Entries()[current], item);
        if (!onAir)
            failures_.Add(channel, QStringLiteral("a program sent at once is not on the air: %1 plays instead of %2")
                                       .arg(current >= 0 && current < player.Count() ? player.Entries()[current].Title
                                                                                     : QStringLiteral("nothing"),
                                            item));
    }
    // Cleared so each interrupt is checked in only one round.
    interrupts_.clear();
}

void DaySchedule::Finish(const QDateTime& now)
{
    // A program counts as due only when its start lies at least DueWindowSeconds before now: at
    // 11:00, a program due at 10:59 is not yet judged.
    for (auto it = planned_.cbegin(); it != planned_.cend(); ++it) {
        const Planned& program = it.value();
        if (program.start.secsTo(now) < DueWindowSeconds)
            continue;
        ++due_;
        const QString name = program.start.toString(QStringLiteral("HH:mm"));
        if (program.sends == 0)
            failures_.Add(program.channel, QStringLiteral("the program of %1 never went out").arg(name));
        // The stored program must exist and carry AlreadyEmited; a missing row is reported the
        // same as one not marked.
        const std::optional<TProgram> stored = scheduler_.Database().FindProgram(it.key());
        if (!stored || !stored->AlreadyEmited)
            failures_.Add(program.channel, QStringLiteral("the program of %1 is not marked sent").arg(name));
    }
}

} // namespace day
