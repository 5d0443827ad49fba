#include "plugins/dsp_sc/StreamSender.h"

#include <shout/shout.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>

namespace {
constexpr std::size_t QueueSeconds = 4;
constexpr std::size_t BlockFrames = 4096;
constexpr auto WakeInterval = std::chrono::milliseconds(20);
constexpr auto RetryAfterLoss = std::chrono::seconds(2);
constexpr auto RetryAfterRefusal = std::chrono::seconds(10);
// The player is idle when the sender is this far behind the clock; it then sends silence up to a little short of
// the clock, so a late block of real sound never has to wait behind it.
constexpr double IdleLagSeconds = 0.5;
constexpr double SilenceLeadSeconds = 0.2;
constexpr double MountSettleSeconds = 0.5;

constexpr auto ShutdownGrace = std::chrono::seconds(2);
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

void StreamSender::SetStatus(int state, const std::string& text)
{
    std::lock_guard lock(mutex_);
    if (state_ >= 0)
        state_ = state;
    status_ = text;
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
        if (encoderRate_ != static_cast<int>(rate_.load(std::memory_order_relaxed))) {
            // The player's device runs at another rate now: the stream starts anew at that rate.
            Disconnect();
            Connect(active_);
            continue;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - connectedAt_).count();
        const double sent = static_cast<double>(framesSent_) / encoderRate_;
        // Once idle, the player stays so until it gives sound again: the silence sent meanwhile keeps the sender
        // close to the clock, and must not bring the last song's title back.
        const bool behind = got == 0 && elapsed - sent > IdleLagSeconds;
        playerIdle_ = playerIdle_ || behind;
        ApplyTitle();
        if (got > 0) {
            SendAudio(block_.data(), static_cast<int>(got / 2));
            continue;
        }
        if (behind) {
            const auto frames = static_cast<int>(std::min<double>((elapsed - sent - SilenceLeadSeconds) * encoderRate_,
                                                                  static_cast<double>(BlockFrames)));
            std::fill(block_.begin(), block_.begin() + frames * 2, 0.0f);
            SendAudio(block_.data(), frames);
        }
    }
    Disconnect();
    std::lock_guard lock(mutex_);
    finished_ = true;
    wake_.notify_all();
}

bool StreamSender::Connect(const StreamSettings& s)
{
    if (!s.Complete()) {
        Fail(ZELMAR_DSP_IDLE, "No server set", RetryAfterRefusal);
        return false;
    }
    SetStatus(ZELMAR_DSP_CONNECTING, "Connecting to " + s.server + ":" + std::to_string(s.port));
    shout_ = shout_new();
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
    const int opened = shout_open(shout_);
    if (opened != SHOUTERR_SUCCESS) {
        const std::string reason = opened == SHOUTERR_NOLOGIN ? "The server refused the password"
                                   : opened == SHOUTERR_NOCONNECT
                                       ? "Can not connect to " + s.server + ":" + std::to_string(s.port)
                                       : std::string(shout_get_error(shout_));
        Fail(ZELMAR_DSP_FAILED, reason, opened == SHOUTERR_NOLOGIN ? RetryAfterRefusal : RetryAfterLoss);
        return false;
    }
    encoderRate_ = static_cast<int>(rate_.load(std::memory_order_relaxed));
    const std::string title = WantedTitle();
    encoder_ = mp3 ? MakeMp3Encoder() : MakeOggVorbisEncoder();
    if (!encoder_->Open(encoderRate_, s.bitRate, title)) {
        Fail(ZELMAR_DSP_FAILED, "The encoder refused its settings", RetryAfterRefusal);
        return false;
    }
    // The first Ogg stream carries the title in its header; an MP3 mount has none until the server is sent one.
    shownTitle_ = mp3 ? std::string() : title;
    connectedAt_ = Clock::now();
    framesSent_ = 0;
    SetStatus(ZELMAR_DSP_RUNNING, "Sending to " + s.server + ":" + std::to_string(s.port) + s.mount);
    return true;
}

void StreamSender::Disconnect()
{
    titles_.Forget();
    encoder_.reset();
    if (!shout_)
        return;
    shout_close(shout_);
    shout_free(shout_);
    shout_ = nullptr;
}

void StreamSender::Fail(int state, const std::string& text, std::chrono::seconds retry)
{
    Disconnect();
    SetStatus(state, text);
    nextAttempt_ = Clock::now() + retry;
}

bool StreamSender::Send(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty())
        return true;
    if (shout_send(shout_, bytes.data(), bytes.size()) == SHOUTERR_SUCCESS)
        return true;
    Fail(ZELMAR_DSP_FAILED, std::string("Connection lost: ") + shout_get_error(shout_), RetryAfterLoss);
    return false;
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
