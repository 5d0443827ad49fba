// Opening internet streams and CD tracks: how long a start takes before the first audio is there.
// A server on 127.0.0.1 answers like an Icecast mount (the whole MP3 sent at once, so only the engine's own work
// counts); a cue/bin image stands in for a disc. Prints the median and worst of repeated opens, and the time until
// a playing stream's first second of audio has been read. Goal: a local stream well under 100 ms to open.
//
// Run by hand: build/bench/zsound_stream_bench [opens]

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "tests/core/audio/StreamServers.h"
#include "zsound/zsound.h"
#include "zsound/zsoundTesting.h"

namespace {

using Clock = std::chrono::steady_clock;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void Print(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-40s median %7.2f ms   worst %7.2f ms   (%zu opens)\n", what, times[times.size() / 2], times.back(),
                times.size());
}

// Opens `count` times; with `play`, also waits until a second of audio has been mixed.
template <typename Open>
std::vector<double> Measure(int count, Open open, bool play)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const zsound::Handle stream = open();
        if (!stream) {
            std::fprintf(stderr, "open failed: error %d\n", zsound::ErrorGetCode());
            std::exit(1);
        }
        if (play) {
            zsound::ChannelPlay(stream, false);
            while (zsound::ChannelGetPosition(stream, zsound::PosByte) < 44100 * 4)
                zsound::testing::Advance(441);
        }
        times.push_back(Ms(Clock::now() - start));
        zsound::StreamFree(stream);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    const int opens = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("live.mp3");
    const QString bin = dir.filePath("disc.bin");
    if (!bench::Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "sine=frequency=1000:sample_rate=44100:duration=10", "-ac", "2", "-b:a", "128k", mp3})
        || !bench::Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", bin,
                               "synth", "10", "sine", "440"})) {
        std::fprintf(stderr, "could not make the fixtures (ffmpeg, sox)\n");
        return 1;
    }
    QFile cue(dir.filePath("disc.cue"));
    cue.open(QIODevice::WriteOnly);
    cue.write(
        "FILE \"disc.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n    INDEX 01 00:05:00\r\n");
    cue.close();

    zsound::testing::SetTestMode(true);
    if (!zsound::Init(0, 44100, 0, nullptr))
        return 1;
    zsound::SetConfig(zsound::ConfigNetBuffer, 1000);
    streamtest::CannedHttpServer server(
        "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-br:128\r\n\r\n" + ReadAll(mp3), false);
    const std::string url = server.Url("/live").toStdString();
    const std::string track = (dir.filePath("disc.cue") + ":/TRACK02.CDA").toStdString();

    const auto openUrl = [&] { return zsound::StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr); };
    const auto openTrack = [&] { return zsound::CdStreamCreateFile(track.c_str(), 0); };
    Print("internet stream: open", Measure(opens, openUrl, false));
    Print("internet stream: open, first second read", Measure(opens, openUrl, true));
    Print("CD image track: open", Measure(opens, openTrack, false));
    Print("CD image track: open, first second read", Measure(opens, openTrack, true));
    zsound::Free();
    return 0;
}
