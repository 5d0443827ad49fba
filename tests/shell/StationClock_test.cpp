/*
 * Tests the station clock from its pure rules outward. The rules cover when the hour signal and
 * the spoken hour fall due, and how SNTP stamps, offsets, requests and answers are built and
 * checked. The playout tests hear the signal and the spoken hour in channel 1's mix, then the time
 * sync runs against a local UDP server, and finally the clock window's layout is checked. ClockRig
 * advances the mixer and the rig's timers together in 10 ms steps, so audio frames line up with
 * clock seconds. TimeSyncTest swaps the system-clock shift for a recorder and waits on the log for
 * each sync's result.
 */
#include "shell/StationClock.h"
#include "core/SntpPacket.h"
#include "core/uLog.h"
#include "shell/HourSignals.h"
#include "shell/uClock.h"
#include "tests/players/ChannelTestRig.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>
#include <atomic>
#include <cerrno>

namespace {

using channeltest::ChannelRig;

// ---- The rules -------------------------------------------------------------------------------------------------

TEST(HourSignalRules, TheSignalStartsBeepNumberSecondsBeforeEachPeriodEnds)
{
    // One clock reading: minute and second within the hour, the period in minutes, the beep count,
    // and whether the signal should start at that moment.
    struct Case {
        int minute, second, period, beeps;
        bool due;
    };
    // The cases expect the signal when the next minute is a multiple of the period and the second
    // is 61 minus the beeps: 5 beeps give 56, 10 give 51, 60 give 1. Minute 29 is due with period
    // 30 (30 % 30 = 0) but not with 60, and minute 44 is due with period 15 because 45 is a
    // multiple of 15.
    const Case cases[] = {
        {59, 56, 60, 5, true},
        {29, 56, 60, 5, false},
        {59, 55, 60, 5, false},
        {29, 56, 30, 5, true},
        {59, 56, 30, 5, true},
        {14, 56, 30, 5, false},
        {14, 56, 15, 5, true},
        {44, 56, 15, 5, true},
        {45, 56, 15, 5, false},
        {59, 51, 60, 10, true},
        {59, 1, 60, 60, true},
        // No period chosen yet, or one the clock does not offer.
        {59, 56, 0, 5, false},
        {59, 56, 45, 5, false},
    };
    // The table has no names, so the message prints the failing reading.
    for (const Case& c : cases)
        EXPECT_EQ(IsHourSignalDue(c.minute, c.second, c.period, c.beeps), c.due)
            << c.minute << ":" << c.second << " every " << c.period << " with " << c.beeps;
    // No beeps: second 61 never comes.
    for (int second = 0; second < 60; ++second)
        EXPECT_FALSE(IsHourSignalDue(59, second, 60, 0));
}

TEST(HourSignalRules, TheHourIsSpokenAtSecondOneAndAnEntryWithASeparatorIsAFile)
{
    // Only second 1 of minute 0 speaks the hour; one second or one minute off is too late.
    EXPECT_TRUE(IsSpokenHourDue(0, 1));
    EXPECT_FALSE(IsSpokenHourDue(0, 0));
    EXPECT_FALSE(IsSpokenHourDue(1, 1));
    // Either separator, slash or backslash, marks a path to a sound file; words without one are
    // text to be spoken.
    EXPECT_TRUE(IsVoiceSoundFile("/music/hours/13.mp3"));
    EXPECT_TRUE(IsVoiceSoundFile("C:\\hours\\13.mp3"));
    EXPECT_FALSE(IsVoiceSoundFile("Son las trece"));
    EXPECT_FALSE(IsVoiceSoundFile(""));
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 3));
    // The face shows hh:mm:ss, then day, the locale's short month name and the four-digit year, so
    // the expected text asks QLocale for the month rather than fixing it.
    EXPECT_EQ(ClockDisplayText(t), "09:05:03 07-" + QLocale().monthName(3, QLocale::ShortFormat) + "-2026");
}

// ---- The time server's packets ------------------------------------------------------------------------------------

TEST(SntpPackets, TimestampsAndTheOffset)
{
    // A round trip through the NTP form must land within a microsecond, allowing for rounding in
    // the conversions.
    const qint64 now = 1767225600123456LL; // 2026-01-01 00:00:00.123456
    EXPECT_NEAR(double(UnixMicrosecondsFromNtp(NtpFromUnixMicroseconds(now), now)), double(now), 1.0);
    // A stamp's 32 seconds bits wrap on 2036-02-07 06:28:16; it is read in the era nearest the local clock.
    constexpr qint64 Second = 1'000'000;
    // A mean Gregorian year of 365.2425 days, in microseconds.
    constexpr qint64 Year = 31'556'952LL * Second;
    // 2^32 seconds after the NTP epoch of 1900, less the 2,208,988,800 seconds from that epoch to
    // 1970: the Unix second at which the stamp's seconds field wraps.
    const qint64 wrap = 2085978496LL * Second;
    struct Case {
        const char* name;
        qint64 local, server;
    } cases[] = {
        {"both before the wrap", now, now + 90 * Second},
        {"the server just past the wrap", wrap - 60 * Second, wrap + 60 * Second},
        {"the local clock just past the wrap", wrap + 60 * Second, wrap - 60 * Second},
        {"the server 50 years ahead", now, now + 50 * Year},
        {"the server 40 years behind", now, now - 40 * Year},
        {"the local clock in the next era, the server 60 years behind", wrap + 30 * Year, wrap - 30 * Year},
        {"the local clock 60 years behind", now - 60 * Year, now},
        // A fixed rule (top bit clear: after 2036) reads these a whole era off.
        {"the local clock in 2090, the server 20 years ahead", wrap + 54 * Year, wrap + 74 * Year},
        {"the local clock in 1965, the server a year ahead", -5 * Year, -4 * Year},
    };
    // Each server time is encoded, then decoded against the local time, and must come back in the
    // right era whether it lies before, across or decades from the wrap.
    for (const Case& c : cases)
        EXPECT_NEAR(double(UnixMicrosecondsFromNtp(NtpFromUnixMicroseconds(c.server), c.local)), double(c.server), 1.0)
            << c.name;
    // The server runs 5 s ahead; the answer took 100 ms each way.
    EXPECT_EQ(SntpOffset(1000, 5100 + 1000, 5120 + 1000, 1220), 5000);
    // Like the line above, the offset averages the two legs, ((t2 - t1) + (t3 - t4)) / 2. Above,
    // (5100 + 4900) / 2 = 5000. Here ((4000 - 10000) + (4000 - 10400)) / 2 = (-6000 - 6400) / 2 =
    // -6200, a server behind the client.
    EXPECT_EQ(SntpOffset(10'000, 4'000, 4'000, 10'400), -6'200);
}

// Builds a zero-filled answer of SntpPacketSize bytes with only the fields the checker reads.
// These are the first byte, the stratum, and big-endian 64-bit stamps at offsets 24 (origin), 32
// (receive) and 40 (transmit). Receive and transmit both get `time`, so the server appears to
// answer instantly.
QByteArray Answer(quint8 first, quint8 stratum, NtpTimestamp origin, NtpTimestamp time)
{
    QByteArray p(SntpPacketSize, '\0');
    p[0] = char(first);
    p[1] = char(stratum);
    qToBigEndian<quint64>(origin, p.data() + 24);
    qToBigEndian<quint64>(time, p.data() + 32);
    qToBigEndian<quint64>(time, p.data() + 40);
    return p;
}

TEST(SntpPackets, AnAnswerIsCheckedBeforeItIsTrusted)
{
    const NtpTimestamp sent = NtpFromUnixMicroseconds(1767225600000000LL);
    // Three seconds after the send; one second is 1 << 32 in the stamp's 32.32 fixed-point form.
    const NtpTimestamp time = sent + (NtpTimestamp(3) << 32);
    struct Case {
        QByteArray datagram;
        SntpAnswerCheck expected;
    };
    // The first byte packs leap indicator, version and mode. 0x23 and 0x25 differ from 0x24 only
    // in the low three mode bits, 0xE4 sets the two leap bits, and 0x1C keeps mode 4 with version
    // 3. Strata 0 and 16 lie outside the accepted range. An origin one unit off must not match the
    // request, and a zero transmit stamp is refused.
    const Case cases[] = {
        {Answer(0x24, 2, sent, time), SntpAnswerCheck::Ok},
        {Answer(0x1C, 1, sent, time), SntpAnswerCheck::Ok}, // version 3 server
        {Answer(0x23, 2, sent, time), SntpAnswerCheck::WrongMode},
        {Answer(0x25, 2, sent, time), SntpAnswerCheck::WrongMode},
        {Answer(0xE4, 2, sent, time), SntpAnswerCheck::NotSynchronised},
        {Answer(0x24, 0, sent, time), SntpAnswerCheck::BadStratum},
        {Answer(0x24, 16, sent, time), SntpAnswerCheck::BadStratum},
        {Answer(0x24, 2, sent + 1, time), SntpAnswerCheck::OriginMismatch},
        {Answer(0x24, 2, sent, 0), SntpAnswerCheck::NoTransmitTime},
        {Answer(0x24, 2, sent, time).left(47), SntpAnswerCheck::TooShort},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSntpAnswer(c.datagram, sent).check, c.expected) << qPrintable(SntpCheckText(c.expected));
    // A request has the full packet size and mode 3 in the low three bits. It carries the send
    // time in the transmit field at offset 40, which a server copies back as the origin.
    const QByteArray request = SntpRequest(sent);
    ASSERT_EQ(request.size(), SntpPacketSize);
    EXPECT_EQ(quint8(request[0]) & 7, 3);
    EXPECT_EQ(qFromBigEndian<quint64>(request.constData() + 40), sent);
}

// ---- The clock on the test device -----------------------------------------------------------------------------------

// A channel 1 on the test device, the wall clock and the timers on the
// test's time line starting at `start`, the hour signal a 1 kHz tone.
class ClockRig : public ChannelRig {
public:
    // The rig's time line starts at 08:00 of its day; the clock starts at `start`.
    explicit ClockRig(QTime start)
    {
        // The rig's timers begin at 08:00, so stepping them by the milliseconds from 08:00 to
        // `start` puts the clock at `start`.
        timers.AdvanceTo(QTime(8, 0).msecsTo(start));
        // The program's clock reads the rig's timers and channel 1 is the rig's channel, so
        // whatever the station clock plays lands in the mix the tests inspect.
        program.Get().Clock = &timers;
        program.Get().ChannelPlayers[1] = channel.get();
        // A one-second 1 kHz tone as the beep, switched on, hourly, with 5 beeps, so the signal is
        // due at second 56 of minute 59.
        Options.BeepWaveFile = Tone("beeps6.wav", 1.0, SignalFrequency);
        Options.BeepActive = true;
        Options.BeepMinutes = 60;
        Options.BeepNumber = 5;
    }

    // Mixing and the time line move on together, 10 ms at a time.
    void RunSeconds(double seconds)
    {
        // One step per 10 ms: 9.0 seconds gives 900 steps. llround keeps 2.05 * 100, which falls
        // just under 205 in floating point, from truncating to 204.
        const auto periods = std::llround(seconds * 100);
        for (qint64 i = 0; i < periods; ++i) {
            // Audio and timers move by the same 10 ms. Posted events are then delivered, so
            // signals queued by timer slots take effect before the next step.
            zsound::testing::Advance(channeltest::PeriodFrames);
            timers.Advance(channeltest::PeriodMs);
            QCoreApplication::sendPostedEvents();
        }
    }

    static constexpr double SignalFrequency = 1000.0;
    StationClock clock;
};

TEST(StationClockPlayout, TheHourSignalStartsAtSecond56OnChannelOnesDevice)
{
    ClockRig rig(QTime(12, 59, 50));
    rig.clock.Start();
    ASSERT_TRUE(rig.clock.BeepLoaded());
    ASSERT_GT(rig.clock.BeepSound().Seconds(), 0.9);
    // Nine seconds covers 12:59:50 to 12:59:59. The tone should appear 6 s in (12:59:56) within 30
    // ms, still sound at 6.5 s, and be gone by 8.5 s.
    rig.RunSeconds(9.0);
    const std::ptrdiff_t first = audiotest::FirstFrameWith(ClockRig::SignalFrequency, 0.2);
    ASSERT_GE(first, 0) << "no hour signal";
    EXPECT_NEAR(double(first) / audiotest::Rate, 6.0, 0.03) << "at 12:59:56";
    EXPECT_GT(audiotest::AmplitudeAt(ClockRig::SignalFrequency, 6.5), 0.2);
    EXPECT_LT(audiotest::AmplitudeAt(ClockRig::SignalFrequency, 8.5), 0.01) << "the one-second signal is over";
}

TEST(StationClockPlayout, NoSignalWhenSwitchedOffOrBeforeTheFirstShow)
{
    ClockRig rig(QTime(12, 59, 50));
    // 12:59:56 passes before Start, so nothing may sound; then the clock is started with the
    // signal switched off.
    rig.RunSeconds(8.0); // never started
    Options.BeepActive = false;
    rig.clock.Start();
    rig.RunSeconds(8.0);
    // A lower threshold than the 0.2 used above catches even a faint tone; a negative frame means
    // none was found.
    EXPECT_LT(audiotest::FirstFrameWith(ClockRig::SignalFrequency, 0.05), 0);
}

// Root mean square of the mix over `frames` frames from `firstFrame`. The mix holds two floats per
// frame, so indices are doubled. Samples past the end of the mix count as silence, and the divisor
// is at least 1, so zero frames give 0.
double Rms(std::size_t firstFrame, std::size_t frames)
{
    const std::vector<float>& mix = audiotest::Mixed();
    double sum = 0.0;
    for (std::size_t i = firstFrame * 2; i < std::min(mix.size(), (firstFrame + frames) * 2); ++i)
        sum += double(mix[i]) * mix[i];
    return std::sqrt(sum / double(std::max<std::size_t>(1, frames * 2)));
}

TEST(StationClockPlayout, TheHourIsSpokenAtOneSecondPastAndIsAudible)
{
    ClockRig rig(QTime(12, 59, 59));
    Options.VoiceReadHourOClock = true;
    // Hour 12 also has a text, so speaking the hour just ended instead of the one just begun would
    // show in `hour`.
    Options.VoiceHours[13] = "It is one o'clock";
    Options.VoiceHours[12] = "wrong hour";
    std::shared_ptr<const SoundSamples> spoken;
    int hour = -1;
    QObject::connect(&rig.clock, &StationClock::HourSpoken, [&](int h, std::shared_ptr<const SoundSamples> s) {
        hour = h;
        spoken = s;
    });
    rig.clock.Start();
    // 2.05 s from 12:59:59 reaches 13:00:01.05. The spoken sound may arrive through the event
    // loop, so the test then waits for the signal.
    rig.RunSeconds(2.05); // past 13:00:01
    ASSERT_TRUE(RunEventsUntil([&] { return spoken != nullptr; })) << "nothing was spoken";
    EXPECT_EQ(hour, 13);
    EXPECT_GT(spoken->Seconds(), 0.5);
    EXPECT_LT(spoken->Seconds(), 10.0);
    // Mixed frames so far mark where the spoken hour begins; the extra half second of running
    // covers any delay in its start.
    const std::size_t from = audiotest::MixedFrames();
    rig.RunSeconds(spoken->Seconds() + 0.5);
    EXPECT_GT(Rms(from, std::size_t(spoken->Seconds() * audiotest::Rate)), 0.01) << "the spoken hour is silent";
    // The text has no path separator, so it is spoken rather than put into the channel's list.
    EXPECT_EQ(rig.channel->Count(), 0) << "a spoken text goes into no list";
}

TEST(StationClockPlayout, AnHourlyFileGoesInAfterThePlayingEntryAndPlaysAtOnce)
{
    ClockRig rig(QTime(23, 59, 58));
    Options.VoiceReadHourOClock = true;
    for (int i = 0; i < 6; ++i)
        rig.channel->AddItem(rig.Tone(QStringLiteral("song%1.wav").arg(i), 30.0, 440.0), true);
    rig.channel->PlayItemNow(4);
    rig.RunSeconds(0.2);
    ASSERT_EQ(rig.channel->CurrentIndex(), 4);
    // Hour 0 gets a 2 kHz file, a pitch none of the songs has.
    Options.VoiceHours[0] = rig.Tone("midnight.wav", 3.0, 2000.0);
    rig.clock.Start();
    // 3.5 s from 23:59:58.2 passes 00:00:01. The file is expected right after playing entry 4, as
    // entry 5, not kept, and playing at once. 2 kHz in the mix half a second before its end shows
    // it is heard.
    rig.RunSeconds(3.5);
    ASSERT_EQ(rig.channel->Count(), 7);
    EXPECT_EQ(rig.channel->Entries().at(5).FileName, Options.VoiceHours[0]);
    EXPECT_FALSE(rig.channel->Entries().at(5).Keep);
    EXPECT_EQ(rig.channel->CurrentIndex(), 5);
    EXPECT_GT(audiotest::AmplitudeAt(2000.0, double(audiotest::MixedFrames()) / audiotest::Rate - 0.5), 0.1);
}

TEST(StationClockPlayout, AMissingHourlyFileLeavesTheChannelAsItIs)
{
    ClockRig rig(QTime(13, 59, 58));
    Options.VoiceReadHourOClock = true;
    // A path under a folder that does not exist. Past 14:00:01 the list and the playing entry must
    // be unchanged, and the path must appear in the log.
    Options.VoiceHours[14] = rig.folder.FilePath("gone/14.mp3");
    rig.channel->AddItem(rig.Tone("song.wav", 30.0, 440.0), true);
    rig.channel->PlayItemNow(0);
    rig.clock.Start();
    rig.RunSeconds(3.5);
    EXPECT_EQ(rig.channel->Count(), 1);
    EXPECT_EQ(rig.channel->CurrentIndex(), 0);
    EXPECT_FALSE(rig.LinesWith("gone/14.mp3").empty()) << "the missing file is logged";
}

// ---- The time sync ------------------------------------------------------------------------------------------------

// A time server on 127.0.0.1 that answers each request as told.
class TimeServer {
public:
    // How an answer is made from the request's transmit time and the server's time.
    std::function<QByteArray(NtpTimestamp origin, NtpTimestamp now)> answer;
    // Added to the wall clock to give the server's time: 90 s ahead unless a test sets it.
    qint64 aheadMicroseconds = 90'000'000;
    // Counts each datagram read, answered or not.
    int requests = 0;

    TimeServer()
    {
        // Port 0 lets the system pick a free port, which Port() reads back.
        socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            // Drains every pending datagram, since one readyRead can stand for several.
            while (socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                QByteArray request(socket.pendingDatagramSize(), '\0');
                socket.readDatagram(request.data(), request.size(), &from, &port);
                ++requests;
                // Short requests and a null `answer` get no reply, which the client sees as a
                // timeout.
                if (request.size() < SntpPacketSize || !answer)
                    continue;
                // The request's transmit stamp becomes the answer's origin, as a server echoes it.
                // The server's time is the wall clock plus aheadMicroseconds, in NTP form.
                const NtpTimestamp origin = qFromBigEndian<quint64>(request.constData() + 40);
                const NtpTimestamp now = NtpFromUnixMicroseconds(SntpQueryNow() + aheadMicroseconds);
                socket.writeDatagram(answer(origin, now), from, port);
            }
        });
    }
    int Port() const { return socket.localPort(); }
    static qint64 SntpQueryNow();

    QUdpSocket socket;
};

qint64 TimeServer::SntpQueryNow()
{
    // Milliseconds since 1970 scaled to microseconds, so the server's clock moves in millisecond
    // steps.
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

class TimeSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options restart from defaults in each test. The maximum offset is in seconds (86400, one
        // day), as the bound test's messages show.
        Options = TOptions{};
        Options.SntpServer = "127.0.0.1";
        Options.SntpPort = server.Port();
        Options.SntpTimeout = 2000;
        Options.SntpMaxOffset = 86400;
        // The system clock is never really changed: each shift is recorded, and EPERM is returned
        // while `refuse` is set.
        program.Get().ShiftSystemClock = [this](qint64 offset) {
            shifts.push_back(offset);
            return refuse.load() ? EPERM : 0;
        };
        // Logging everything and collecting each written line lets Synced and the assertions read
        // the sync's result line.
        StartLog();
        Log.Level = LogLevelEverything;
        QObject::connect(LogLines(), &LogLineSignal::LineWritten, &receiver,
                         [this](const QString& line) { logged << line; });
    }
    void TearDown() override
    {
        // Undoes the global log state SetUp changed, so later tests start without this log.
        CloseLogFile();
        Log.Level = LogLevelNone;
        LogFolder.clear();
        Log.FileName.clear();
    }

    bool Synced()
    {
        // Waits for a log line holding " 11 104 -1 ", which both the ok and error results below
        // contain, so it returns once a sync has ended either way.
        return RunEventsUntil([this] { return !logged.filter(" 11 104 -1 ").isEmpty(); });
    }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ScopedProgram program{Program{}};
    TimeServer server;
    std::vector<qint64> shifts; // written on the worker thread, read after the result came back
    // Read by the shift on the worker thread while the test sets it, hence atomic.
    std::atomic<bool> refuse{false};
    QObject receiver;
    QStringList logged;
    StationClock clock;
};

TEST_F(TimeSyncTest, AGoodAnswerMovesTheClockByTheOffset)
{
    server.answer = [](NtpTimestamp origin, NtpTimestamp now) { return Answer(0x24, 2, origin, now); };
    // The start-up sync against a valid answer from a server 90 s ahead.
    clock.SyncClockAtStartup();
    ASSERT_TRUE(Synced());
    ASSERT_EQ(shifts.size(), 1u);
    // The shift must be within 2 s of the server's 90 s lead; the round trip and millisecond
    // stamps keep it from being exact.
    EXPECT_NEAR(double(shifts[0]), 90e6, 2e6);
    EXPECT_TRUE(logged.last().contains(" 0 11 104 -1 ok: pc datetime changed")) << qPrintable(logged.last());
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "the start-up only logs";
}

TEST_F(TimeSyncTest, ABadAnswerOrNoneLeavesTheClockAlone)
{
    // A short timeout keeps the no-answer case quick.
    Options.SntpTimeout = 300;
    const std::vector<std::function<QByteArray(NtpTimestamp, NtpTimestamp)>> answers = {
        [](NtpTimestamp o, NtpTimestamp n) { return Answer(0x23, 2, o, n); },     // a client's mode
        [](NtpTimestamp o, NtpTimestamp n) { return Answer(0x24, 0, o, n); },     // stratum 0
        [](NtpTimestamp o, NtpTimestamp n) { return Answer(0x24, 16, o, n); },    // stratum 16
        [](NtpTimestamp o, NtpTimestamp n) { return Answer(0xE4, 2, o, n); },     // not synchronised
        [](NtpTimestamp o, NtpTimestamp n) { return Answer(0x24, 2, o + 7, n); }, // someone else's origin
        nullptr,                                                                  // no answer at all
    };
    // Each bad answer is tried with the log and boxes cleared. SyncClockNow, unlike the start-up
    // sync, also shows its result in a box.
    for (const auto& answer : answers) {
        logged.clear();
        boxes.Clear();
        server.answer = answer;
        clock.SyncClockNow();
        ASSERT_TRUE(Synced());
        EXPECT_TRUE(logged.last().contains(" 1 11 104 -1 error: setting pc datetime")) << qPrintable(logged.last());
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].kind, MessageBoxKind::Error);
        EXPECT_EQ(boxes.Texts()[0], "error: setting pc datetime");
    }
    EXPECT_TRUE(shifts.empty());
}

// One answer far off must never move the station's clock by years: the whole
// schedule would then lie in the past. It is reported and the clock stays.
TEST_F(TimeSyncTest, AnAnswerFurtherOffThanTheBoundIsReportedAndNotTaken)
{
    constexpr qint64 Second = 1'000'000;
    constexpr qint64 Year = 31'556'952LL * Second;
    // Nine years is about 284,000,000 s, past a day's 86400 but under the raised bound of
    // 300,000,000. 86460 s is one minute past the default bound.
    struct Case {
        const char* name;
        qint64 ahead;
        int bound; // seconds
        bool taken;
    } cases[] = {
        {"50 years ahead", 50 * Year, 86400, false},
        {"40 years behind", -40 * Year, 86400, false},
        {"9 years ahead", 9 * Year, 86400, false},
        {"a day and a minute behind", -86460 * Second, 86400, false},
        {"90 seconds ahead with a bound of a minute", 90 * Second, 60, false},
        {"an hour behind", -3600 * Second, 86400, true},
        {"9 years ahead with the bound raised", 9 * Year, 300'000'000, true},
    };
    // Every answer here is valid, so only the offset and the bound decide.
    server.answer = [](NtpTimestamp origin, NtpTimestamp now) { return Answer(0x24, 2, origin, now); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        boxes.Clear();
        shifts.clear();
        server.aheadMicroseconds = c.ahead;
        Options.SntpMaxOffset = c.bound;
        clock.SyncClockNow();
        ASSERT_TRUE(Synced());
        ASSERT_EQ(boxes.Requests().size(), 1u);
        if (c.taken) {
            ASSERT_EQ(shifts.size(), 1u);
            EXPECT_NEAR(double(shifts[0]), double(c.ahead), 2e6);
            EXPECT_EQ(boxes.Texts()[0], "ok: pc datetime changed");
            continue;
        }
        EXPECT_TRUE(shifts.empty());
        EXPECT_TRUE(logged.last().contains(" 1 11 104 -1 error: setting pc datetime")) << qPrintable(logged.last());
        EXPECT_EQ(boxes.Requests()[0].kind, MessageBoxKind::Error);
        // The offset with its sign, in seconds and days, and the bound.
        const QString days =
            QRegularExpression::escape(QString(" seconds (about %1 days) ").arg(c.ahead / Second / 86400));
        // The sign must be written out, '+' for a server ahead and '-' for one behind, and the
        // same text must reach both the box and the last log line.
        const QRegularExpression said(QString(c.ahead > 0 ? "is \\+" : "is -") + "[0-9]+" + days + ".* "
                                      + QString::number(c.bound) + " seconds the settings allow");
        EXPECT_TRUE(said.match(boxes.Texts()[0]).hasMatch()) << qPrintable(boxes.Texts()[0]);
        EXPECT_TRUE(said.match(logged.last()).hasMatch()) << qPrintable(logged.last());
    }
}

TEST_F(TimeSyncTest, AClockThatRefusesTheChangeIsReportedAsAnError)
{
    // The answer is good, so the shift is tried once, but its EPERM turns the result into an
    // error.
    refuse = true;
    server.answer = [](NtpTimestamp origin, NtpTimestamp now) { return Answer(0x24, 2, origin, now); };
    clock.SyncClockNow();
    ASSERT_TRUE(Synced());
    EXPECT_EQ(shifts.size(), 1u);
    EXPECT_TRUE(logged.last().contains(" 1 11 104 -1 error: setting pc datetime"));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].kind, MessageBoxKind::Error);
}

// ---- The window ---------------------------------------------------------------------------------------------------

TEST(ClockWindow, TheFirstShowFoldsTheOptionsAwayAndShowsTheSettings)
{
    TempProgramFolder folder;
    // A manual time at 10:00 UTC drives both the timers and the clock, so the face shows a known
    // time.
    ManualTime time(QDateTime(QDate(2026, 3, 9), QTime(10, 0, 0), QTimeZone::utc()));
    Program program;
    program.Timers = &time;
    program.Clock = &time;
    ScopedProgram scoped(std::move(program));
    MessageBoxRecorder boxes;
    Options = TOptions{};
    Options.BeepMinutes = 30;
    Options.BeepActive = true;
    TFClock window;
    window.show();
    EXPECT_FALSE(window.OptionsShown());
    // Folded, the face has the whole window: the options take none of its height.
    QCoreApplication::processEvents();
    std::cerr << "DBG " << window.findChild<QLabel*>("LEDClock")->height() << " " << window.height() << " ptop "
              << window.findChild<QWidget*>("PTop")->geometry().y() << ","
              << window.findChild<QWidget*>("PTop")->height() << std::endl;
    EXPECT_EQ(window.findChild<QLabel*>("LEDClock")->height(), window.height());
    // The hour-signal period box shows Options.BeepMinutes.
    EXPECT_EQ(window.findChild<QComboBox*>("CBSHMinutos")->currentText(), "30");
    // One manual second moves the face to 10:00:01; the date part follows ClockDisplayText.
    time.Advance(1000);
    EXPECT_TRUE(window.DisplayedTime().startsWith("10:00:01 09-")) << qPrintable(window.DisplayedTime());
    window.BClockOptionsClick();
    EXPECT_TRUE(window.OptionsShown());

    // Muting clears BeepActive and unmuting sets it again, so the switch writes straight to the
    // options.
    window.SetHourSignalsMuted(true);
    EXPECT_FALSE(Options.BeepActive);
    window.SetHourSignalsMuted(false);
    EXPECT_TRUE(Options.BeepActive);
}

// The options open below the face, or above it at the foot of the screen,
// so they always lie on the screen; the face stays where it was put.
TEST(ClockWindow, TheOptionsOpenWhereTheScreenHasRoomAndTheFaceStays)
{
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    Options = TOptions{};
    TFClock window;
    window.show();
    const QRect area = window.screen()->availableGeometry();
    const auto* face = window.findChild<QLabel*>("LEDClock");
    // Once near the top of the available area, and once flush with its bottom, where the options
    // cannot open downward.
    for (const int top : {area.top() + 10, area.bottom() + 1 - window.height()}) {
        window.move(area.left() + 10, top);
        // The face's screen position before opening; growing the window must not move it.
        const QPoint faceAt = face->mapToGlobal(QPoint(0, 0));
        window.BClockOptionsClick();
        ASSERT_TRUE(window.OptionsShown());
        EXPECT_TRUE(area.contains(window.frameGeometry())) << top;
        EXPECT_EQ(face->mapToGlobal(QPoint(0, 0)), faceAt) << top;
        window.BClockOptionsClick();
        EXPECT_FALSE(window.OptionsShown());
        // Folding again puts the window back where it was moved.
        EXPECT_EQ(window.pos(), QPoint(area.left() + 10, top));
        QCoreApplication::processEvents();
        EXPECT_EQ(face->height(), window.height());
    }
}

} // namespace
