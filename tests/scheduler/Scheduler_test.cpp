// Programs sent into the channels on their minute, by the scheduler's tick on
// a clock the test moves: where the items go, when a missed check is caught
// up, that nothing goes out twice, and the days the clock changes.

#include "players/ChannelWindow.h"
#include "tests/scheduler/SchedulerTestRig.h"
#include "tests/support/ProgramStartUp.h"

#include <gtest/gtest.h>

using namespace schedtest;

namespace {

// A Monday in March that most tests put their programs on; the purge tests also use the day before
// it and the two days after.
const QDate Monday(2026, 3, 16);

// Seconds are zero, so Wall(Monday, 10, 30) is 10:30:00 on that date.
QDateTime Wall(const QDate& date, int hour, int minute)
{
    return WallTime(date, QTime(hour, minute));
}

class SchedulerTest : public ::testing::Test {
protected:
    // Each test gets a new rig whose clock stands at 10:29:50.300 Madrid time. That is 9.7 seconds
    // before the 10:30 check most tests wait for. Tests that need another start build their own
    // rig.
    SchedulerRig rig{QDateTime(Monday, QTime(10, 29, 50, 300), Madrid)};
    // These are the paths of the tone files MakeFiles writes, and they stay empty in tests that do
    // not call it. a, b and c are the items a program sends; x, y and z are what a channel held
    // before the send.
    QString a, b, c, x, y, z;

    // Call this before using a to z as files; each one is made through the rig.
    void MakeFiles()
    {
        a = rig.Tone("a.wav");
        b = rig.Tone("b.wav");
        c = rig.Tone("c.wav");
        x = rig.Tone("x.wav");
        y = rig.Tone("y.wav");
        z = rig.Tone("z.wav");
    }
};

} // namespace

TEST_F(SchedulerTest, AProgramGoesOutOnItsMinuteIntoTheRightPlaceOfItsChannel)
{
    MakeFiles();
    // Idle: the channel holds x and plays nothing. Playing: it plays y of x, y, z. Stopped: it played y of x, y, z
    // and the operator deleted y, so z stands current, not yet played, and plays when play is pressed.
    enum State {
        Idle,
        Playing,
        Stopped
    };
    // There is one case for each state and each way of sending, and each way has its own channel:
    // 1 after the current entry, 2 at the end, 3 at once. list is the channel's file names after
    // the send, and plays is the one playing, empty when nothing plays.
    struct Case {
        const char* name;
        int channel;
        int how;
        State state;
        QStringList list;
        QString plays;
    } cases[] = {
        {"idle, after the entry playing", 1, heAfterCurrent, Idle, {"a.wav", "b.wav", "c.wav", "x.wav"}, ""},
        {"idle, at the end", 2, heAtEnd, Idle, {"x.wav", "a.wav", "b.wav", "c.wav"}, ""},
        {"idle, at once", 3, heInterrupt, Idle, {"a.wav", "b.wav", "c.wav", "x.wav"}, "a.wav"},
        {"playing, after the entry playing",
         1,
         heAfterCurrent,
         Playing,
         {"x.wav", "y.wav", "a.wav", "b.wav", "c.wav", "z.wav"},
         "y.wav"},
        {"playing, at the end", 2, heAtEnd, Playing, {"x.wav", "y.wav", "z.wav", "a.wav", "b.wav", "c.wav"}, "y.wav"},
        {"playing, at once", 3, heInterrupt, Playing, {"x.wav", "y.wav", "a.wav", "b.wav", "c.wav", "z.wav"}, "a.wav"},
        // The items come before the entry that stands: it is the next one in line, and is neither passed over by
        // the items played at once nor played ahead of them.
        {"stopped, after the entry playing",
         1,
         heAfterCurrent,
         Stopped,
         {"x.wav", "a.wav", "b.wav", "c.wav", "z.wav"},
         ""},
        {"stopped, at the end", 2, heAtEnd, Stopped, {"x.wav", "z.wav", "a.wav", "b.wav", "c.wav"}, ""},
        {"stopped, at once", 3, heInterrupt, Stopped, {"x.wav", "a.wav", "b.wav", "c.wav", "z.wav"}, "a.wav"},
    };
    // The rig is started once, and the cases then run one after another on the same rig and clock.
    rig.Start();
    // This is the first case's minute. Each later case is moved two minutes on, past the due
    // window of the case before, so one case's program cannot go out during another case's checks.
    QDateTime start = Wall(Monday, 10, 30);
    for (const Case& k : cases) {
        ChannelPlayer& channel = rig.Channel(k.channel);
        // Channels 1 to 3 are each used by three cases, so the list and play state the earlier
        // case left are cleared first.
        channel.StopAll();
        channel.ClearList();
        if (k.state == Idle) {
            channel.AddItem(x, true);
        } else {
            for (const QString& path : {x, y, z})
                channel.AddItem(path, true);
            // Index 1 of x, y, z is y, so y plays.
            channel.PlayItemNow(1);
        }
        // This runs the events posted so far, so whatever the channel queued while being filled
        // and started is done before an entry is deleted or the program is sent.
        QCoreApplication::sendPostedEvents();
        if (k.state == Stopped)
            channel.DeleteEntries({1});
        // heAfterCurrent, heAtEnd or heInterrupt decides where a, b and c go in the channel.
        const QString id = rig.AddProgram(start, {a, b, c}, k.channel, k.how);
        // The run stops one second past the whole minute, so only the :00 check of the program's
        // minute runs in the case.
        rig.RunUntil(rig.At(start.date(), start.time().addSecs(1)));

        const auto sent = rig.SentOf(id);
        ASSERT_EQ(sent.size(), 1u) << k.name;
        // The send is stamped 10:30:00 for the first case, not the 10:30:01 the run reached.
        EXPECT_EQ(sent[0].at, rig.At(start.date(), start.time())) << k.name << ": at the whole minute";
        EXPECT_EQ(sent[0].channel, k.channel) << k.name;
        EXPECT_TRUE(rig.MarkedSent(id)) << k.name;
        // For "playing, after the entry playing", y plays in x, y, z, so a, b and c go in after y,
        // giving x, y, a, b, c, z, and y keeps playing.
        EXPECT_EQ(rig.ListOf(k.channel), k.list) << k.name;
        // Only heInterrupt starts the first sent item, a; the other ways leave play as it was,
        // with y playing or nothing.
        EXPECT_EQ(rig.Playing(k.channel), k.plays) << k.name;
        // x, y and z, which the test added, must stay kept; only a, b and c, which the program put
        // in, are not.
        for (const TTemaData& entry : channel.Entries()) {
            const bool sentItem = entry.FileName == a || entry.FileName == b || entry.FileName == c;
            EXPECT_EQ(entry.Keep, !sentItem) << k.name << ": sent items are not kept";
        }
        start = start.addSecs(120);
    }
}

TEST_F(SchedulerTest, TheSendingIsLoggedWithItsStartAndSubject)
{
    rig.Start();
    // "Morning news" is the subject, and it is logged as the second line of the sending. The only
    // file is a label line.
    const QString id = rig.AddProgram(Wall(Monday, 10, 30), {MakeLabelLine("Hour")}, 1, heAtEnd, "Morning news");
    // The run to 10:32 covers the checks at 10:30:00, 10:30:05, 10:31:00 and 10:31:05.
    rig.RunUntil(rig.Today(QTime(10, 32)));
    const auto lines = rig.SchedulerLines();
    ASSERT_GE(lines.size(), 2u);
    // The first line carries the program's start as year, month, day, hour, minute and second,
    // with no leading zeros.
    EXPECT_EQ(lines[0].text, "SI Emiting =2026,3,16,10,30,0");
    EXPECT_EQ(lines[0].at, rig.Today(QTime(10, 30)));
    EXPECT_EQ(lines[1].text, "Morning news");
    // Each later check of its minutes logs it again, and sends nothing.
    EXPECT_EQ(lines.size(), 5u);
    // Two lines for the sending plus one for each of the three later checks make the five lines.
    // Every line after the first two repeats the start line.
    for (size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, "SI Emiting =2026,3,16,10,30,0");
    EXPECT_EQ(rig.SentOf(id).size(), 1u);
    // The label is in the channel once, so the later checks did not add it again.
    EXPECT_EQ(rig.ListOf(1), QStringList{MakeLabelLine("Hour")});
}

TEST_F(SchedulerTest, MissedChecksAreCaughtUpAtFiveSecondsAndInTheNextMinute)
{
    // Each case stalls the loop across the program's start and then lets it run on. sentAt is the
    // check expected to catch the program up.
    struct Case {
        const char* name;
        QTime start;
        QTime stalledUntil; // the event loop was busy from just before the start until then
        QTime sentAt;       // invalid: never sent
    } cases[] = {
        {"the check at :00 missed", QTime(10, 30), QTime(10, 30, 1, 200), QTime(10, 30, 5)},
        {"both checks of the minute missed", QTime(10, 35), QTime(10, 35, 6), QTime(10, 36, 0)},
        {"three checks missed", QTime(10, 40), QTime(10, 41, 3), QTime(10, 41, 5)},
        {"the whole due window missed", QTime(10, 45), QTime(10, 46, 6), QTime()},
        {"10:59 is not sent at 11:00", QTime(10, 59), QTime(10, 59, 6), QTime()},
    };
    rig.Start();
    // The checks come at :00 and :05 of each minute. Stalled to 10:41:03, the 10:40 program misses
    // 10:40:00, 10:40:05 and 10:41:00, and goes out at 10:41:05. Stalled to 10:46:06, all four
    // checks of 10:45 and 10:46 are gone, so it never goes out. The cases share one clock, and
    // each case's start comes after the end of the run before it.
    for (const Case& c : cases) {
        const QString id = rig.AddProgram(WallTime(Monday, c.start), {MakeLabelLine("L")});
        // The loop still runs until one second before the start, so the stall begins just before
        // the program is due.
        rig.RunUntil(rig.Today(c.start.addSecs(-1)));
        rig.StallUntil(rig.Today(c.stalledUntil));
        // 150 seconds past the start is beyond the program's minute and the next one, so every
        // check that could still send it has had its turn.
        rig.RunUntil(rig.Today(c.start.addSecs(150)));
        const auto sent = rig.SentOf(id);
        if (!c.sentAt.isValid()) {
            EXPECT_TRUE(sent.empty()) << c.name;
            // A program that was never sent is not marked as sent either.
            EXPECT_FALSE(rig.MarkedSent(id)) << c.name;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].at, rig.Today(c.sentAt)) << c.name;
    }
}

// Five programs of one minute: one a check would leave the fifth unsent, as
// the minute has only four checks while they are due.
TEST_F(SchedulerTest, EveryProgramOfAMinuteGoesOutAtItsFirstCheck)
{
    rig.Start();
    QStringList ids;
    // 1 + i % 3 puts P0 and P3 on channel 1, P1 and P4 on channel 2, and P2 on channel 3.
    for (int i = 0; i < 5; ++i)
        ids << rig.AddProgram(Wall(Monday, 10, 30), {MakeLabelLine(QString("P%1").arg(i))}, 1 + i % 3, heAtEnd,
                              QString("Program %1").arg(i));
    // The run stops ten seconds into 10:31, after every check of the due window, and all five
    // programs must still carry 10:30:00.
    rig.RunUntil(rig.Today(QTime(10, 31, 10)));
    for (const QString& id : ids) {
        const auto sent = rig.SentOf(id);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].at, rig.Today(QTime(10, 30)));
    }
    EXPECT_EQ(rig.ListOf(1), (QStringList{MakeLabelLine("P0"), MakeLabelLine("P3")})) << "in the order they were made";
    EXPECT_EQ(rig.ListOf(2), (QStringList{MakeLabelLine("P1"), MakeLabelLine("P4")}));
    EXPECT_EQ(rig.ListOf(3), (QStringList{MakeLabelLine("P2")}));
}

TEST_F(SchedulerTest, ASentProgramStaysSentAcrossARestartUntilItIsMoved)
{
    rig.Start();
    const QString id = rig.AddProgram(Wall(Monday, 10, 30), {MakeLabelLine("L")}, 1, heAtEnd);
    // Two seconds past the minute, only the 10:30:00 check has run.
    rig.RunUntil(rig.Today(QTime(10, 30, 2)));
    ASSERT_EQ(rig.SentOf(id).size(), 1u);

    // The scheduler is replaced as when the program starts again, but the channel is not cleared.
    // One entry in it at 10:32 therefore shows the program was not sent a second time.
    rig.MakeScheduler(); // the program starts again
    rig.Start();
    rig.RunUntil(rig.Today(QTime(10, 32)));
    EXPECT_EQ(rig.SentOf(id).size(), 1u);
    EXPECT_EQ(rig.ListOf(1).size(), 1);

    // Moving the program to 10:40 clears its sent mark and logs that, so it goes out again at its
    // new minute.
    ASSERT_TRUE(rig.scheduler->MoveProgram(id, Wall(Monday, 10, 40)));
    EXPECT_EQ(rig.SchedulerLines().back().text, "Setting program to NO emited.");
    EXPECT_FALSE(rig.MarkedSent(id));
    rig.RunUntil(rig.Today(QTime(10, 41)));
    const auto sent = rig.SentOf(id);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].at, rig.Today(QTime(10, 40)));
}

TEST_F(SchedulerTest, WhileDisabledNothingIsSentAndEnablingInTheDueWindowSendsIt)
{
    rig.Start();
    // Disabling also clears the option and stops the tick, and both are checked below.
    rig.scheduler->SetEnabled(false);
    EXPECT_FALSE(Options.ProgramationEnabled);
    EXPECT_FALSE(rig.scheduler->TickRunning());
    const QString id = rig.AddProgram(Wall(Monday, 10, 30), {MakeLabelLine("L")});
    // The run goes 40 seconds past 10:30, after both checks of that minute would have run.
    rig.RunUntil(rig.Today(QTime(10, 30, 40)));
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.MarkedSent(id));
    rig.scheduler->CheckProgramsTick(); // the hidden DEBUG command does nothing either
    EXPECT_TRUE(rig.sent.empty());

    // The scheduler is enabled at 10:30:40, inside the due window, so the next check, 10:31:00,
    // sends the program.
    rig.scheduler->SetEnabled(true);
    rig.RunUntil(rig.Today(QTime(10, 31, 30)));
    const auto sent = rig.SentOf(id);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at, rig.Today(QTime(10, 31)));
}

TEST_F(SchedulerTest, TheTickWaitsForItsFirstStart)
{
    // Start is never called here: the clock runs, but no tick starts and the file is not made.
    const QString file = rig.FileName();
    rig.RunUntil(rig.Today(QTime(10, 31)));
    EXPECT_FALSE(rig.scheduler->TickRunning());
    EXPECT_FALSE(QFileInfo::exists(file)) << "nothing is opened before the window's first show";
}

TEST_F(SchedulerTest, ThePurgeAtFortyFourFortyFourKeepsTodayAndSendsNothing)
{
    rig.Start();
    // The programs for yesterday at 23:59 and today at 00:00 are already past when added and never
    // go out; they only show what the purge removes and what it keeps.
    const QString yesterday = rig.AddProgram(Wall(Monday.addDays(-1), 23, 59), {MakeLabelLine("Y")});
    const QString midnight = rig.AddProgram(Wall(Monday, 0, 0), {MakeLabelLine("M")});
    // The 10:44 program goes out at its own minute, before the purge that follows 10:44:43.
    const QString at44 = rig.AddProgram(Wall(Monday, 10, 44), {MakeLabelLine("P44")}, 1, heAtEnd);
    int changes = 0;
    // This is connected after the programs are added, so only what the run does is counted.
    QObject::connect(rig.scheduler.get(), &Scheduler::ScheduleChanged, [&] { ++changes; });
    rig.RunUntil(rig.Today(QTime(10, 44, 43)));
    ASSERT_EQ(rig.SentOf(at44).size(), 1u);
    EXPECT_EQ(rig.SentOf(at44)[0].at, rig.Today(QTime(10, 44)));
    EXPECT_TRUE(rig.scheduler->Database().FindAppointment(yesterday));
    // Between 10:44:43 and 10:44:45 the purge removes the day before but keeps all of today, even
    // its first minute.
    rig.RunUntil(rig.Today(QTime(10, 44, 45)));
    EXPECT_FALSE(rig.scheduler->Database().FindAppointment(yesterday));
    EXPECT_TRUE(rig.scheduler->Database().FindAppointment(midnight));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rig.sent.size(), 1u);
}

// A wall clock set decades away (one bad answer of a time server, a slip of the
// operator) must not make the whole schedule "past": the purge goes only as far
// as the time that really passed.
TEST(SchedulerPurge, AClockSetFarAwayPurgesOnlyTheDaysThatReallyWentBy)
{
    // This is one day in milliseconds, the unit the shifts are given in.
    constexpr qint64 Day = 86'400'000;
    const QStringList all{"sunday", "monday 00:00", "monday 12:00", "tuesday", "wednesday"};
    struct Case {
        const char* name;
        qint64 shift;     // ms, at 10:40 on Monday
        QStringList kept; // a day later
    } cases[] = {
        {"the clock as it is", 0, {"tuesday", "wednesday"}},
        {"50 years ahead", 18'262 * Day, {"tuesday", "wednesday"}},
        {"a week ahead", 7 * Day, {"tuesday", "wednesday"}},
        {"40 years behind", -14'610 * Day, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own rig, because the case moves that rig's wall clock.
        SchedulerRig rig{QDateTime(Monday, QTime(10, 29, 50), Madrid)};
        rig.Start();
        const QDateTime starts[] = {Wall(Monday.addDays(-1), 23, 59), Wall(Monday, 0, 0), Wall(Monday, 12, 0),
                                    Wall(Monday.addDays(1), 9, 0), Wall(Monday.addDays(2), 9, 0)};
        QMap<QString, QString> names;
        for (int i = 0; i < all.size(); ++i)
            names[rig.AddProgram(starts[i], {MakeLabelLine(all[i])}, 1, heAtEnd, all[i])] = all[i];
        rig.RunUntil(rig.Today(QTime(10, 40)));
        rig.time.ShiftWall(c.shift);
        // The run goes a day and five minutes past the shifted time. With the clock as it is, that
        // reaches Tuesday 10:45, so Sunday and all of Monday are purged while Tuesday and
        // Wednesday stay. Fifty years ahead purges the same, because only one day really went by.
        // Forty years behind makes nothing past, so all five stay.
        rig.RunUntil(rig.time.Now().addMSecs(Day + 5 * 60'000));
        QStringList kept;
        for (const auto& [id, name] : names.asKeyValueRange())
            if (rig.scheduler->Database().FindAppointment(id))
                kept << name;
        // The names come out of the map in id order, so both lists are sorted before they are
        // compared.
        QStringList expected = c.kept;
        expected.sort();
        kept.sort();
        EXPECT_EQ(kept.join(", "), expected.join(", "));
    }
}

TEST_F(SchedulerTest, MissingFilesAreLoggedByTheChannelAndTheRestPlays)
{
    a = rig.Tone("a.wav");
    rig.Start();
    // The first file does not exist. heInterrupt on channel 2 starts what remains.
    rig.AddProgram(Wall(Monday, 10, 30), {rig.folder.FilePath("gone.wav"), a}, 2, heInterrupt);
    rig.RunUntil(rig.Today(QTime(10, 30, 1)));
    EXPECT_EQ(rig.ListOf(2), QStringList{"a.wav"});
    EXPECT_EQ(rig.Playing(2), "a.wav");
    bool logged = false;
    for (const LoggedLine& line : rig.log)
        logged = logged || line.text.contains(" " + LogEvents::FileUnreadable(2).ValuesText() + " ");
    EXPECT_TRUE(logged) << "the channel logs the file it could not read";
}

TEST_F(SchedulerTest, WhatCannotBeSentIsPassedOverWithoutTouchingOtherPrograms)
{
    rig.Start();
    // This appointment is saved with no program behind it.
    const Appointment bare = NewAppointment(Wall(Monday, 10, 30), Wall(Monday, 10, 31), "no program");
    ASSERT_TRUE(rig.scheduler->Database().SaveAppointment(bare));
    // Channel 7 is outside the three channels the rig checks.
    const QString nowhere = rig.AddProgram(Wall(Monday, 10, 30), {MakeLabelLine("L")}, 7);
    const QString later = rig.AddProgram(Wall(Monday, 11, 0), {MakeLabelLine("L")});
    // The run covers the due window of 10:30, and the 11:00 program is not yet due.
    rig.RunUntil(rig.Today(QTime(10, 32)));
    EXPECT_FALSE(rig.scheduler->Database().FindProgram(bare.EventID)) << "no row is made for it";
    EXPECT_TRUE(rig.MarkedSent(nowhere)) << "a program for no channel is marked and goes nowhere";
    EXPECT_FALSE(rig.MarkedSent(later));
    // None of the three channels took anything from the bare appointment or from the channel-7
    // program.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(rig.Channel(n).Count(), 0);
}

TEST_F(SchedulerTest, AProgramSavedForATimeAlreadyPastIsKeptButNotSent)
{
    rig.Start();
    // 10:00 is half an hour behind the clock at 10:29:50.
    const QString past = rig.AddProgram(Wall(Monday, 10, 0), {MakeLabelLine("past")}, 1, heAtEnd);
    // 10:29 is the minute the clock is in. Its due window runs to the end of 10:30, so the
    // 10:30:00 check sends it.
    const QString thisMinute = rig.AddProgram(Wall(Monday, 10, 29), {MakeLabelLine("now")}, 1, heAtEnd);
    rig.RunUntil(rig.Today(QTime(10, 45)));
    EXPECT_TRUE(rig.SentOf(past).empty());
    ASSERT_EQ(rig.SentOf(thisMinute).size(), 1u);
    EXPECT_EQ(rig.SentOf(thisMinute)[0].at, rig.Today(QTime(10, 30))) << "still in its due window";
    EXPECT_TRUE(rig.scheduler->Database().FindAppointment(past)) << "kept until the purge of the next day";
}

TEST_F(SchedulerTest, AProgramWhoseSentMarkCannotBeWrittenGoesOutOnceAndTheFailureIsReported)
{
    rig.Start();
    const QString id = rig.AddProgram(Wall(Monday, 10, 30), {MakeLabelLine("L")}, 1, heAtEnd);
    // The trigger makes each UPDATE on zelmar fail with "disk full", so the sent mark is never
    // stored. The run to 10:32 still covers three more checks of the due window.
    rig.OnFile("CREATE TRIGGER nomark BEFORE UPDATE ON zelmar BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    QStringList failures;
    QObject::connect(rig.scheduler.get(), &Scheduler::WriteFailed, [&](const QString& e) { failures << e; });
    rig.RunUntil(rig.Today(QTime(10, 32)));
    EXPECT_EQ(rig.SentOf(id).size(), 1u);
    EXPECT_EQ(rig.Channel(1).Count(), 1);
    ASSERT_EQ(failures.size(), 1);
    // The failure is signalled once and carries the database's message.
    EXPECT_TRUE(failures[0].contains("disk full")) << qPrintable(failures[0]);
}

TEST_F(SchedulerTest, AChannelWhoseWindowWasNeverShownIsSetUpBeforeItTakesAProgram)
{
    // The rig's channel 2 is dropped so that a window which was never shown takes its place.
    rig.channels[2].reset();
    startup::NoLinesMixer mixer;
    TheProgram().LineMixer = &mixer;
    TheProgram().RecordInput = [](int, bool) { return false; };
    TheProgram().OpenOutputDevice = [](int, void*) { return true; };
    // The window is built but not shown, so the scheduler must set its channel up before the
    // program goes in.
    ChannelWindow hidden(2, "FChannel2");
    TheProgram().ChannelPlayers[2] = &hidden.Channel();
    TheProgram().ChannelWindows[2] = &hidden;
    rig.Start();
    rig.AddProgram(Wall(Monday, 10, 30), {MakeLabelLine("L")}, 2, heAtEnd);
    rig.RunUntil(rig.Today(QTime(10, 30, 1)));
    EXPECT_TRUE(hidden.IsSetUp());
    hidden.show(); // the operator opens the window later: what was sent is still there
    EXPECT_EQ(hidden.Channel().Count(), 1);
    hidden.hide();
    // hidden and mixer are locals of this test, so the global pointers to them are cleared before
    // the locals are destroyed.
    TheProgram().ChannelWindows[2] = nullptr;
    TheProgram().ChannelPlayers[2] = nullptr;
    TheProgram().LineMixer = nullptr;
}

TEST_F(SchedulerTest, AWarningIsDueInItsMinuteOnce)
{
    rig.Start();
    std::vector<std::pair<QDateTime, QString>> warnings;
    QObject::connect(rig.scheduler.get(), &Scheduler::ReminderDue,
                     [&](const Appointment& a) { warnings.emplace_back(rig.time.Now(), a.Subject); });
    // The last argument is the warning's lead index: 1 is five minutes, 6 is an hour and 0 is
    // none, as the lead table's test checks.
    rig.AddProgram(Wall(Monday, 10, 40), {}, 1, heAtEnd, "five minutes", 1);
    rig.AddProgram(Wall(Monday, 11, 30), {}, 1, heAtEnd, "an hour", 6);
    rig.AddProgram(Wall(Monday, 10, 50), {}, 1, heAtEnd, "none", 0);
    // 10:31 less five minutes is 10:26, before the clock started at 10:29:50, so this warning
    // never comes.
    rig.AddProgram(Wall(Monday, 10, 31), {}, 1, heAtEnd, "already overdue", 1);
    rig.RunUntil(rig.Today(QTime(11, 0)));
    // 11:30 less an hour gives 10:30, and 10:40 less five minutes gives 10:35.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], std::make_pair(rig.Today(QTime(10, 30)), QString("an hour")))
        << "due at 10:30, just after the warnings started";
    EXPECT_EQ(warnings[1], std::make_pair(rig.Today(QTime(10, 35)), QString("five minutes")));
}

TEST(SchedulerDaylightSaving, TheSpringDaySendsASkippedMinuteOnceWhenTheClockShowsThreeOClock)
{
    const QDate spring(2026, 3, 29); // 02:00 CET becomes 03:00 CEST
    // The clock starts at 01:58, before the jump.
    SchedulerRig rig{QDateTime(spring, QTime(1, 58), Madrid)};
    rig.Start();
    const QString before = rig.AddProgram(Wall(spring, 1, 59), {MakeLabelLine("A")}, 1, heAtEnd);
    // 02:30 never shows on this day. The program goes out at 03:00 together with the 03:00
    // program, and each goes out once.
    const QString skipped = rig.AddProgram(Wall(spring, 2, 30), {MakeLabelLine("B")}, 1, heAtEnd);
    const QString three = rig.AddProgram(Wall(spring, 3, 0), {MakeLabelLine("C")}, 1, heAtEnd);
    const QString after = rig.AddProgram(Wall(spring, 3, 30), {MakeLabelLine("D")}, 1, heAtEnd);
    rig.RunUntil(rig.At(spring, QTime(5, 0)));
    for (const auto& [id, at] : {std::pair{before, QTime(1, 59)}, std::pair{skipped, QTime(3, 0)},
                                 std::pair{three, QTime(3, 0)}, std::pair{after, QTime(3, 30)}}) {
        const auto sent = rig.SentOf(id);
        ASSERT_EQ(sent.size(), 1u) << qPrintable(at.toString());
        EXPECT_EQ(sent[0].at, rig.At(spring, at));
    }
    // The skipped program goes into the list ahead of the 03:00 one.
    EXPECT_EQ(rig.ListOf(1),
              (QStringList{MakeLabelLine("A"), MakeLabelLine("B"), MakeLabelLine("C"), MakeLabelLine("D")}));
}

TEST(SchedulerDaylightSaving, TheAutumnDaySendsTheRepeatedHoursProgramOnceAtItsFirstPass)
{
    const QDate autumn(2026, 10, 25); // 03:00 CEST becomes 02:00 CET: 02:00-02:59 twice
    SchedulerRig rig{QDateTime(autumn, QTime(1, 58), Madrid)};
    rig.Start();
    const QString repeated = rig.AddProgram(Wall(autumn, 2, 30), {MakeLabelLine("B")}, 1, heAtEnd);
    const QString three = rig.AddProgram(Wall(autumn, 3, 0), {MakeLabelLine("C")}, 1, heAtEnd);
    // 00:30 UTC is 02:30 summer time, the first of the two 02:30s.
    const QDateTime firstPass = QDateTime(autumn, QTime(0, 30), QTimeZone::utc()).toTimeZone(Madrid);
    rig.RunUntil(QDateTime(autumn, QTime(4, 0), Madrid));
    const auto sent = rig.SentOf(repeated);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at, firstPass);
    // 7200 seconds is two hours ahead of UTC, the summer offset.
    EXPECT_EQ(sent[0].at.offsetFromUtc(), 7200) << "summer time: the first 02:30";
    ASSERT_EQ(rig.SentOf(three).size(), 1u);
    // The second 02:30 sends nothing, so B is in the list once.
    EXPECT_EQ(rig.ListOf(1), (QStringList{MakeLabelLine("B"), MakeLabelLine("C")}));
}

TEST(SchedulerDay, ADayOfHourlyProgramsRunsInSeconds)
{
    const QDate day(2026, 3, 17);
    // The clock starts one minute before the day.
    SchedulerRig rig{QDateTime(day.addDays(-1), QTime(23, 59), Madrid)};
    rig.Start();
    const Appointment first = NewAppointment(Wall(day, 0, 0), Wall(day, 0, 5), "Hourly");
    TProgram series = DefaultProgram(first, day);
    // The series repeats every 60 minutes on channel 2, up to the end of the day itself.
    series.WhenEmit = weSeveralTimes;
    series.RepitMinuts = 60;
    series.RepitionHastaDate = day;
    series.ChannelToEmit = 2;
    series.HowEmit = heAtEnd;
    series.Files = {MakeLabelLine("Hour")};
    ASSERT_EQ(rig.scheduler->Database().SaveEditedProgram(first, series, false), srSeveralTimes);
    rig.RunUntil(rig.At(day.addDays(1), QTime(0, 1)));
    // From 00:00 to 23:00 there are 24 sends, each at its whole hour.
    ASSERT_EQ(rig.sent.size(), 24u);
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(rig.sent[size_t(hour)].at, rig.At(day, QTime(hour, 0)));
    EXPECT_EQ(rig.Channel(2).Count(), 24);
}
