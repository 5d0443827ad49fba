// Finds the loudest sample of the same 10-minute MP3 and Ogg Vorbis files with
// the program's peak scan (GetFilePeak), side by side in one run with two
// anchors: `ffmpeg -i F -f s16le -y /dev/null`, which decodes the file to
// 16-bit samples, and a minimal in-process FFmpeg decode of the file (no
// conversion at all). Goals: at most 0.8 of the command's time and 1.05 of the
// in-process decode's.
//
// Run by hand: build/bench/audio_peakscan_bench [minutes]

#include "bench/BenchSupport.h"
#include "core/audio/uxBass.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int Rounds = 5;

// Milliseconds one run of `work` takes, or -1 when it fails.
double RunMs(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The best time of a few runs; a run that failed spoils it.
struct Best {
    double ms = -1;
    bool failed = false;
    void Take(double run)
    {
        if (run < 0)
            failed = true;
        else if (ms < 0 || run < ms)
            ms = run;
    }
    bool Ok() const { return !failed && ms >= 0; }
};

void Measure(const QString& kind, const QString& file)
{
    int peak = 0;
    Best peakScan;
    Best ffmpeg;
    Best decode;
    // The three take turns in every round, so a machine that gets busier or quieter meanwhile weighs on all alike.
    for (int round = 0; round < Rounds; ++round) {
        peakScan.Take(RunMs([&] { return GetFilePeak(file, peak) == 0; }));
        ffmpeg.Take(RunMs([&] {
            return bench::Run("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "s16le", "-y", "/dev/null"});
        }));
        decode.Take(RunMs([&] { return bench::FfmpegDecode(file.toStdString()) > 0; }));
    }
    if (!peakScan.Ok() || !ffmpeg.Ok() || !decode.Ok()) {
        std::printf("%-4s  failed (peak scan %s, ffmpeg %s)\n", qPrintable(kind), peakScan.Ok() ? "ok" : "failed",
                    ffmpeg.Ok() ? "ok" : "failed");
        return;
    }
    const double peakScanMs = peakScan.ms;
    const double ffmpegMs = ffmpeg.ms;
    const double decodeMs = decode.ms;
    std::printf("%-4s  GetFilePeak %8.1f ms (peak %5d)   ffmpeg %8.1f ms   in-process decode %8.1f ms\n",
                qPrintable(kind), peakScanMs, peak, ffmpegMs, decodeMs);
    std::printf("      GetFilePeak/ffmpeg %.2f (goal <= 0.80)   GetFilePeak/decode %.2f (goal <= 1.05)\n",
                peakScanMs / ffmpegMs, peakScanMs / decodeMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("Peak scan of %d-minute files, best of %d rounds, the three in turn\n", minutes, Rounds);
    for (const QString& kind : {QStringLiteral("mp3"), QStringLiteral("ogg")}) {
        const QString file = dir.filePath("music." + kind);
        if (!bench::MakeMusic(file, minutes * 60.0, 440, {"-b:a", "192k"})) {
            std::printf("%-4s  could not make the fixture with ffmpeg\n", qPrintable(kind));
            continue;
        }
        Measure(kind, file);
    }
    return 0;
}
