// Loads a folder tab from one folder of 10,000 generated audio files (a few
// fixtures under many names) in the folders window, on a warm cache, and
// prints the time until the tab is full, the peak memory of the process, and
// the longest stall of the event loop while it loads.
// Goals: under 2 s, under 200 MB, no stall over 50 ms.
//
// Run by hand: build/bench/library_folderload_bench [file count]

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "library/uFolders.h"
#include "library/uMessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>

namespace {

constexpr int DefaultFileCount = 10000;
constexpr int HeartbeatMs = 2;
constexpr qint64 GoalFillMs = 2000;
constexpr long GoalMemoryMb = 200;
constexpr qint64 GoalStallMs = 50;

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A few short tones in the formats a station keeps.
QStringList MakeFixtures(const QString& folder)
{
    const QStringList tone = {"-n", "-r", "44100", "-c", "2"};
    const QStringList synth = {"synth", "3", "sine", "440"};
    QStringList fixtures;
    for (const QString& name : {QStringLiteral("cbr.mp3"), QStringLiteral("tone.wav"), QStringLiteral("tone.ogg")}) {
        const QString path = folder + QLatin1Char('/') + name;
        QStringList args = tone;
        if (name.endsWith(QLatin1String(".wav")))
            args << "-b"
                 << "16";
        args << path << synth;
        if (!Run(QStringLiteral("sox"), args))
            return {};
        fixtures << path;
    }
    return fixtures;
}

// count hard links of the fixtures, in turn, under numbered names.
bool FillFolder(const QString& folder, const QStringList& fixtures, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString& fixture = fixtures[i % fixtures.size()];
        const QString name =
            QStringLiteral("%1/song%2.%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(fixture).suffix());
        if (::link(QFile::encodeName(fixture).constData(), QFile::encodeName(name).constData()) != 0)
            return false;
    }
    return true;
}

// Runs the event loop (waiting, not spinning) for about ms milliseconds.
void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU time the calling thread has used, in milliseconds.
qint64 ThreadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

long PeakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : DefaultFileCount;

    QTemporaryDir home;
    qputenv("ZELMAR_HOME", home.path().toUtf8());
    const QStringList fixtures = MakeFixtures(home.path());
    const QString music = home.filePath("music");
    if (fixtures.isEmpty() || !FillFolder(music, fixtures, count)) {
        std::fprintf(stderr, "could not make the fixtures\n");
        return 1;
    }
    // Warm the cache: every file's header read once.
    QDir(music).entryList(QDir::Files);
    for (const QFileInfo& file : QDir(music).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        if (f.open(QIODevice::ReadOnly))
            f.read(65536);
    }

    SettingsIni = std::make_unique<IniFile>(home.filePath("Zelmarprof.ini"));
    SettingsIni->WriteString("Folder0", "name", "JINGLES");
    SettingsIni->WriteString("FolderDirs0", music, QString());
    Options.FolderColumns = 3;
    Options.ShowExtensions = true;
    CreateStyleFonts();
    TFMessage message;
    TheProgram().FMessage = &message;
    TFFolders window;
    TheProgram().FFolders = &window;

    qint64 longestStall = 0;
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout,
                     [&] { longestStall = qMax(longestStall, beat.restart() - HeartbeatMs); });

    // What the machine itself costs the loop (other programs on its cores), for comparison.
    QElapsedTimer idle;
    beat.start();
    heartbeat.start(HeartbeatMs);
    idle.start();
    while (idle.elapsed() < 1000)
        RunEventLoopFor(5);
    const qint64 idleStall = longestStall;
    longestStall = 0;

    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = ThreadCpuMs();
    beat.restart();
    window.show();
    qint64 filledMs = -1;
    while (filledMs < 0 || window.Library().Loader().Busy()) {
        RunEventLoopFor(5);
        if (filledMs < 0 && window.Library().Tab(0) && window.Library().Tab(0)->FileCount() >= count)
            filledMs = clock.elapsed();
        if (clock.elapsed() > 120000) {
            std::fprintf(stderr, "the tab did not fill in two minutes\n");
            return 1;
        }
    }
    // The list lays its entries out in steps after they came: that counts for the stalls too.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        RunEventLoopFor(5);
    heartbeat.stop();
    const qint64 mainThreadCpu = ThreadCpuMs() - cpuBefore;

    std::printf("folder load of %d files (warm cache)\n", count);
    std::printf("  tab full after     %6lld ms   (goal < %lld ms)\n", filledMs, GoalFillMs);
    std::printf("  main thread's CPU  %6lld ms   (all its work for the load, the list's layout included)\n",
                mainThreadCpu);
    std::printf("  peak memory        %6ld MB   (goal < %ld MB)\n", PeakMemoryMb(), GoalMemoryMb);
    std::printf("  longest loop stall %6lld ms   (goal <= %lld ms; %lld ms with nothing to do)\n", longestStall,
                GoalStallMs, idleStall);
    return 0;
}
