#include "tests/support/AudioFixtures.h"

#include "tests/support/TestSupport.h"

bool MakeTone(const QString& path, double seconds, int rate, int channels, double frequency,
              const QStringList& extraOutputArgs)
{
    QStringList args{"-q", "-n", "-r", QString::number(rate), "-c", QString::number(channels)};
    args << extraOutputArgs << path << "synth" << QString::number(seconds, 'f', 6) << "sine"
         << QString::number(frequency) << "vol"
         << "0.5";
    return RunTool("sox", args);
}

bool MakeToneWithFfmpeg(const QString& path, double seconds, int rate, int channels, double frequency,
                        const QStringList& extraOutputArgs)
{
    QStringList args{
        "-nostdin",
        "-v",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3").arg(frequency).arg(rate).arg(seconds, 0, 'f', 6),
        "-ac",
        QString::number(channels)};
    args << extraOutputArgs << path;
    return RunTool("ffmpeg", args);
}
