#pragma once

// What the channel tests share: timers the test moves forward, an in-memory
// mixer, the test-driven silent sound device with a capture of everything it
// mixes, and a log that remembers when each line was written.

#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/ChannelSyncs.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/SourceLineMixer.h"
#include "core/audio/uxBass.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "players/ChannelPlayer.h"
#include "players/PlayCounter.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/FakeLineMixer.h"
#include "tests/support/ManualTime.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace channeltest {

constexpr int Slot = 1;
constexpr int Rate = 44100;
constexpr std::uint32_t PeriodFrames = 441; // 10 ms
constexpr qint64 PeriodMs = 10;

// Timers that fire when the test's clock passes their due time.
using ManualTimerSource = ManualTime;

// The silent device, its capture and the measurements are the audio tests' own.
using audiotest::AmplitudeAt;
using audiotest::Mixed;
using audiotest::OpenTestDevice;

inline float StreamVolume(StreamHandle stream)
{
    float volume = -1.0f;
    zsound::ChannelGetAttribute(stream, zsound::AttribVolume, &volume);
    return volume;
}

struct LoggedLine {
    qint64 atMs;
    QString text;
};

// The test's time line, moved period by period: after each period of mixing
// the clock stands at its end and the main thread's work runs: posted
// messages, then the timers that came due.
class PeriodClock {
public:
    explicit PeriodClock(ManualTimerSource& timers) : timers_(timers) {}

    // Mixes period by period; after each one the clock and the timers stand at
    // its end and the main thread's work runs: timers come due, then the
    // messages posted during the period and by the timers are handled.
    void Run(double seconds)
    {
        const auto periods = std::llround(seconds * 1000.0 / double(PeriodMs));
        for (qint64 i = 0; i < periods; ++i)
            Step();
    }
    // The same at the wall clock's pace, as a sound card takes its periods: for a station on a real server, whose
    // audio comes no faster than it plays. Between periods the event loop runs, for the calls and timers of the
    // network's start of a stream.
    void RunPaced(double seconds)
    {
        const qint64 from = nowMs_;
        const qint64 end = from + std::llround(seconds * 1000.0);
        QElapsedTimer wall;
        wall.start();
        while (nowMs_ < end) {
            while (nowMs_ < end && nowMs_ - from < wall.elapsed())
                Step();
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    }
    qint64 NowMs() const { return nowMs_; }

private:
    void Step()
    {
        zsound::testing::Advance(PeriodFrames);
        nowMs_ += PeriodMs;
        timers_.AdvanceTo(nowMs_);
        QCoreApplication::sendPostedEvents();
    }

    ManualTimerSource& timers_;
    qint64 nowMs_ = 0;
};

// A program of the test's own: its timers, mixer and random generator.
inline Program TestProgram(ManualTimerSource& timers, SourceLineMixer& mixer, QRandomGenerator& random)
{
    Program program;
    program.Timers = &timers;
    program.LineMixer = &mixer;
    program.Random = &random;
    return program;
}

// A channel on slot 1 of the test device with its own timers, mixer, random
// generator and log in the program's registry, driven period by period.
class ChannelRig {
public:
    TempProgramFolder folder;
    ManualTimerSource timers;
    FakeLineMixer mixer;
    QRandomGenerator random{20240307};
    ScopedProgram program{TestProgram(timers, mixer, random)};
    std::unique_ptr<ChannelPlayer> channel;
    std::vector<LoggedLine> log;

    ChannelRig()
    {
        OpenTestDevice();
        Mixed().clear();
        Channels[Slot].StreamA = 0;
        Channels[Slot].StreamB = 0;
        mixer.product = Channels[Slot].DeviceName;
        Options = TOptions();
        Options.FadeInterval[Slot] = 1;
        Options.CrossfadeInterval[Slot] = 2;
        Options.CrossfadeMin[Slot] = 2;
        Options.Volume[Slot] = 100;
        StartLog();
        Log.Level = LogLevelEverything;
        connection_ = QObject::connect(LogLines(), &LogLineSignal::LineWritten, [this](const QString& line) {
            log.push_back({clock_.NowMs(), line});
        });
        channel = std::make_unique<ChannelPlayer>(Slot);
    }

    ~ChannelRig()
    {
        QObject::disconnect(connection_);
        ChannelStopBoth(Slot);
        QCoreApplication::removePostedEvents(channel.get());
        channel.reset();
        CloseLogFile();
        Log.FileName.clear();
        Log.Level = LogLevelNone;
        LogFolder.clear();
    }

    void Run(double seconds) { clock_.Run(seconds); }
    void RunPaced(double seconds) { clock_.RunPaced(seconds); }
    qint64 NowMs() const { return clock_.NowMs(); }

    // Messages already posted (a stop that moves on) are handled.
    void Settle() { QCoreApplication::sendPostedEvents(); }

    QString Tone(const QString& name, double seconds, double frequency)
    {
        const QString path = folder.FilePath(name);
        // 16-bit PCM, the form the WAV header reader knows.
        EXPECT_TRUE(MakeTone(path, seconds, Rate, 2, frequency, {"-b", "16"}));
        return path;
    }

    // Times (ms) at which each file started, in order, with the text of its line.
    std::vector<std::pair<qint64, QString>> Starts() const
    {
        const QString values = Values(LogEvents::FileStarted(Slot));
        std::vector<std::pair<qint64, QString>> starts;
        for (const LoggedLine& line : log) {
            const qsizetype at = line.text.indexOf(values);
            if (at >= 0)
                starts.emplace_back(line.atMs, line.text.mid(at + values.size()));
        }
        return starts;
    }

    qint64 StartOf(const QString& path) const
    {
        for (const auto& [atMs, text] : Starts()) {
            if (text.startsWith(path + " ("))
                return atMs;
        }
        return -1;
    }

    // Lines whose text (after the four values) contains the given text.
    std::vector<LoggedLine> LinesWith(const QString& text) const
    {
        std::vector<LoggedLine> found;
        for (const LoggedLine& line : log) {
            if (line.text.contains(text))
                found.push_back(line);
        }
        return found;
    }

    // Lines of the event whose text starts with the given text.
    std::vector<LoggedLine> LinesOf(const TLogEvent& event, const QString& text = {}) const
    {
        return LinesWith(Values(event) + text);
    }

    // The event's values as a line carries them, between blanks.
    static QString Values(const TLogEvent& event) { return " " + event.ValuesText() + " "; }

private:
    QMetaObject::Connection connection_;
    PeriodClock clock_{timers};
};

} // namespace channeltest
