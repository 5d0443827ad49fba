#include "tests/support/day/BroadcastDay.h"

#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "players/ChannelPlayer.h"
#include "players/StreamStatus.h"
#include "scheduler/Scheduler.h"
#include "shell/StationClock.h"
#include "tests/core/audio/StreamServers.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/FakeLineMixer.h"
#include "tests/support/ManualTime.h"
#include "tests/support/TestSupport.h"
#include "tests/support/day/AirMonitor.h"
#include "tests/support/day/DayFixtures.h"
#include "tests/support/day/DayLibrary.h"
#include "tests/support/day/DayLog.h"
#include "tests/support/day/DayOperator.h"
#include "tests/support/day/DaySchedule.h"
#include "tests/support/day/PlayLedger.h"
#include "tests/support/day/TransitionTracker.h"
#include "zsound/zsoundTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>

#include <malloc.h>

namespace day {

namespace {

constexpr std::uint32_t PeriodFrames = 441;
constexpr qint64 PeriodMs = 10;
constexpr double PeriodSeconds = 0.01;
// The channel whose line input the line-in events use.
constexpr int LineInChannel = 2;
// Real time a stream start may take on a loaded machine before the day calls it stuck.
constexpr qint64 StreamStartBoundMs = 30000;
// Real time the threads of a finished day may take to end.
constexpr qint64 ThreadEndBoundMs = 10000;
// The lowest heaps of two stretches may differ by allocator noise; a day that leaks grows by far more.
constexpr qint64 HeapSlackBytes = 1 << 20;
constexpr int HousekeepingPeriods = 100;
// The heap in use is read once a simulated minute.
constexpr qint64 HeapReadingPeriods = 6000;

int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

qint64 StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool HeapReadable = false;
#else
constexpr bool HeapReadable = true;
#endif

// Bytes of heap in use. Under the address sanitiser the allocator is its own and keeps freed memory aside, so
// nothing there tells growth from quarantine.
qint64 HeapInUse()
{
    if (!HeapReadable)
        return 0;
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The lowest heap read in [from, to). What is in use at one moment swings by megabytes with what plays then (two
// streams in a crossfade, a stream entry's buffer, a list just topped up); what leaks raises the lowest reading of
// a stretch of the day.
qint64 LowestHeap(const std::vector<std::pair<qint64, qint64>>& readings, qint64 from, qint64 to)
{
    qint64 lowest = -1;
    for (const auto& [ms, bytes] : readings)
        if (ms >= from && ms < to && (lowest < 0 || bytes < lowest))
            lowest = bytes;
    return lowest;
}

// The day's channel settings: one crossfades at a short interval, one plays each entry to its end at a fixed
// volume and takes the line-in events, one crossfades at a longer interval.
void SetDayOptions()
{
    Options = TOptions();
    Options.ProgramationEnabled = true;
    for (int n = 1; n <= ChannelCount; ++n) {
        Options.Volume[n] = 100;
        Options.FadeInterval[n] = 2;
        Options.CrossfadeInterval[n] = 4;
        Options.CrossfadeMin[n] = 20;
        Options.MicFadeInterval[n] = 1;
        Options.MicFadeVolMinPercent[n] = 10;
        Options.FixDefVolume[n] = 70;
    }
    Options.CrossfadeEnabled[1] = true;
    Options.FixVolume[2] = true;
    Options.CrossfadeEnabled[3] = true;
    Options.CrossfadeInterval[3] = 6;
    Options.CrossfadeMin[3] = 30;
    Options.FadeInterval[3] = 3;
}

// Whether the entry on air gets a crossfade sync, by the channel's rule: crossfading on, the entry not the last,
// and both it and the next longer than the shortest that crossfades.
bool CrossfadesFrom(const ChannelPlayer& channel)
{
    const int n = channel.ChannelNumber();
    const int index = channel.CurrentIndex();
    const QList<TTemaData>& list = channel.Entries();
    return Options.CrossfadeEnabled[n] && index >= 0 && index + 1 < list.size()
           && list[index].Duration > Options.CrossfadeMin[n] && list[index + 1].Duration > Options.CrossfadeMin[n];
}

QString KindName(quint32 kind)
{
    switch (kind) {
    case lkAudioFile:
        return QStringLiteral("file");
    case lkLineIn:
        return QStringLiteral("line-in");
    case lkLabel:
        return QStringLiteral("label");
    case lkMusicURL:
        return QStringLiteral("stream");
    default:
        return QStringLiteral("kind %1").arg(kind);
    }
}

// Counts the events the main thread delivers, so the day can tell when its posted events have all been handled.
class EventCounter : public QObject {
public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    quint64 Count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count_;
        return false;
    }

private:
    quint64 count_ = 0;
};

} // namespace

// Everything one day is made of, built in the program's order and torn down in reverse.
struct BroadcastDay::Parts {
    // What each channel was meant to do during the period being mixed.
    struct Expectation {
        bool sound = false;
        quint32 kind = lkAudioFile;
        StreamHandle stream = 0;
        int silentPeriods = 0;
        int index = -1;
        QString entry; // the entry on air, to see a new one come
    };

    explicit Parts(const DaySettings& settings, DayReport& report)
        : settings(settings), report(report), time(settings.start), failures(time, report.failures),
          transitions(monitor, failures)
    {}

    const DaySettings& settings;
    DayReport& report;
    TempProgramFolder folder;
    ManualTime time;
    DayFailures failures;
    DayFixtures fixtures;
    AirMonitor monitor;
    TransitionTracker transitions;
    FakeLineMixer mixer;
    EventCounter events;
    QRandomGenerator shuffles;
    std::unique_ptr<streamtest::CannedHttpServer> station;
    std::unique_ptr<ScopedProgram> program;
    std::array<std::unique_ptr<ChannelPlayer>, 4> owned;
    std::array<ChannelPlayer*, 4> channels{};
    DayLibrary library;
    std::unique_ptr<PlayLedger> ledger;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<StationClock> clock;
    // The spoken hour's file of each hour, and whether it went on the air.
    QHash<QString, bool> hourFiles;
    std::unique_ptr<DaySchedule> schedule;
    std::unique_ptr<DayOperator> desk;
    std::array<Expectation, 4> expected{};
    std::array<bool, 4> listDirty{};
    std::array<bool, 4> paused{};
    QMetaObject::Connection logConnection;
    std::uint64_t deviceFrame = 0;
    // The heap in use, read once a simulated minute: (simulated ms, bytes).
    std::vector<std::pair<qint64, qint64>> heapReadings;

    bool Build(QString& error);
    void Run();
    void CheckHours();
    void TearDown();

private:
    void OnLogLine(const QString& text);
    void HandlePostedEvents();
    void Trace(const QString& text) const
    {
        if (settings.trace)
            settings.trace(QStringLiteral("%1 ms: %2").arg(time.Elapsed()).arg(text));
    }
    void Round();
    void WaitForStreamStarts();
    void WatchNewStreams(int n);
    void FollowOnAir(int n);
    void Expect();
    void CheckAir();
    void Housekeeping();
    bool StartClock(QString& error);
};

bool BroadcastDay::Parts::Build(QString& error)
{
    audiotest::OpenTestDevice();
    // The day measures each channel through its streams; the whole mix is not kept.
    zsound::testing::SetOutputTap(NoSoundDevice, nullptr, nullptr);
    deviceFrame = zsound::testing::MixedFrames(NoSoundDevice);
    if (!fixtures.Make(folder.FilePath(QStringLiteral("sounds")), error))
        return false;
    station = std::make_unique<streamtest::CannedHttpServer>(fixtures.StationAnswer(), true);
    shuffles.seed(settings.seed ^ 0x5eedu);

    SetDayOptions();
    for (int n = 1; n <= ChannelCount; ++n)
        transitions.SetCrossfading(n, Options.CrossfadeEnabled[n]);
    for (int n = 1; n <= ChannelCount; ++n) {
        Channels[n].StreamA = 0;
        Channels[n].StreamB = 0;
    }
    mixer.product = Channels[1].DeviceName;
    Program parts;
    parts.Clock = &time;
    parts.Steady = &time;
    parts.Timers = &time;
    parts.Random = &shuffles;
    parts.LineMixer = &mixer;
    parts.RecordInput = [](int, bool) { return true; };
    parts.OpenOutputDevice = [](int, void*) { return true; };
    library.Link(parts);
    parts.PlayURL = [](int slot, const QString& url, int dsp, int& length, QString& errorText,
                       std::function<void(bool ok)> started) {
        return PlayURLWithStatus(slot, url, dsp, length, errorText,
                                 [started = std::move(started)](bool ok, int, const QString&) {
                                     if (started)
                                         started(ok);
                                 });
    };
    program = std::make_unique<ScopedProgram>(std::move(parts));
    // The log dates its lines by the day's clock and writes every level.
    StartLog();
    Log.Level = LogLevelEverything;
    logConnection =
        QObject::connect(LogLines(), &LogLineSignal::LineWritten, [this](const QString& line) { OnLogLine(line); });

    for (int n = 1; n <= ChannelCount; ++n) {
        owned[size_t(n)] = std::make_unique<ChannelPlayer>(n);
        channels[size_t(n)] = owned[size_t(n)].get();
        TheProgram().ChannelPlayers[size_t(n)] = channels[size_t(n)];
        QObject::connect(channels[size_t(n)], &ChannelPlayer::ListChanged, [this, n] { listDirty[size_t(n)] = true; });
        channels[size_t(n)]->SetUpAtFirstShow(nullptr);
    }
    QCoreApplication::sendPostedEvents();
    if (!library.Make(folder.FilePath(QStringLiteral("library")), fixtures, error))
        return false;
    std::array<const ChannelPlayer*, 4> readOnly{};
    for (int n = 1; n <= ChannelCount; ++n)
        readOnly[size_t(n)] = channels[size_t(n)];
    ledger = std::make_unique<PlayLedger>(failures, readOnly);
    ledger->SetEntryFolder(folder.FilePath(QStringLiteral("sounds/entries")));

    scheduler = std::make_unique<Scheduler>();
    if (scheduler->Start(folder.FilePath(QStringLiteral("programation.pro")))
        == ScheduleDatabase::OpenResult::NotOpened) {
        error = QStringLiteral("the schedule file did not open");
        return false;
    }
    schedule = std::make_unique<DaySchedule>(*scheduler, channels, fixtures, library, failures, station->Url(""));
    if (!schedule->Plan(settings.start, settings.start.addMSecs(settings.lengthMs), error))
        return false;
    QObject::connect(scheduler.get(), &Scheduler::ProgramSent, [this](const QString&, int n) {
        if (n >= 1 && n <= ChannelCount)
            transitions.ListChanged(n);
    });

    DayOperator::Links links;
    links.channels = channels;
    links.fixtures = &fixtures;
    links.library = &library;
    links.ledger = ledger.get();
    links.failures = &failures;
    links.streamUrl = station->Url("");
    links.lineInChannel = LineInChannel;
    if (settings.trace)
        links.trace = [this](const QString& text) { Trace(text); };
    links.fadeSeconds = [](int n) { return Options.FadeInterval[n]; };
    links.onCut = [this](int n, int fadeMs) {
        if (fadeMs > 0)
            transitions.Faded(n, deviceFrame + std::uint64_t(fadeMs) * Rate / 1000);
        else
            transitions.Cut(n);
    };
    desk = std::make_unique<DayOperator>(settings.seed, std::move(links));
    schedule->OnInterrupt([this](int n) {
        // Sent at once into an idle list, the program plays from the top and the list goes over again after it.
        if (channels[size_t(n)]->CurrentIndex() < 0)
            ledger->NewPass(n);
        transitions.Cut(n);
        desk->SetIntent(n, Intent::OnAir);
    });
    return StartClock(error);
}

// The clock sounds the hour signal before every quarter and plays the spoken hour's file on channel 1 after every
// full hour, a file of its own for each hour.
bool BroadcastDay::Parts::StartClock(QString& error)
{
    const std::vector<const DayFixture*> jingles = fixtures.OfKind(DayFixture::Kind::Jingle);
    const std::vector<const DayFixture*> news = fixtures.OfKind(DayFixture::Kind::News);
    if (jingles.empty() || news.empty()) {
        error = QStringLiteral("no sound for the hour signal or the spoken hour");
        return false;
    }
    Options.BeepActive = true;
    Options.BeepWaveFile = jingles.front()->path;
    Options.BeepMinutes = 15;
    Options.BeepNumber = 6;
    Options.VoiceReadHourOClock = true;
    for (int hour = 0; hour < 24; ++hour) {
        Options.VoiceHours[hour] = fixtures.NewEntry(*news.front(), QStringLiteral("h"));
        hourFiles.insert(Options.VoiceHours[hour], false);
    }
    clock = std::make_unique<StationClock>();
    clock->Start();
    if (!clock->BeepLoaded()) {
        error = QStringLiteral("the hour signal did not load");
        return false;
    }
    return true;
}

// A line the program writes: the ledger reads it, and a file's start is followed from its first frame.
void BroadcastDay::Parts::OnLogLine(const QString& text)
{
    Trace(text);
    const LogLine line = ReadLogLine(text);
    if (line.event == LogEvent::Other || line.event == LogEvent::ProgramSent)
        return;
    if (line.event != LogEvent::FileStarted) {
        ledger->Read(line);
        return;
    }
    const int n = line.channel;
    QString path;
    qint64 counter = 0;
    ReadStartedText(line.text, path, counter);
    if (const auto hour = hourFiles.find(path); hour != hourFiles.end()) {
        // The spoken hour cuts in on the entry on the air and starts the channel; at the top of an idle list, the
        // list goes over again after it.
        hour.value() = true;
        if (channels[size_t(n)]->CurrentIndex() == 0)
            ledger->NewPass(n);
        transitions.Cut(n);
        desk->SetIntent(n, Intent::OnAir);
    }
    ledger->Read(line);
    const StreamHandle stream = GetChannelStream(n);
    const int crossfadeSeconds = Options.CrossfadeEnabled[n] ? Options.CrossfadeInterval[n] : 0;
    if (!monitor.Watch(n, stream, fixtures.OfEntry(path), path, crossfadeSeconds))
        failures.Add(n, QStringLiteral("the start of %1 left no stream on the air").arg(path));
    transitions.FileStarted(n, stream, CrossfadesFrom(*channels[size_t(n)]));
}

void BroadcastDay::Parts::Run()
{
    const qint64 periods = settings.lengthMs / PeriodMs;
    for (qint64 p = 0; p < periods; ++p) {
        const qint64 nowMs = p * PeriodMs;
        const unsigned touched = desk->ActIfDue(nowMs);
        if (touched) {
            // The operator's click is handled at once, and what it posted with it.
            HandlePostedEvents();
            for (int n = 1; n <= ChannelCount; ++n)
                if (touched & (1u << n))
                    transitions.ListChanged(n);
            Round();
        }
        Expect();
        zsound::testing::Advance(PeriodFrames);
        deviceFrame += PeriodFrames;
        CheckAir();
        transitions.Measure();
        monitor.NextPeriod();
        time.AdvanceTo(nowMs + PeriodMs);
        HandlePostedEvents();
        Round();
        if (p % HousekeepingPeriods == 0)
            Housekeeping();
        if (p % HeapReadingPeriods == 0) {
            heapReadings.emplace_back(nowMs, HeapInUse());
            Trace(QStringLiteral("heap in use %1 KiB").arg(heapReadings.back().second / 1024));
        }
    }
}

// As the event loop does: an event handled may post the next (a label passed over posts the move to the entry
// after it), and that one is handled before the loop waits again.
void BroadcastDay::Parts::HandlePostedEvents()
{
    constexpr int MostRounds = 64;
    for (int round = 0; round < MostRounds; ++round) {
        const quint64 before = events.Count();
        QCoreApplication::sendPostedEvents();
        if (events.Count() == before)
            return;
    }
}

// What follows the main thread's work: streams that are starting get their time, and the checks catch up.
void BroadcastDay::Parts::Round()
{
    WaitForStreamStarts();
    for (int n = 1; n <= ChannelCount; ++n) {
        // A pause takes effect before the next period is mixed, whoever pressed it.
        const bool nowPaused = channels[size_t(n)]->Paused();
        if (std::exchange(paused[size_t(n)], nowPaused) != nowPaused)
            transitions.Paused(n, nowPaused, deviceFrame);
        WatchNewStreams(n);
        FollowOnAir(n);
        if (std::exchange(listDirty[size_t(n)], false))
            ledger->Reconcile(n);
    }
    schedule->AfterRound();
    desk->CheckAfterRound();
}

// A stream entry connects to the station on a worker thread; the day's clock stands still meanwhile, as if the
// network answered at once.
void BroadcastDay::Parts::WaitForStreamStarts()
{
    auto pending = [] {
        for (int n = 1; n <= ChannelCount; ++n)
            if (URLStartPending(n))
                return true;
        return false;
    };
    if (!pending())
        return;
    QElapsedTimer clock;
    clock.start();
    while (pending() && clock.elapsed() < StreamStartBoundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (pending())
        failures.Add(
            0, QStringLiteral("a stream start did not end within %1 s of real time").arg(StreamStartBoundMs / 1000));
}

// A stream no start line announced is a stream entry's, or a fault.
void BroadcastDay::Parts::WatchNewStreams(int n)
{
    for (const StreamHandle stream : {StreamHandle(Channels[n].StreamA), StreamHandle(Channels[n].StreamB)}) {
        if (stream == 0 || monitor.Watched(stream) || BassChannelIsActive(stream) == BassActiveStopped)
            continue;
        const ChannelPlayer& channel = *channels[size_t(n)];
        const int index = channel.CurrentIndex();
        const bool streamEntry = index >= 0 && index < channel.Count() && channel.Entries()[index].Kind == lkMusicURL;
        if (!streamEntry)
            failures.Add(n, QStringLiteral("a stream plays that no start line announced"));
        monitor.Watch(n, stream, nullptr, streamEntry ? channel.Entries()[index].FileName : QString(), 0);
    }
}

// A new entry on the air: line-in events and streams end the file hand-overs; an emptied list is idle.
void BroadcastDay::Parts::FollowOnAir(int n)
{
    const ChannelPlayer& channel = *channels[size_t(n)];
    Expectation& e = expected[size_t(n)];
    if (channel.Count() == 0) {
        // A list played to its end is emptied: what starts after it is the operator's doing, not a sync's.
        desk->SetIntent(n, Intent::Idle);
        transitions.Cut(n);
    }
    const int index = channel.CurrentIndex();
    const bool has = index >= 0 && index < channel.Count();
    const QString entry = has ? channel.Entries()[index].Title : QString();
    if (index == e.index && entry == e.entry)
        return;
    e.index = index;
    e.entry = entry;
    if (!has)
        return;
    const quint32 kind = channel.Entries()[index].Kind;
    if (kind == lkLineIn) {
        ++report.figures.lineInEvents;
        transitions.Cut(n);
    } else if (kind == lkMusicURL) {
        ++report.figures.streamEntries;
        transitions.Cut(n);
    }
}

// What each channel should do in the period about to be mixed.
void BroadcastDay::Parts::Expect()
{
    for (int n = 1; n <= ChannelCount; ++n) {
        const ChannelPlayer& channel = *channels[size_t(n)];
        Expectation& e = expected[size_t(n)];
        const int index = channel.CurrentIndex();
        e.sound = desk->IntentOf(n) == Intent::OnAir && index >= 0 && index < channel.Count();
        e.kind = e.sound ? channel.Entries()[index].Kind : quint32(lkAudioFile);
        e.stream = GetChannelStream(n);
    }
}

// A channel meant to be on air sounds in every period but one in a row: its file, its stream, or the line
// input of its line-in event. What the entry itself holds silent is counted, not blamed.
void BroadcastDay::Parts::CheckAir()
{
    DayFigures& figures = report.figures;
    for (int n = 1; n <= ChannelCount; ++n) {
        Expectation& e = expected[size_t(n)];
        if (!e.sound) {
            e.silentPeriods = 0;
            continue;
        }
        const ChannelPeriod& period = monitor.Period(n);
        bool sounded = period.peak >= SilentPeak;
        if (e.kind == lkLineIn) {
            sounded = mixer.lineOn;
        } else if (!sounded && e.kind == lkMusicURL) {
            figures.streamSilenceSeconds += PeriodSeconds;
            sounded = true;
        } else if (!sounded && period.fileSilenceOf != 0 && period.fileSilenceOf == e.stream) {
            figures.fileSilenceSeconds += PeriodSeconds;
            sounded = true;
        } else if (sounded) {
            figures.onAirSeconds += PeriodSeconds;
        }
        if (sounded) {
            e.silentPeriods = 0;
            continue;
        }
        if (++e.silentPeriods != 2)
            continue;
        const ChannelPlayer& channel = *channels[size_t(n)];
        failures.Add(n, QStringLiteral("dead air: silent for more than a period on %1 entry %2 of %3 (%4), "
                                       "on air %5, paused %6, line %7, stream state %8")
                            .arg(KindName(e.kind))
                            .arg(channel.CurrentIndex())
                            .arg(channel.Count())
                            .arg(e.entry)
                            .arg(channel.OnAir())
                            .arg(channel.Paused())
                            .arg(mixer.lineOn)
                            .arg(BassChannelIsActive(e.stream)));
    }
}

void BroadcastDay::Parts::Housekeeping()
{
    monitor.Prune([this](StreamHandle stream) {
        for (int n = 1; n <= ChannelCount; ++n)
            if (stream == Channels[n].StreamA || stream == Channels[n].StreamB)
                return true;
        return transitions.Keeps(stream);
    });
    // What the event loop does between events: objects that asked to go, go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every full hour the day went through had its spoken hour on the air.
void BroadcastDay::Parts::CheckHours()
{
    const QDateTime end = time.Now();
    for (QDateTime hour(settings.start.date(), QTime(settings.start.time().hour(), 0), settings.start.timeZone());
         hour <= end; hour = hour.addSecs(3600)) {
        // The file starts a second after the hour; it needs that second inside the day.
        if (hour.addSecs(2) <= settings.start || hour.addSecs(2) > end)
            continue;
        ++report.figures.hoursDue;
        if (hourFiles.value(Options.VoiceHours[hour.time().hour()]))
            ++report.figures.hoursSpoken;
        else
            failures.Add(1, QStringLiteral("the spoken hour of %1 did not go on the air")
                                .arg(hour.toString(QStringLiteral("HH:mm"))));
    }
}

void BroadcastDay::Parts::TearDown()
{
    clock.reset();
    desk.reset();
    schedule.reset();
    scheduler.reset();
    QObject::disconnect(logConnection);
    for (int n = ChannelCount; n >= 1; --n) {
        if (!owned[size_t(n)])
            continue;
        owned[size_t(n)]->CloseInputsAndStop();
        ChannelStopBoth(n);
        // As the program's end frees the sound engine's streams: a stream entry's stream is stopped, not freed,
        // when its entry ends.
        for (std::uint32_t* stream : {&Channels[n].StreamA, &Channels[n].StreamB}) {
            BassStreamFree(*stream);
            *stream = 0;
        }
        QCoreApplication::removePostedEvents(owned[size_t(n)].get());
        TheProgram().ChannelPlayers[size_t(n)] = nullptr;
        owned[size_t(n)].reset();
    }
    ledger.reset();
    library.Close();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseLogFile();
    Log.FileName.clear();
    Log.Level = LogLevelNone;
    LogFolder.clear();
    program.reset();
    Options = TOptions();
}

BroadcastDay::BroadcastDay(DaySettings settings) : settings_(std::move(settings))
{
    if (!settings_.start.isValid())
        settings_.start = QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone("Europe/Madrid"));
}

BroadcastDay::~BroadcastDay() = default;

DayReport BroadcastDay::Run()
{
    DayReport report;
    report.seed = settings_.seed;
    DayFigures& figures = report.figures;
    QElapsedTimer wall;
    wall.start();
    {
        Parts parts(settings_, report);
        QString error;
        if (!parts.Build(error)) {
            parts.failures.Add(0, QStringLiteral("the day could not be set up: ") + error);
            parts.TearDown();
            return report;
        }
        const QStringList threadsBefore = ThreadNames();
        figures.threadsBefore = int(threadsBefore.size());
        parts.Run();
        parts.transitions.Measure();
        parts.schedule->Finish(parts.scheduler->WallNow());
        parts.CheckHours();
        // The stretch after the reference time against the stretch as long at the end of the day.
        const qint64 stretch = settings_.memoryReferenceMs;
        figures.heapAtReference = LowestHeap(parts.heapReadings, stretch, 2 * stretch);
        figures.heapAtEnd = LowestHeap(parts.heapReadings, settings_.lengthMs - stretch, settings_.lengthMs + 1);
        if (HeapReadable && figures.heapAtReference >= 0
            && figures.heapAtEnd > figures.heapAtReference + HeapSlackBytes)
            parts.failures.Add(0, QStringLiteral("memory in use grew: the lowest heap was %1 bytes after the "
                                                 "reference time and %2 bytes at the end of the day")
                                      .arg(figures.heapAtReference)
                                      .arg(figures.heapAtEnd));
        figures.simulatedSeconds = double(settings_.lengthMs) / 1000.0;
        figures.crossfades = parts.transitions.Crossfades();
        figures.ends = parts.transitions.Ends();
        figures.fades = parts.transitions.Fades();
        figures.largestTransitionError = parts.transitions.LargestError();
        figures.filesStarted = parts.ledger->Started();
        figures.filesSkipped = parts.ledger->Skipped();
        figures.entriesDeleted = parts.ledger->Deleted();
        figures.operatorActions = parts.desk->Actions();
        figures.programsDue = parts.schedule->Due();
        figures.programsSent = parts.schedule->Sent();
        parts.TearDown();
        // Threads of the program end when their parts go; on a loaded machine that may take a moment.
        QElapsedTimer waiting;
        waiting.start();
        while (ThreadCount() > figures.threadsBefore && waiting.elapsed() < ThreadEndBoundMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        figures.threadsAfter = ThreadCount();
        if (figures.threadsAfter > figures.threadsBefore) {
            QStringList left = ThreadNames();
            for (const QString& name : threadsBefore)
                left.removeOne(name);
            parts.failures.Add(0, QStringLiteral("threads were left behind: ") + left.join(QStringLiteral(", ")));
        }
    }
    figures.peakRssKb = StatusKb("VmHWM:");
    figures.wallSeconds = double(wall.elapsed()) / 1000.0;
    return report;
}

QStringList DayReport::FigureLines() const
{
    const DayFigures& f = figures;
    const double dayRatio = f.simulatedSeconds > 0 ? 86400.0 / f.simulatedSeconds : 0;
    return {
        QStringLiteral("seed %1: %2 s simulated in %3 s (%4 s per simulated day)")
            .arg(seed)
            .arg(f.simulatedSeconds)
            .arg(f.wallSeconds, 0, 'f', 1)
            .arg(f.wallSeconds * dayRatio, 0, 'f', 1),
        QStringLiteral("peak memory %1 MiB; lowest heap in use %2 KiB after the reference time, %3 KiB at the end")
            .arg(double(f.peakRssKb) / 1024.0, 0, 'f', 1)
            .arg(f.heapAtReference / 1024)
            .arg(f.heapAtEnd / 1024),
        QStringLiteral("largest transition error %1 frames over %2 crossfades, %3 ends, %4 fade-outs")
            .arg(f.largestTransitionError)
            .arg(f.crossfades)
            .arg(f.ends)
            .arg(f.fades),
        QStringLiteral("%1 files started, %2 passed over with their line, %3 entries deleted, %4 operator actions")
            .arg(f.filesStarted)
            .arg(f.filesSkipped)
            .arg(f.entriesDeleted)
            .arg(f.operatorActions),
        QStringLiteral("%1 of %2 due programs sent; %3 line-in events, %4 stream entries")
            .arg(f.programsSent)
            .arg(f.programsDue)
            .arg(f.lineInEvents)
            .arg(f.streamEntries),
        QStringLiteral("%1 of %2 spoken hours on the air").arg(f.hoursSpoken).arg(f.hoursDue),
        QStringLiteral("%1 s on air; silence of the entries themselves: %2 s in files, %3 s in streams")
            .arg(f.onAirSeconds, 0, 'f', 0)
            .arg(f.fileSilenceSeconds, 0, 'f', 1)
            .arg(f.streamSilenceSeconds, 0, 'f', 1),
        QStringLiteral("threads %1 before, %2 after").arg(f.threadsBefore).arg(f.threadsAfter),
    };
}

QStringList DayReport::FailureLines() const
{
    QStringList lines;
    for (const DayFailure& failure : failures)
        lines << QStringLiteral("seed %1 at %2 ms (%3)%4: %5")
                     .arg(seed)
                     .arg(failure.simulatedMs)
                     .arg(failure.clock.toString(QStringLiteral("HH:mm:ss.zzz")))
                     .arg(failure.channel > 0 ? QStringLiteral(" channel %1").arg(failure.channel) : QString())
                     .arg(failure.what);
    return lines;
}

} // namespace day
