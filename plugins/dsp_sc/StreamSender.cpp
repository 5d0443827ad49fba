#include "plugins/dsp_sc/StreamSender.h"

#include <shout/shout.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <utility>

namespace {
constexpr std::size_t QueueSeconds = 4;
constexpr std::size_t BlockFrames = 4096;
constexpr auto WakeInterval = std::chrono::milliseconds(20);
constexpr auto RetryAfterLoss = std::chrono::seconds(2);
constexpr auto RetryAfterRefusal = std::chrono::seconds(10);
// A server that has not answered the connection, or has taken none of the waiting data, for this long is taken for
// hung: the connection is dropped and made anew. Servers drop a silent source later than that (Icecast after 10 s by
// default), so a server that is merely slow keeps its source.
constexpr auto AnswerLimit = std::chrono::seconds(5);
// The player has nothing on air when the sender is this far behind the clock with no word that it is on air; the
// sender then sends silence up to a little short of the clock, so a late block of real sound never has to wait
// behind it.
constexpr double IdleLagSeconds = 0.5;
constexpr double SilenceLeadSeconds = 0.2;
// A player on air whose sound has not come for this long is silent for its listeners too: silence keeps the mount up.
// A shorter stall is waited out, so the song goes on whole.
constexpr auto OnAirStallLimit = std::chrono::milliseconds(1500);
constexpr double MountSettleSeconds = 0.5;

constexpr auto ShutdownGrace = std::chrono::seconds(2);

std::string Address(const StreamSettings& s)
{
    return s.server + ":" + std::to_string(s.port);
}

// The port libshout connects to: a SHOUTcast server takes its sources on the port after its own.
int SourcePort(const StreamSettings& s)
{
    return s.serverType == StreamSettings::ServerType::Shoutcast ? s.port + 1 : s.port;
}

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}
} // namespace

StreamSender::StreamSender() : queue_(QueueSeconds * 48000 * 2), block_(BlockFrames * 2)
{
    // Set up once and never taken down: a sender let go at the end may still be inside the library.
    static const bool ready = [] {
        shout_init();
        return true;
    }();
    (void)ready;
}

std::shared_ptr<StreamSender> StreamSender::Create()
{
    std::shared_ptr<StreamSender> sender(new StreamSender);
    sender->thread_ = std::thread([self = sender] { self->Run(); });
    return sender;
}

StreamSender::~StreamSender()
{
    // The last owner may be the thread itself, once it has been let go.
    if (thread_.joinable())
        thread_.detach();
}

void StreamSender::Shutdown()
{
    titles_.Stop();
    std::unique_lock lock(mutex_);
    state_ = -1; // tells the thread to end
    wake_.notify_all();
    const bool ended = wake_.wait_for(lock, ShutdownGrace, [this] { return finished_; });
    lock.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach();
}

void StreamSender::Start(const StreamSettings& settings)
{
    {
        std::lock_guard lock(mutex_);
        settings_ = settings;
        running_ = true;
        restart_ = true;
    }
    wake_.notify_all();
}

void StreamSender::Stop()
{
    {
        std::lock_guard lock(mutex_);
        if (state_ < 0)
            return;
        running_ = false;
        restart_ = true;
    }
    wake_.notify_all();
}

void StreamSender::SetTitle(const std::string& title)
{
    std::lock_guard lock(mutex_);
    title_ = title;
}

void StreamSender::SetOnAir(bool onAir)
{
    onAir_.store(onAir, std::memory_order_relaxed);
}

void StreamSender::Push(const float* stereo, std::uint32_t frames, std::uint32_t rate)
{
    rate_.store(rate, std::memory_order_relaxed);
    queue_.Push(stereo, static_cast<std::size_t>(frames) * 2);
}

int StreamSender::State(std::string& text) const
{
    const std::string titleProblem = titles_.Problem();
    std::lock_guard lock(mutex_);
    text = status_;
    if (state_ == ZELMAR_DSP_RUNNING && !titleProblem.empty())
        text += "\n" + titleProblem;
    return std::max(state_, 0);
}

void StreamSender::ReportStatesTo(StateReport report)
{
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

void StreamSender::SetStatus(int state, const std::string& text)
{
    std::lock_guard lock(mutex_);
    if (state_ >= 0)
        state_ = state;
    status_ = text;
    // A try under way changes nothing yet, and a try that ends as the one before did is no change either. Nothing is
    // reported once the sender is ending; under the lock, so nothing is after Shutdown.
    if (state_ < 0 || state == ZELMAR_DSP_CONNECTING || text == reported_ || !report_)
        return;
    reported_ = text;
    report_(state == ZELMAR_DSP_FAILED, text);
}

void StreamSender::Run()
{
    // A server that goes away must not end the program: a write to its closed connection fails with EPIPE here
    // instead of raising SIGPIPE, which only this thread blocks.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    pthread_setname_np(pthread_self(), "stream-sender");
    bool idle = true;
    for (;;) {
        bool running;
        bool restart;
        StreamSettings settings;
        {
            std::unique_lock lock(mutex_);
            // While sound comes in, the thread goes straight on; it rests only when the queue ran empty.
            if (idle)
                wake_.wait_for(lock, WakeInterval);
            if (state_ < 0)
                break;
            running = running_;
            restart = restart_;
            restart_ = false;
            settings = settings_;
        }
        if (restart) {
            Disconnect();
            active_ = settings;
            nextAttempt_ = Clock::now();
            if (!running)
                SetStatus(ZELMAR_DSP_IDLE, "Stopped");
        }
        const std::size_t got = queue_.Pop(block_.data(), block_.size());
        idle = got == 0;
        if (got > 0)
            playerIdle_ = false;
        if (!running)
            continue;
        if (!shout_) {
            // Sound that comes while there is no server to take it is let go.
            if (Clock::now() >= nextAttempt_)
                Connect(active_);
            continue;
        }
        if (!connected_) {
            Login(shout_get_connected(shout_));
            continue;
        }
        if (encoderRate_ != static_cast<int>(rate_.load(std::memory_order_relaxed))) {
            // The player's device runs at another rate now: the stream starts anew at that rate.
            Disconnect();
            Connect(active_);
            continue;
        }
        if (Flush())
            Feed(got);
    }
    Disconnect();
    shout_free(std::exchange(closedShout_, nullptr));
    std::lock_guard lock(mutex_);
    finished_ = true;
    wake_.notify_all();
}

void StreamSender::Connect(const StreamSettings& s)
{
    if (!s.Complete()) {
        Fail(ZELMAR_DSP_IDLE, "No server set", RetryAfterRefusal);
        return;
    }
    SetStatus(ZELMAR_DSP_CONNECTING, "Connecting to " + Address(s));
    // A connection another sender has under way goes first, so each sender can tell its own socket (see SourceSocket).
    if (!socket_.BeginOpen())
        return;
    shout_ = closedShout_ ? std::exchange(closedShout_, nullptr) : shout_new();
    const bool mp3 = s.format == StreamSettings::Format::Mp3;
    const std::string bitRate = std::to_string(s.bitRate);
    shout_set_host(shout_, s.server.c_str());
    shout_set_port(shout_, static_cast<unsigned short>(s.port));
    shout_set_user(shout_, s.user.c_str());
    shout_set_password(shout_, s.password.c_str());
    shout_set_mount(shout_, s.mount.c_str());
    shout_set_protocol(
        shout_, s.serverType == StreamSettings::ServerType::Shoutcast ? SHOUT_PROTOCOL_ICY : SHOUT_PROTOCOL_HTTP);
    shout_set_content_format(shout_, mp3 ? SHOUT_FORMAT_MP3 : SHOUT_FORMAT_OGG, SHOUT_USAGE_AUDIO, nullptr);
    shout_set_meta(shout_, SHOUT_META_NAME, s.stationName.c_str());
    shout_set_audio_info(shout_, SHOUT_AI_BITRATE, bitRate.c_str());
    shout_set_agent(shout_, "Zelmar");
    // Every call returns at once; the connection and the login go on with each later look at it (Login), so the
    // wait for a server that never answers has a limit of the sender's own.
    shout_set_nonblocking(shout_, SHOUT_BLOCKING_NONE);
    connected_ = false;
    answerDue_ = Clock::now() + AnswerLimit;
    Login(shout_open(shout_));
}

void StreamSender::Login(int result)
{
    if (result == SHOUTERR_SUCCESS || result == SHOUTERR_CONNECTED) {
        Connected();
        return;
    }
    const bool waiting = result == SHOUTERR_BUSY || result == SHOUTERR_RETRY || result == SHOUTERR_UNCONNECTED;
    if (waiting && Clock::now() < answerDue_)
        return;
    if (waiting) {
        Fail(ZELMAR_DSP_FAILED,
             "No answer from " + Address(active_) + " within " + std::to_string(AnswerLimit.count()) + " s",
             RetryAfterLoss);
        return;
    }
    if (result == SHOUTERR_NOLOGIN) {
        Fail(ZELMAR_DSP_FAILED, "The server refused the password", RetryAfterRefusal);
        return;
    }
    // A refused or broken connection shows as a socket error while connecting.
    const bool noConnection = result == SHOUTERR_NOCONNECT || result == SHOUTERR_SOCKET;
    Fail(ZELMAR_DSP_FAILED,
         noConnection ? "Can not connect to " + Address(active_) : std::string(shout_get_error(shout_)),
         RetryAfterLoss);
}

void StreamSender::Connected()
{
    connected_ = true;
    const bool mp3 = active_.format == StreamSettings::Format::Mp3;
    encoderRate_ = static_cast<int>(rate_.load(std::memory_order_relaxed));
    const std::string title = WantedTitle();
    encoder_ = mp3 ? MakeMp3Encoder() : MakeOggVorbisEncoder();
    if (!encoder_->Open(encoderRate_, active_.bitRate, title)) {
        Fail(ZELMAR_DSP_FAILED, "The encoder refused its settings", RetryAfterRefusal);
        return;
    }
    // The first Ogg stream carries the title in its header; an MP3 mount has none until the server is sent one.
    shownTitle_ = mp3 ? std::string() : title;
    paceStart_ = Clock::now();
    framesSent_ = 0;
    bytesGiven_ = 0;
    bytesTaken_ = 0;
    lastProgress_ = paceStart_;
    socket_.Opened(SourcePort(active_));
    SetStatus(ZELMAR_DSP_RUNNING, "Sending to " + Address(active_) + active_.mount);
}

void StreamSender::Disconnect()
{
    titles_.Forget();
    encoder_.reset();
    connected_ = false;
    socket_.Forget();
    if (!shout_)
        return;
    shout_close(shout_);
    closedShout_ = std::exchange(shout_, nullptr);
}

void StreamSender::Fail(int state, const std::string& text, std::chrono::seconds retry)
{
    Disconnect();
    SetStatus(state, text);
    nextAttempt_ = Clock::now() + retry;
}

// The bytes go as they are (whole pages and frames of the encoder's), and the library queues what the connection
// cannot take at once, so the count of bytes handed over tells how far the connection has got.
bool StreamSender::Send(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty())
        return true;
    if (shout_send_raw(shout_, bytes.data(), bytes.size()) >= 0) {
        bytesGiven_ += bytes.size();
        return true;
    }
    Fail(ZELMAR_DSP_FAILED, std::string("Connection lost: ") + shout_get_error(shout_), RetryAfterLoss);
    return false;
}

bool StreamSender::Flush()
{
    const auto now = Clock::now();
    if (shout_queuelen(shout_) > 0) {
        const int pushed = shout_send(shout_, nullptr, 0);
        if (pushed != SHOUTERR_SUCCESS && pushed != SHOUTERR_BUSY && pushed != SHOUTERR_RETRY) {
            Fail(ZELMAR_DSP_FAILED, std::string("Connection lost: ") + shout_get_error(shout_), RetryAfterLoss);
            return false;
        }
    }
    const auto left = static_cast<std::uint64_t>(std::max<ssize_t>(shout_queuelen(shout_), 0));
    const std::optional<SourceSocket::State> connection = socket_.Look();
    if (connection && connection->closed) {
        Fail(ZELMAR_DSP_FAILED, "Connection lost: the server closed the connection", RetryAfterLoss);
        return false;
    }
    // How far the server has got: what its side has acknowledged when the socket is known; otherwise what the library
    // could hand to the socket, which takes a good deal before it is full.
    const std::uint64_t taken = connection ? connection->acknowledged : bytesGiven_ - left;
    const bool waiting = left > 0 || (connection && connection->waiting);
    if (!waiting || taken > bytesTaken_) {
        bytesTaken_ = taken;
        lastProgress_ = now;
        return true;
    }
    if (now - lastProgress_ < AnswerLimit)
        return true;
    Fail(ZELMAR_DSP_FAILED,
         "Connection lost: the server took nothing for " + std::to_string(AnswerLimit.count()) + " s", RetryAfterLoss);
    return false;
}

void StreamSender::Feed(std::size_t samples)
{
    const auto now = Clock::now();
    const double lag = Seconds(now - paceStart_) - static_cast<double>(framesSent_) / encoderRate_;
    if (samples > 0) {
        lastSound_ = now;
        ApplyTitle();
        if (!encoder_ || !SendAudio(block_.data(), static_cast<int>(samples / 2)))
            return;
        // The stream's clock goes on from each block of sound, so only a pause of the sound itself counts as one: a
        // stall, or the lead of the silence sent before a song, is never taken for a pause later, and no silence is
        // ever sent to make up for it.
        if (lag > 0)
            paceStart_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(lag));
        return;
    }
    const bool quiet = lag > IdleLagSeconds;
    const bool onAir = onAir_.load(std::memory_order_relaxed);
    // Once idle, the player stays so until it gives sound again: the silence sent meanwhile keeps the sender close
    // to the clock, and must not bring the last song's title back.
    playerIdle_ = playerIdle_ || (quiet && !onAir);
    ApplyTitle();
    if (!quiet || !encoder_ || (onAir && now - lastSound_ < OnAirStallLimit))
        return;
    const auto frames =
        static_cast<int>(std::min<double>((lag - SilenceLeadSeconds) * encoderRate_, static_cast<double>(BlockFrames)));
    std::fill(block_.begin(), block_.begin() + frames * 2, 0.0f);
    SendAudio(block_.data(), frames);
}

bool StreamSender::SendAudio(const float* stereo, int frames)
{
    bytes_.clear();
    encoder_->Encode(stereo, frames, bytes_);
    framesSent_ += static_cast<std::uint64_t>(frames);
    return Send(bytes_);
}

std::string StreamSender::WantedTitle() const
{
    if (playerIdle_)
        return active_.stationName;
    std::lock_guard lock(mutex_);
    return title_;
}

// A stopped player's last song is over: the listeners see the station's name (nothing when it has none) until the
// player plays again, and then the title of what it plays.
void StreamSender::ApplyTitle()
{
    const std::string title = WantedTitle();
    if (title == shownTitle_)
        return;
    bytes_.clear();
    if (encoder_->TitleInStream(title, bytes_)) {
        shownTitle_ = title;
        Send(bytes_);
        return;
    }
    // A SHOUTcast source's mount is up only once the server has read what the source sent after its login, and a
    // title that comes before is refused: the first half second of sound goes first.
    if (static_cast<double>(framesSent_) < MountSettleSeconds * encoderRate_)
        return;
    shownTitle_ = title;
    titles_.Post(active_, title);
}
