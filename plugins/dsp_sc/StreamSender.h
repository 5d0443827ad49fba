#pragma once

#include "plugins/dsp_sc/Encoders.h"
#include "plugins/dsp_sc/SampleQueue.h"
#include "plugins/dsp_sc/SourceSocket.h"
#include "plugins/dsp_sc/StreamSettings.h"
#include "plugins/dsp_sc/TitleSender.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct shout;

// Sends one player's output to a streaming server: the mixer thread pushes blocks into a bounded queue, and a thread
// of the sender's own encodes them and sends them with libshout. When the server refuses, is down, goes away or closes
// the connection, or leaves the source waiting (no answer to its connection, none of its data taken) for a few
// seconds, the status says so and the sender tries again after a pause, while the player plays on: no call to the
// server ever waits, so neither the sound nor the program's end waits for a hung server. While the player has nothing
// on air (it is stopped), the sender keeps the server's listeners fed with silence at the real-time pace, under the
// station's name in place of the last song's title. A player whose sound stalls for a moment is still on air: its title
// stays, and the stream goes on with its sound when it comes, with no silence put into the song. A title goes to the
// server once, when what the listeners should see changes; for MP3 the title sender takes it to the server, so no title
// request ever holds the sound back.
//
// Thread: Push on the mixer thread; everything else on the main thread; the work on the sender's own thread. The
// thread shares the sender, so one still inside the library when the program ends (looking up the server's name)
// can be let go instead of holding the end up; it frees the sender when it returns.
class StreamSender : public std::enable_shared_from_this<StreamSender> {
public:
    static std::shared_ptr<StreamSender> Create();
    ~StreamSender();
    StreamSender(const StreamSender&) = delete;
    StreamSender& operator=(const StreamSender&) = delete;

    // Ends the sending: waits a moment for the thread, and lets it finish on its own when a call to the server
    // still holds it. Nothing is sent after it.
    void Shutdown();

    // (Re)starts sending with these settings; the connection is made anew.
    void Start(const StreamSettings& settings);
    void Stop();
    void SetTitle(const std::string& title);
    // Whether the player has something on air; until told, the sender goes by the sound alone.
    void SetOnAir(bool onAir);
    // Told, on the sender's thread, of each change of the connection's state as the status says it (sending, lost,
    // refused, stopped), once per change, not once per try; `failure` for a fault. Set before Start.
    using StateReport = std::function<void(bool failure, const std::string& text)>;
    void ReportStatesTo(StateReport report);
    // Mixer thread: never blocks.
    void Push(const float* stereo, std::uint32_t frames, std::uint32_t rate);
    // zelmar_dsp_state and the status line.
    int State(std::string& text) const;

private:
    StreamSender();
    using Clock = std::chrono::steady_clock;
    void Run();
    void Connect(const StreamSettings& settings);
    // Takes the library's word on the connection under way: connected, still waiting, or failed.
    void Login(int result);
    void Connected();
    void Disconnect();
    void Fail(int state, const std::string& text, std::chrono::seconds retry);
    // Hands the player's sound, or silence, to the connection, and keeps the titles up to date.
    void Feed(std::size_t samples);
    bool Send(const std::vector<unsigned char>& bytes);
    bool SendAudio(const float* stereo, int frames);
    // Pushes on the bytes the connection has not taken yet; false (and the connection given up) when the server has
    // closed it, or taken nothing for too long.
    bool Flush();
    // What the listeners should see: the item's title, or the station's name while the player has nothing.
    std::string WantedTitle() const;
    void ApplyTitle();
    void SetStatus(int state, const std::string& text);

    SampleQueue queue_;
    std::atomic<std::uint32_t> rate_{44100};
    std::atomic<bool> onAir_{false};

    mutable std::mutex mutex_; // guards what the main thread hands over and the status
    std::condition_variable wake_;
    StreamSettings settings_;
    bool running_ = false;
    bool restart_ = false;
    std::string title_;
    int state_ = 0;
    std::string status_ = "Not started";
    StateReport report_;
    std::string reported_;  // the status last reported
    bool finished_ = false; // the thread has left its loop
    std::thread thread_;

    // The sender's thread only.
    shout* shout_ = nullptr; // the connection under way or up, none between tries
    // The library's handle of the last connection, closed and kept for the next: Debian's libshout frees nothing of
    // a handle once it has been closed, so a new handle for each try would leave one behind at every reconnect, all
    // through an outage. Freed as the thread ends.
    shout* closedShout_ = nullptr;
    bool connected_ = false;        // the server took the source on shout_
    Clock::time_point answerDue_{}; // while connecting: the try is given up when the server has not answered by then
    std::unique_ptr<StreamEncoder> encoder_;
    StreamSettings active_;
    int encoderRate_ = 0;
    Clock::time_point nextAttempt_{};
    // The stream's clock: its sound is due at this time plus its length so far. It moves on with each block of sound
    // that comes late, so the stream goes on from that sound.
    Clock::time_point paceStart_{};
    std::uint64_t framesSent_ = 0;
    Clock::time_point lastSound_{}; // when the player's sound last came
    std::uint64_t bytesGiven_ = 0;  // handed to this connection
    std::uint64_t bytesTaken_ = 0;  // how far the server had got when last looked at (see Flush)
    Clock::time_point lastProgress_{};
    SourceSocket socket_;
    // The player has nothing on air: set at the start and whenever the sender falls behind the clock with nothing
    // to send and no word that the player is on air, cleared by the player's next sound.
    bool playerIdle_ = true;
    std::string shownTitle_; // handed to this connection last
    TitleSender titles_;
    std::vector<float> block_;
    std::vector<unsigned char> bytes_;
};
