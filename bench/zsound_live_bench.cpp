// A live internet stream on the real-time "No sound" device, started as a channel starts it (net buffer 1000 ms,
// play at 76 % buffered, the stream status window bound). A local Icecast sends an MP3 file looped at its own pace
// (ffmpeg -re), so audio arrives exactly at real time, as from a station. For the wall-clock time given it prints
// the share of real time the stream played beside the pace of the source (goal 1.00 for both), the stalls the
// stream went through and the silent periods in the device's mix (goal 0), and how long a song change at the
// source takes to reach the status window's title (goal: about the net buffer, a second). Beside them, how often
// the sound threads woke and what they cost.
//
// Run by hand: build/bench/zsound_live_bench [seconds] [burst bytes]

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/BenchSupport.h"
#include "core/audio/AudioEngine.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/uxBass.h"
#include "players/StreamStatus.h"
#include "players/uNetRadio.h"
#include "tests/core/audio/StreamServers.h"
#include "zsound/zsoundTesting.h"

namespace {

constexpr int Slot = 1;
constexpr double SourceByteRate = 16000; // 128 kbit/s
constexpr int TitleEveryMs = 5000;

// A listener of its own beside the program's, that takes what the server sends as it comes: the source's pace.
class PlainListener {
public:
    explicit PlainListener(int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            return;
        const char request[] = "GET /live HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        send(fd_, request, sizeof(request) - 1, MSG_NOSIGNAL);
        thread_ = std::thread([this] {
            char buffer[16384];
            for (;;) {
                pollfd entry{fd_, POLLIN, 0};
                if (stop_)
                    break;
                if (poll(&entry, 1, 50) <= 0)
                    continue;
                const ssize_t got = recv(fd_, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                bytes_ += static_cast<std::uint64_t>(got);
            }
        });
    }
    ~PlainListener()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        close(fd_);
    }
    std::uint64_t Bytes() const { return bytes_; }

private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> bytes_{0};
    std::thread thread_;
};

// Periods of the device's mix with nothing in them, once the stream has been heard (mixer thread).
std::atomic<bool> heard{false};
std::atomic<long> silentPeriods{0};
std::atomic<long> periods{0};

void CountSilence(int, const float* samples, std::uint32_t frames, void*)
{
    float loudest = 0.0f;
    for (std::uint32_t i = 0; i < frames * 2; ++i)
        loudest = std::max(loudest, std::fabs(samples[i]));
    if (loudest > 0.01f)
        heard = true;
    if (!heard)
        return;
    ++periods;
    if (loudest < 0.001f)
        ++silentPeriods;
}

// The sleeps of the sound engine's threads (about their wake-ups).
std::map<std::string, long> SoundThreadSleeps()
{
    auto sleeps = bench::ThreadSleeps();
    std::erase_if(sleeps, [](const auto& thread) { return thread.first.rfind("zs-", 0) != 0; });
    return sleeps;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int burst = argc > 2 ? std::atoi(argv[2]) : streamtest::IcecastServer::BurstBytes;

    QTemporaryDir dir;
    const QString song = dir.filePath("song.mp3");
    if (!bench::Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               QStringLiteral("sine=frequency=1000:sample_rate=44100:duration=%1").arg(seconds + 20),
                               "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", song})) {
        std::fprintf(stderr, "ffmpeg could not make the song\n");
        return 1;
    }
    streamtest::IcecastServer server(burst);
    if (!server.Start(song)) {
        std::fprintf(stderr, "icecast2 or its source did not start\n%s\n", qPrintable(server.Log()));
        return 1;
    }

    ConfigureBass();
    if (!bench::UseSilentDevice(Slot)) {
        std::fprintf(stderr, "the No sound device did not open\n");
        return 1;
    }
    Channels[Slot].ItemIndex = 0;
    zsound::testing::SetOutputTap(NoSoundDevice, CountSilence, nullptr);
    TFNetRadio window;
    PlainListener listener(server.Port());

    bool started = false;
    bool ok = false;
    int length = 0;
    QString error;
    if (!PlayURLWithStatus(Slot, server.Url(), -1, length, error, [&](bool success, int, const QString&) {
            started = true;
            ok = success;
        })) {
        std::fprintf(stderr, "the stream did not start: %s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    while (!started && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!ok) {
        std::fprintf(stderr, "the stream did not start\n");
        return 1;
    }
    const StreamHandle stream = GetChannelStream(Slot);
    const qint64 startMs = clock.elapsed();
    const std::uint64_t downloadedAtStart = BassStreamGetFilePosition(stream, BassFilePosDownload);
    const std::uint64_t sentAtStart = listener.Bytes();
    const auto cpuAtStart = bench::ThreadCpu();
    const auto wakeUpsAtStart = SoundThreadSleeps();

    // Stalls: every run of polls that found the stream stalled.
    int stalls = 0;
    qint64 stalledMs = 0;
    qint64 longestStallMs = 0;
    qint64 stallBegan = -1;
    // Song changes: the title set at the source, then the time until the window shows it.
    std::vector<double> titleMs;
    int titleNumber = 0;
    QString pendingTitle;
    qint64 titleSetMs = 0;
    qint64 nextTitleMs = startMs + 2000;
    const qint64 endMs = startMs + static_cast<qint64>(seconds * 1000);
    while (clock.elapsed() < endMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(2);
        const qint64 now = clock.elapsed();
        const bool stalled = BassChannelIsActive(stream) == BassActiveStalled;
        if (stalled && stallBegan < 0) {
            stallBegan = now;
            ++stalls;
        } else if (!stalled && stallBegan >= 0) {
            stalledMs += now - stallBegan;
            longestStallMs = std::max(longestStallMs, now - stallBegan);
            stallBegan = -1;
        }
        if (!pendingTitle.isEmpty() && window.Texts().title == pendingTitle) {
            titleMs.push_back(static_cast<double>(now - titleSetMs));
            pendingTitle.clear();
        }
        if (pendingTitle.isEmpty() && now >= nextTitleMs) {
            pendingTitle = QStringLiteral("Artist - Song %1").arg(++titleNumber);
            titleSetMs = clock.elapsed();
            server.SetTitle(pendingTitle.toUtf8());
            nextTitleMs = now + TitleEveryMs;
        }
    }
    const double wall = static_cast<double>(clock.elapsed() - startMs) / 1000.0;
    if (stallBegan >= 0) {
        stalledMs += clock.elapsed() - stallBegan;
        longestStallMs = std::max(longestStallMs, clock.elapsed() - stallBegan);
    }
    const double played = static_cast<double>(BassChannelGetPosition(stream)) / 4 / BassDefaultFrequency;
    const double source = static_cast<double>(listener.Bytes() - sentAtStart) / SourceByteRate / wall;
    const double downloaded =
        static_cast<double>(BassStreamGetFilePosition(stream, BassFilePosDownload) - downloadedAtStart) / SourceByteRate
        / wall;

    const std::string cpu = bench::ThreadShares(cpuAtStart, bench::ThreadCpu(), wall);
    std::string wakeUps;
    for (const auto& [name, count] : SoundThreadSleeps()) {
        const auto before = wakeUpsAtStart.find(name);
        char item[64];
        std::snprintf(item, sizeof(item), "%s%s %.1f/s", wakeUps.empty() ? "" : ", ", name.c_str(),
                      static_cast<double>(count - (before == wakeUpsAtStart.end() ? 0 : before->second)) / wall);
        wakeUps += item;
    }

    std::printf("live stream, net buffer 1000 ms, server burst %d bytes, %.1f s of wall-clock time\n", burst, wall);
    std::printf("played:          %6.2f s of audio = %.3f of real time (goal 1.00)\n", played, played / wall);
    std::printf("source's pace:   %.3f of real time (what a plain listener received meanwhile)\n", source);
    std::printf("stream's download: %.3f of real time\n", downloaded);
    std::printf("stalls:          %d, %lld ms in all, longest %lld ms (goal 0)\n", stalls,
                static_cast<long long>(stalledMs), static_cast<long long>(longestStallMs));
    std::printf("silent periods:  %ld of %ld in the device's mix (goal 0)\n", silentPeriods.load(), periods.load());
    std::printf("song change to title in the status window: median %.0f ms, worst %.0f ms over %zu changes%s\n",
                Median(titleMs), titleMs.empty() ? 0.0 : *std::max_element(titleMs.begin(), titleMs.end()),
                titleMs.size(), pendingTitle.isEmpty() ? "" : ", the last one never arrived");
    std::printf("sound threads' wake-ups: %s\nCPU by thread: %s\n", wakeUps.c_str(), cpu.c_str());
    ChannelStopBoth(Slot);
    FreeAudioEngine();
    return 0;
}
