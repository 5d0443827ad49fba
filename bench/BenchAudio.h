#pragma once

// What the sound benchmarks share: CPU clocks and a music-like MP3 made by ffmpeg.

#include <QProcess>
#include <QString>

#include <ctime>

inline double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// A tone with pink noise under it at 192 kbit/s, so the decoder works as on music.
inline bool MakeMp3(const QString& path, int seconds, int frequency)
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
