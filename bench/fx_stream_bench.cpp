// Effects and streaming: one channel playing an MP3 with the three-band equaliser and the reverb on, its output
// encoded to MP3 at 128 kbit/s by the streaming plug-in and sent to a local Icecast. Prints the whole process's CPU
// per second of sound on the real-time "No sound" device (mixer, decoder, dispatcher and the plug-in's encoder
// thread), with the same channel playing plain for comparison. Goal: under 5 % of one core.
//
// Run by hand: build/bench/fx_stream_bench [seconds]

#include "bench/BenchSupport.h"
#include "core/IniFile.h"
#include "core/audio/ChannelEffects.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/WinampDSP.h"
#include "tests/core/audio/StreamServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int Slot = 1;

// Plays the file on the channel's slot for `seconds` of wall time and gives the process's CPU as % of one core;
// `threads` gets each thread's share.
double PlayAndMeasure(const QString& file, int pluginHandle, bool effects, double seconds, std::string& threads)
{
    Channels[Slot].ItemIndex = Channels[Slot].ItemIndex + 1;
    int length = 0;
    QString error;
    if (!ChannelPlayFile(Slot, file, QStringLiteral("Bench - Song"), pluginHandle, length, error)) {
        std::fprintf(stderr, "cannot play: %s\n", qPrintable(error));
        return -1;
    }
    if (effects) {
        const float centres[] = {125, 1000, 8000};
        const float gains[] = {6, -3, 4};
        for (int band = 0; band < 3; ++band) {
            const FxHandle fx = ChannelSetFX(Slot, EffectParamEq, 1);
            EffectSetParameters(fx, BassParamEqParameters{centres[band], 18, gains[band]});
        }
        const FxHandle reverb = ChannelSetFX(Slot, EffectReverb, 1);
        EffectSetParameters(reverb, BassReverbParameters{0, -12, 1200, 0.1f});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the start settles
    const auto threadsBefore = bench::ThreadCpu();
    const double cpuStart = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    threads = bench::ThreadShares(threadsBefore, bench::ThreadCpu(), wall);
    ChannelStopBoth(Slot);
    return cpu / wall * 100.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    QTemporaryDir home;
    qputenv("ZELMAR_HOME", home.path().toLocal8Bit());
    QDir(home.path()).mkpath("plugins");
    const QString built = QCoreApplication::applicationDirPath() + "/../bin/plugins/dsp_sc.so";
    if (!QFile::copy(built, home.filePath("plugins/dsp_sc.so"))) {
        std::fprintf(stderr, "no streaming plug-in at %s\n", qPrintable(built));
        return 1;
    }
    streamtest::IcecastServer server;
    if (!server.StartServer()) {
        std::fprintf(stderr, "icecast2 did not start\n");
        return 1;
    }
    {
        IniFile ini(home.filePath("plugins/dsp_sc.ini"));
        ini.WriteString("default", "server", "127.0.0.1");
        ini.WriteInteger("default", "port", server.Port());
        ini.WriteString("default", "mount", "/bench");
        ini.WriteString("default", "password", streamtest::IcecastServer::SourcePassword);
        ini.WriteString("default", "format", "mp3");
        ini.WriteInteger("default", "bitrate", 128);
        ini.UpdateFile();
    }
    const QString file = home.filePath("music.mp3");
    if (!bench::MakeMusic(file, seconds + 10)) {
        std::fprintf(stderr, "ffmpeg could not make the music\n");
        return 1;
    }
    if (!bench::UseSilentDevice(Slot)) {
        std::fprintf(stderr, "the No sound device did not open\n");
        return 1;
    }

    std::string plainThreads;
    std::string fullThreads;
    const double plain = PlayAndMeasure(file, -1, false, seconds, plainThreads);
    const int plugin = LoadWinampDSP(nullptr, "dsp_sc.so");
    StartWinampDSP(plugin);
    QString status;
    for (int i = 0; i < 200 && WinampDSPStatus(plugin, status) != ZELMAR_DSP_RUNNING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (WinampDSPStatus(plugin, status) != ZELMAR_DSP_RUNNING) {
        std::fprintf(stderr, "the plug-in did not connect: %s\n", qPrintable(status));
        return 1;
    }
    const double full = PlayAndMeasure(file, plugin, true, seconds, fullThreads);
    WinampDSPStatus(plugin, status);
    std::printf("one channel, plain:                                 %5.2f %% of one core\n", plain);
    std::printf("one channel, EQ + reverb + streaming MP3 128 kbit/s: %5.2f %% of one core (goal: under 5 %%)\n", full);
    std::printf("  threads, plain: %s\n  threads, full:  %s\n", plainThreads.c_str(), fullThreads.c_str());
    std::printf("plug-in status at the end: %s\n", qPrintable(status));
    FreeWinampDSP();
    return 0;
}
