// Load: the CPU the engine costs in real time, side by side with its anchor in one run.
// - idle: device 0 open on its real-time clock, nothing playing (goal: under 0.1 % of one core);
// - four players each playing an MP3 again and again with a crossfade into the next play, as the channels do on
//   air (goal: under 1 % of one core), next to FFmpeg decoding the same files for the same audio time in-process;
// - the same on the test-driven device, decoding and mixing alone;
// - the machine's own floor: a thread that does nothing but wake up 100 and 25 times a second (what a mixer on a
//   10 ms period costs before it mixes anything, and what the silent device's 50 ms lead leaves of that).
// Every real-time figure is for the whole process, with each thread's share after it.
//
// Run by hand: build/bench/zsound_load_bench [seconds]

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "bench/BenchSupport.h"
#include "zsound/zsound.h"
#include "zsound/zsoundTesting.h"

namespace {

constexpr int kSlots = 4;
constexpr double kCrossfadeSeconds = 2.0;
constexpr int kFileSeconds = 8;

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

void Report(const char* what, double audioSeconds, double cpuSeconds, const char* note, const std::string& detail)
{
    std::printf("%-34s %6.3f %% of one core  (%s)\n", what, 100.0 * cpuSeconds / audioSeconds, note);
    if (!detail.empty())
        std::printf("%-34s %s\n", "", detail.c_str());
}

// Process CPU over `seconds` of real time, with each thread's share.
double MeasureRealTime(int seconds, std::string& threads)
{
    const auto before = bench::ThreadCpu();
    const double cpuStart = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    threads = bench::ThreadShares(before, bench::ThreadCpu(), seconds);
    return cpu;
}

// CPU of a thread that only wakes every `period` for `seconds`, as a share of one core.
double WakeOnlyShare(std::chrono::milliseconds period, int seconds)
{
    double share = 0;
    std::thread([&] {
        const double start = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        auto deadline = std::chrono::steady_clock::now();
        const auto end = deadline + std::chrono::seconds(seconds);
        while (deadline < end) {
            deadline += period;
            std::this_thread::sleep_until(deadline);
        }
        share = (bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) / seconds;
    }).join();
    return share;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    Slot players[kSlots];
    for (int i = 0; i < kSlots; ++i) {
        const QString path = dir.filePath(QStringLiteral("slot%1.mp3").arg(i));
        if (!bench::MakeMusic(path, kFileSeconds, 300 + 100 * i)) {
            std::fprintf(stderr, "ffmpeg could not make the MP3 fixtures\n");
            return 1;
        }
        players[i].file = path.toStdString();
    }
    std::printf("Four players of %d s MP3s with %.0f s crossfades, %d s each figure\n", kFileSeconds, kCrossfadeSeconds,
                seconds);

    // The anchor: FFmpeg decoding the four files for as long as they play, in this thread.
    const double decodeStart = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int round = 0; round < seconds / kFileSeconds; ++round)
        for (const Slot& slot : players)
            bench::FfmpegDecode(slot.file);
    const double decodeCpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - decodeStart;
    const double decodedSeconds = seconds / kFileSeconds * kFileSeconds;

    zsound::testing::SetTestMode(false);
    if (!zsound::Init(0, 44100, 0, nullptr))
        return 2;
    std::string threads;
    const double idle = MeasureRealTime(seconds, threads);
    Report("idle, device 0 open", seconds, idle, "goal < 0.1 %", threads);

    for (Slot& slot : players)
        slot.Start();
    const double playing = MeasureRealTime(seconds, threads);
    int plays = 0;
    for (Slot& slot : players)
        plays += slot.plays;
    const uint64_t underruns = zsound::testing::UnderrunFrames(0);
    zsound::Free();
    Report("four crossfading players", seconds, playing, "goal < 1 %", threads);
    Report("FFmpeg decoding the same files", decodedSeconds, decodeCpu, "the anchor", "");
    std::printf("%-34s %d plays, %d crossfades, %llu underrun frames\n", "", plays, plays - kSlots,
                static_cast<unsigned long long>(underruns));

    // Test-driven: decoding and mixing in this thread only.
    zsound::testing::SetTestMode(true);
    if (!zsound::Init(0, 44100, 0, nullptr))
        return 2;
    for (Slot& slot : players)
        slot.Start();
    const double threadStart = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    zsound::testing::Advance(static_cast<uint32_t>(seconds * 44100));
    const double threadCpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    zsound::Free();
    zsound::testing::SetTestMode(false);
    Report("the same on the test-driven device", seconds, threadCpu, "anchor: decoding and mixing alone", "");

    const int floorSeconds = std::min(seconds, 10);
    Report("a thread waking 100 times a second", 1, WakeOnlyShare(std::chrono::milliseconds(10), floorSeconds),
           "anchor: the machine's floor", "");
    Report("a thread waking 25 times a second", 1, WakeOnlyShare(std::chrono::milliseconds(40), floorSeconds),
           "anchor: the machine's floor", "");
    return 0;
}
