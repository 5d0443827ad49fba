// Appends a big M3U playlist (one line per entry, all naming a few short MP3
// files) to a channel, three times in a row, and prints how long each append
// took and how many entries it added. Every entry's file information is read,
// as for any file put into a channel; the list's change signal and the times
// are counted once per append. 100,000 entries should go in well under a
// second, and the third append should take no longer than the first.
//
// Run by hand: build/bench/channel_biglist_bench [entries]

#include "players/ChannelPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Appends = 3;
constexpr int DistinctFiles = 10;

bool MakeTone(const QString& path, int hz)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("ffmpeg",
                  {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                   QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=5").arg(hz), "-b:a", "128k", path});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool MakePlaylist(const QTemporaryDir& dir, const QString& path, int entries)
{
    QByteArray text = "#EXTM3U\n";
    for (int i = 0; i < entries; ++i)
        text += "tone" + QByteArray::number(i % DistinctFiles) + ".mp3\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && dir.isValid();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    QTemporaryDir dir;
    for (int i = 0; i < DistinctFiles; ++i) {
        if (!MakeTone(dir.filePath(QStringLiteral("tone%1.mp3").arg(i)), 300 + 50 * i)) {
            std::printf("could not make the fixtures with ffmpeg\n");
            return 1;
        }
    }
    const QString playlist = dir.filePath("big.m3u");
    if (!MakePlaylist(dir, playlist, entries))
        return 1;
    ChannelPlayer channel(1);
    int changes = 0;
    QObject::connect(&channel, &ChannelPlayer::ListChanged, [&changes] { ++changes; });
    std::printf("Appending a playlist of %d entries to one channel, %d times\n", entries, Appends);
    for (int round = 1; round <= Appends; ++round) {
        const int before = channel.Count();
        changes = 0;
        QElapsedTimer timer;
        timer.start();
        channel.AddItem(playlist, true);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("append %d: %9.1f ms, %d entries added, list changed %d time(s), %d entries in all\n", round, ms,
                    channel.Count() - before, changes, channel.Count());
    }
    return 0;
}
