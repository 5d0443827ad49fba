#include "core/audio/URLStreamStart.h"

#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace {

constexpr int PollIntervalMs = 20;
constexpr int StatusFailed = 1;
constexpr int StatusBuffering = 2;
constexpr int StatusStationName = 3;
constexpr int StatusBitRate = 4;

// The workers that open streams. They are joined when the program ends, so none outlives the sound engine.
class OpenWorkers {
public:
    static OpenWorkers& Instance()
    {
        static OpenWorkers workers;
        return workers;
    }
    ~OpenWorkers()
    {
        std::lock_guard lock(mutex_);
        for (Worker& worker : workers_)
            worker.thread.join();
    }
    void Run(std::function<void()> job)
    {
        std::lock_guard lock(mutex_);
        workers_.remove_if([](Worker& worker) {
            if (!*worker.done)
                return false;
            worker.thread.join();
            return true;
        });
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back(Worker{std::thread([job = std::move(job), done] {
                                      job();
                                      *done = true;
                                  }),
                                  done});
    }

private:
    // First used by a stream start, after the sound engine is up: so it goes before the engine at the end.
    OpenWorkers() = default;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::list<Worker> workers_;
};

} // namespace

// What the worker and the start share: the worker hands its stream over only while the start still takes it.
// A cancel (main thread) also sets `giveUp`, which the worker's open watches, so a cancelled start lets go of its
// station at once, not at the end of the open's time-out.
struct URLStreamStart::Shared {
    std::mutex mutex;
    URLStreamStart* start = nullptr;
    bool cancelled = false;
    const std::shared_ptr<std::atomic<bool>> giveUp = std::make_shared<std::atomic<bool>>(false);
};

URLStreamStart::URLStreamStart(Request request) : request_(std::move(request)), shared_(std::make_shared<Shared>())
{
    shared_->start = this;
    pollTimer_.setInterval(PollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &URLStreamStart::Poll);
}

URLStreamStart::~URLStreamStart()
{
    std::lock_guard lock(shared_->mutex);
    shared_->start = nullptr;
}

void URLStreamStart::Begin()
{
    const QString url = request_.url;
    const int device = request_.device;
    const BassDownloadProc proc = request_.downloadProc;
    // Thread: an open worker. It waits on the network; the main thread never waits on it.
    OpenWorkers::Instance().Run([shared = shared_, url, device, proc] {
        BassSetDevice(device);
        const StreamHandle stream = BassStreamCreateURL(url, proc, shared->giveUp);
        std::lock_guard lock(shared->mutex);
        if (!shared->start || shared->cancelled) {
            BassStreamFree(stream);
            return;
        }
        QMetaObject::invokeMethod(
            shared->start, [start = shared->start, stream] { start->Opened(stream); }, Qt::QueuedConnection);
    });
}

void URLStreamStart::Cancel()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->cancelled = true;
    }
    // An open under way ends within a moment, on its worker, and closes its connection there.
    *shared_->giveUp = true;
    pollTimer_.stop();
    BassStreamFree(stream_);
    over_ = true;
    deleteLater();
}

void URLStreamStart::Opened(StreamHandle stream)
{
    bool cancelled;
    {
        std::lock_guard lock(shared_->mutex);
        cancelled = shared_->cancelled;
    }
    if (cancelled) {
        BassStreamFree(stream);
        return;
    }
    stream_ = stream;
    if (stream == 0) {
        Fail();
        return;
    }
    (request_.onStreamA ? Channels[request_.slot].StreamA : Channels[request_.slot].StreamB) = stream;
    Poll();
    if (!over_)
        pollTimer_.start();
}

void URLStreamStart::Poll()
{
    if (!waitClock_.isValid())
        waitClock_.start();
    const qint64 waitedMs = waitClock_.elapsed();
    const std::uint64_t end = BassStreamGetFilePosition(stream_, BassFilePosEnd);
    if (end == 0 || end == BassInvalidPosition) {
        StartPlaying();
        return;
    }
    const std::uint64_t downloaded = BassStreamGetFilePosition(stream_, BassFilePosDownload);
    const std::uint64_t decoded = BassStreamGetFilePosition(stream_, BassFilePosCurrent);
    const std::uint64_t buffered = downloaded > decoded ? downloaded - decoded : 0;
    // The engine's buffer holds no more than its length; the percentage says so even if a station's answer
    // ever brings more at once.
    const qint64 percent = static_cast<qint64>(std::min<std::uint64_t>(buffered * 100 / end, 100));
    Status(StatusBuffering, percent);
    if (percent >= PreBufferPercent) {
        StartPlaying();
        return;
    }
    if (waitedMs < PreBufferLimitMs)
        return;
    // The bound of the wait: a stream with something in hand plays on it (and goes on when more comes), one with
    // nothing fails.
    if (downloaded > 0)
        StartPlaying();
    else
        Fail();
}

void URLStreamStart::StartPlaying()
{
    pollTimer_.stop();
    for (const QString& line : BassChannelGetTags(stream_, BassTagsIcy)) {
        if (line.startsWith(QLatin1String("icy-name:")))
            Status(StatusStationName, 0, line.mid(9));
        else if (line.startsWith(QLatin1String("icy-br:")))
            Status(StatusBitRate, 0, QStringLiteral("bitrate: ") + line.mid(7));
    }
    if (request_.metaSyncProc)
        BassChannelSetSync(stream_, BassSyncMeta, 0, request_.metaSyncProc, nullptr);
    std::int64_t bytes = BassChannelGetLength(stream_);
    const int length = bytes > 0 ? static_cast<int>(BassChannelBytes2Seconds(stream_, bytes)) : 0;
    AttachStreamPlugin(request_.pluginHandle, stream_, request_.url);
    BassChannelPlay(stream_);
    stream_ = 0; // the slot owns it now
    Finish(true, length, QString());
}

void URLStreamStart::Fail()
{
    pollTimer_.stop();
    BassStreamFree(stream_);
    Status(StatusFailed, 0);
    Finish(false, 0, QStringLiteral("Can not play the file"));
}

void URLStreamStart::Status(int code, qint64 lParam, const QString& text)
{
    if (request_.statusWindow)
        PostWindowMessage(request_.statusWindow, WM_STREAMSTATUS, code, lParam, text);
}

void URLStreamStart::Finish(bool ok, int length, const QString& errorText)
{
    over_ = true;
    const URLStartFinished finished = request_.finished;
    deleteLater();
    FinishedURLStart(this);
    if (finished)
        finished(ok, length, errorText);
}
