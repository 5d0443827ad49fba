/*
 * Builds audio files for tests by running command-line tools: sox writes sine tones and the raw
 * data of a disc image, and ffmpeg writes tones in formats sox cannot. Each function returns
 * whether its tool succeeded; MakeTwoTrackDisc also needs the cue sheet beside the data to be
 * written.
 */
#include "tests/support/AudioFixtures.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

bool MakeTone(const QString& path, double seconds, int rate, int channels, double frequency,
              const QStringList& extraOutputArgs)
{
    // sox takes output options before the output path, so the rate, the channels and the extra
    // arguments all apply to the written file; "-n" is the null input that synth fills.
    QStringList args{"-q", "-n", "-r", QString::number(rate), "-c", QString::number(channels)};
    // The length is given with six decimals so short fractions of a second survive, and "vol 0.5"
    // halves the tone's amplitude.
    args << extraOutputArgs << path << "synth" << QString::number(seconds, 'f', 6) << "sine"
         << QString::number(frequency) << "vol"
         << "0.5";
    return RunTool("sox", args);
}

bool MakeToneWithFfmpeg(const QString& path, double seconds, int rate, int channels, double frequency,
                        const QStringList& extraOutputArgs)
{
    // The tone comes from ffmpeg's lavfi sine source, "-y" overwrites an existing file and "-ac"
    // sets the channel count before the extra arguments and the output path.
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

bool MakeTwoTrackDisc(const QString& folder)
{
    const QDir dir(folder);
    // Five seconds of 16-bit signed little-endian stereo at 44100 Hz, raw and headerless, as a
    // BINARY cue entry reads it.
    if (!RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw",
                         dir.filePath("disc.bin"), "synth", "5", "sine", "440"}))
        return false;
    // INDEX times are minutes:seconds:frames, so track 2 starts at 00:02:00 and the 5 s of data
    // split into 2 s for track 1 and 3 s for track 2.
    QFile cue(dir.filePath("disc.cue"));
    return cue.open(QIODevice::WriteOnly)
           && cue.write(
                  "FILE \"disc.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                  "  TRACK 02 AUDIO\r\n    INDEX 01 00:02:00\r\n")
                  > 0;
}
