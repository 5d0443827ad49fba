#pragma once

// What the scheduler tests share: the three channels on the test-driven
// silent device, a wall clock and timers on one time line the test moves (in
// the time zone the test chooses), the schedule file in a temporary program
// folder, and the log lines with the clock time they were written at.

#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/media/PlaylistItems.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "players/ChannelPlayer.h"
#include "scheduler/Scheduler.h"
#include "scheduler/WallTime.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/ManualTime.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace schedtest {

inline const QTimeZone Madrid("Europe/Madrid");
// The Wednesday the window tests of the scheduler start on, and wall-clock times of its month.
inline const QDate TestWednesday(2026, 3, 18);
inline QDateTime MarchWall(int day, int hour, int minute)
{
    return WallTime(QDate(2026, 3, day), QTime(hour, minute));
}

struct LoggedLine {
    QDateTime at; // the clock's time
    QString text;
};

struct SentProgram {
    QDateTime at; // the clock's time
    QString eventId;
    int channel;
};

class SchedulerRig {
public:
    TempProgramFolder folder;
    ManualTime time;
    QRandomGenerator random{20260316};
    std::array<std::unique_ptr<ChannelPlayer>, 4> channels;
    std::unique_ptr<ScopedProgram> program;
    std::unique_ptr<Scheduler> scheduler;
    std::vector<LoggedLine> log;
    std::vector<SentProgram> sent;

    // The clock starts at start (a time in its own zone).
    explicit SchedulerRig(const QDateTime& start) : time(start)
    {
        audiotest::OpenTestDevice();
        audiotest::Mixed().clear();
        Options = TOptions();
        Options.ProgramationEnabled = true;
        for (int n = 1; n <= 3; ++n) {
            Channels[n].StreamA = 0;
            Channels[n].StreamB = 0;
            Options.FadeInterval[n] = 1;
            Options.Volume[n] = 100;
        }
        Program parts;
        parts.Clock = &time;
        parts.Steady = &time;
        parts.Timers = &time;
        parts.Random = &random;
        program = std::make_unique<ScopedProgram>(std::move(parts));
        // The log dates its lines by the program's clock: the test's.
        StartLog();
        Log.Level = LogLevelEverything;
        connection_ = QObject::connect(LogLines(), &LogLineSignal::LineWritten, [this](const QString& line) {
            log.push_back({time.Now(), line});
        });
        for (int n = 1; n <= 3; ++n) {
            channels[size_t(n)] = std::make_unique<ChannelPlayer>(n);
            TheProgram().ChannelPlayers[size_t(n)] = channels[size_t(n)].get();
        }
        MakeScheduler();
    }

    ~SchedulerRig()
    {
        scheduler.reset();
        QObject::disconnect(connection_);
        for (int n = 1; n <= 3; ++n) {
            ChannelStopBoth(n);
            QCoreApplication::removePostedEvents(channels[size_t(n)].get());
            channels[size_t(n)].reset();
        }
        CloseLogFile();
        program.reset();
        Log.FileName.clear();
        Log.Level = LogLevelNone;
        LogFolder.clear();
        Options = TOptions();
    }

    ChannelPlayer& Channel(int n) { return *channels[size_t(n)]; }
    QString FileName() const { return folder.FilePath(QStringLiteral("programation.pro")); }

    // A scheduler of its own over the same file, as after a restart of the program.
    void MakeScheduler()
    {
        scheduler = std::make_unique<Scheduler>();
        QObject::connect(scheduler.get(), &Scheduler::ProgramSent, [this](const QString& id, int channel) {
            sent.push_back({time.Now(), id, channel});
        });
    }

    void Start() { ASSERT_NE(scheduler->Start(FileName()), ScheduleDatabase::OpenResult::NotOpened); }

    // Moves the clock on to clockTime second by second; after each step the
    // messages posted on the way (a channel moving on) are handled.
    void RunUntil(const QDateTime& clockTime)
    {
        const qint64 target = time.Elapsed() + time.Now().msecsTo(clockTime);
        while (time.Elapsed() < target) {
            time.AdvanceTo(std::min(target, time.Elapsed() + 1000));
            QCoreApplication::sendPostedEvents();
        }
    }

    // The clock jumps to clockTime as if the event loop had been busy: the tick
    // that fell due on the way fires late, at clockTime.
    void StallUntil(const QDateTime& clockTime)
    {
        time.JumpTo(time.Elapsed() + time.Now().msecsTo(clockTime));
        RunUntil(clockTime);
    }

    QDateTime At(const QDate& date, const QTime& wall) const { return QDateTime(date, wall, time.Now().timeZone()); }
    QDateTime Today(const QTime& wall) const { return At(time.Now().date(), wall); }

    QString Tone(const QString& name, double seconds = 3.0, double frequency = 440.0)
    {
        const QString path = folder.FilePath(name);
        EXPECT_TRUE(MakeTone(path, seconds, 44100, 2, frequency, {"-b", "16"}));
        return path;
    }

    // A one-time program with its appointment at a wall-clock start.
    QString AddProgram(const QDateTime& wallStart, const QStringList& items, int channel = 1, int how = heAfterCurrent,
                       const QString& subject = QStringLiteral("News"), int warningLead = 0)
    {
        Appointment appointment = NewAppointment(wallStart, wallStart.addSecs(300), subject);
        appointment.ReminderLeadIndex = warningLead;
        appointment.ReminderMoment = ReminderMomentFor(wallStart, warningLead);
        appointment.Reminder = appointment.ReminderMoment.isValid();
        TProgram p = DefaultProgram(appointment, wallStart.date());
        p.Files = items;
        p.ChannelToEmit = channel;
        p.HowEmit = how;
        p.MinutsBefore2Warning = warningLead;
        EXPECT_EQ(scheduler->Database().SaveEditedProgram(appointment, p, true), srNothing)
            << qPrintable(scheduler->Database().LastError());
        return appointment.EventID;
    }

    // The channel's list as file names (the item string of entries without a file).
    QStringList ListOf(int n) const
    {
        QStringList names;
        for (const TTemaData& entry : channels[size_t(n)]->Entries())
            names << (entry.FileName.isEmpty() ? entry.Title : QFileInfo(entry.FileName).fileName());
        return names;
    }

    // The file the channel plays, by its name; empty when none.
    QString Playing(int n) const
    {
        ChannelPlayer& channel = *channels[size_t(n)];
        if (!channel.OnAir())
            return {};
        return QFileInfo(channel.CurrentFile()).fileName();
    }

    // The log lines of an event, with what they say.
    std::vector<LoggedLine> LinesOf(const TLogEvent& event) const
    {
        std::vector<LoggedLine> found;
        const QString values = QLatin1Char(' ') + event.ValuesText() + QLatin1Char(' ');
        for (const LoggedLine& line : log) {
            const qsizetype at = line.text.indexOf(values);
            if (at >= 0)
                found.push_back({line.at, line.text.mid(at + values.size())});
        }
        return found;
    }

    QStringList TextsOf(const TLogEvent& event) const
    {
        QStringList texts;
        for (const LoggedLine& line : LinesOf(event))
            texts << line.text;
        return texts;
    }

    // The log lines of the scheduler's own events.
    std::vector<LoggedLine> SchedulerLines() const { return LinesOf(LogEvents::ProgramSent()); }

    std::vector<SentProgram> SentOf(const QString& eventId) const
    {
        std::vector<SentProgram> found;
        for (const SentProgram& s : sent)
            if (s.eventId == eventId)
                found.push_back(s);
        return found;
    }

    // Runs a statement on the schedule file through a connection of the test's
    // own, as another program would (a trigger that makes writes fail).
    void OnFile(const QString& sql) const
    {
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rig-raw"));
            raw.setDatabaseName(FileName());
            ASSERT_TRUE(raw.open());
            QSqlQuery query(raw);
            EXPECT_TRUE(query.exec(sql)) << qPrintable(sql);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rig-raw"));
    }

    bool MarkedSent(const QString& eventId) const
    {
        const std::optional<TProgram> p = scheduler->Database().FindProgram(eventId);
        return p && p->AlreadyEmited;
    }

private:
    QMetaObject::Connection connection_;
};

} // namespace schedtest
