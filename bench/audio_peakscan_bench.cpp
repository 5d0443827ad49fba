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

constexpr int Rounds = 3;

// The best of a few rounds, in milliseconds.
double BestMs(const std::function<bool()>& work)
{
    double best = -1;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        best = best < 0 || ms < best ? ms : best;
    }
    return best;
}

void Measure(const QString& kind, const QString& file)
{
    int peak = 0;
    const double peakScanMs = BestMs([&] { return GetFilePeak(file, peak) == 0; });
    const double ffmpegMs = BestMs([&] {
        return bench::Run("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "s16le", "-y", "/dev/null"});
    });
    const double decodeMs = BestMs([&] { return bench::FfmpegDecode(file.toStdString()) > 0; });
    if (peakScanMs < 0 || ffmpegMs < 0 || decodeMs < 0) {
        std::printf("%-4s  failed (peak scan %s, ffmpeg %s)\n", qPrintable(kind), peakScanMs < 0 ? "failed" : "ok",
                    ffmpegMs < 0 ? "failed" : "ok");
        return;
    }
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
    std::printf("Peak scan of %d-minute files, best of %d rounds each\n", minutes, Rounds);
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
