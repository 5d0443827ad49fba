// Finds the loudest sample of the same 10-minute MP3 and Ogg Vorbis files with
// the program's peak scan (GetFilePeak) and with `ffmpeg -i F -f s16le -y
// /dev/null`, which decodes the file to 16-bit samples the same way, side by
// side in one run, and prints both times and their ratio. The peak scan should
// be no slower than ffmpeg.
//
// Run by hand: build/bench/audio_peakscan_bench [minutes]

#include "core/audio/uxBass.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int Rounds = 3;

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Music-like test material: two tones beating against each other with a little noise, so the
// encoders have real work and the decoders decode full frames.
bool MakeFixture(const QString& path, int minutes)
{
    const QString seconds = QString::number(minutes * 60);
    return Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=44100:duration=" + seconds, "-f", "lavfi", "-i",
                          "anoisesrc=color=pink:amplitude=0.1:sample_rate=44100:duration=" + seconds, "-filter_complex",
                          "[0][1]amix=inputs=2,volume=6,aformat=channel_layouts=stereo", "-b:a", "192k", path});
}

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
        return Run("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "s16le", "-y", "/dev/null"});
    });
    if (peakScanMs < 0 || ffmpegMs < 0) {
        std::printf("%-4s  failed (peak scan %s, ffmpeg %s)\n", qPrintable(kind), peakScanMs < 0 ? "failed" : "ok",
                    ffmpegMs < 0 ? "failed" : "ok");
        return;
    }
    std::printf("%-4s  GetFilePeak %8.1f ms (peak %5d)   ffmpeg %8.1f ms   GetFilePeak/ffmpeg %.2f\n", qPrintable(kind),
                peakScanMs, peak, ffmpegMs, peakScanMs / ffmpegMs);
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
        if (!MakeFixture(file, minutes)) {
            std::printf("%-4s  could not make the fixture with ffmpeg\n", qPrintable(kind));
            continue;
        }
        Measure(kind, file);
    }
    return 0;
}
