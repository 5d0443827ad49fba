// Load: four player players each playing MP3 files one after another with a crossfade between them, as the channels
// do on air. Prints the CPU time spent per second of audio, on the real-time "No sound" device (mixer, feeder and
// dispatcher threads, the whole process) and on the test-driven device (decoding and mixing alone). Goal: under 5 %
// of one core.
//
// Run by hand: build/bench/zsound_load_bench [seconds]

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "core/audio/engine/zsound.h"
#include "core/audio/engine/zsoundTesting.h"

namespace {

constexpr int kSlots = 4;
constexpr double kCrossfadeSeconds = 2.0;

double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

bool MakeMp3(const QString& path, int seconds, int frequency)
{
    QProcess process;
    process.start(
        "ffmpeg",
        {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
         QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(frequency).arg(seconds), "-f", "lavfi",
         "-i", QStringLiteral("anoisesrc=color=pink:amplitude=0.1:sample_rate=44100:duration=%1").arg(seconds),
         "-filter_complex", "[0][1]amix=inputs=2,volume=4,aformat=channel_layouts=stereo", "-b:a", "192k", path});
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// One slot: plays its file again and again, each time crossfading into the next play.
struct Slot {
    std::string file;
    int plays = 0;

    void Start()
    {
        const zsound::Handle stream = zsound::StreamCreateFile(file.c_str(), 0, 0, zsound::StreamAutoFree);
        if (!stream)
            return;
        const uint64_t length = zsound::ChannelGetLength(stream, zsound::PosByte);
        const uint64_t half = zsound::ChannelSeconds2Bytes(stream, kCrossfadeSeconds / 2);
        zsound::ChannelSetSync(stream, zsound::SyncPosition | zsound::SyncOnce, length - half, &Slot::Crossfade, this);
        zsound::ChannelPlay(stream, false);
        ++plays;
    }
    static void Crossfade(zsound::Handle, zsound::Handle channel, uintptr_t, void* user)
    {
        zsound::ChannelSlideAttribute(channel, zsound::AttribVolume, 0.0f,
                                      static_cast<uint32_t>(kCrossfadeSeconds * 1000));
        static_cast<Slot*>(user)->Start();
    }
};

void Report(const char* device, double audioSeconds, double cpuSeconds, int plays)
{
    std::printf("%-22s audio %6.1f s  cpu %6.3f s  = %5.2f %% of one core  (%d plays, %d crossfades)\n", device,
                audioSeconds, cpuSeconds, 100.0 * cpuSeconds / audioSeconds, plays, plays - kSlots);
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    Slot players[kSlots];
    for (int i = 0; i < kSlots; ++i) {
        const QString path = dir.filePath(QStringLiteral("slot%1.mp3").arg(i));
        if (!MakeMp3(path, 8, 300 + 100 * i)) {
            std::fprintf(stderr, "ffmpeg could not make the MP3 fixtures\n");
            return 1;
        }
        players[i].file = path.toStdString();
    }

    // Real time: the whole process, all its threads.
    zsound::testing::SetTestMode(false);
    if (!zsound::Init(0, 44100, 0, nullptr))
        return 2;
    const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (Slot& slot : players)
        slot.Start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    int plays = 0;
    for (Slot& slot : players)
        plays += slot.plays;
    const uint64_t underruns = zsound::testing::UnderrunFrames(0);
    zsound::Free();
    Report("real-time No sound", seconds, cpu, plays);
    std::printf("%-22s underrun frames %llu\n", "", static_cast<unsigned long long>(underruns));

    // Test-driven: decoding and mixing in this thread only.
    zsound::testing::SetTestMode(true);
    if (!zsound::Init(0, 44100, 0, nullptr))
        return 2;
    for (Slot& slot : players) {
        slot.plays = 0;
        slot.Start();
    }
    const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const int driven = seconds * 3;
    zsound::testing::Advance(static_cast<uint32_t>(driven * 44100));
    const double threadCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    plays = 0;
    for (Slot& slot : players)
        plays += slot.plays;
    zsound::Free();
    zsound::testing::SetTestMode(false);
    Report("test-driven device", driven, threadCpu, plays);
    return 0;
}
