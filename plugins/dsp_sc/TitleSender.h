#pragma once

#include "plugins/dsp_sc/StreamSettings.h"

#include <chrono>
#include <memory>
#include <string>

class QThread;

// Hands song titles to the server's title interface (the admin request Icecast and SHOUTcast take for an MP3 mount),
// one request at a time on a thread of its own. The request goes on a connection of its own, and a server can be slow
// to answer it or never answer at all; the sound must not wait for that, or the server drops the mount and its
// listeners when the source falls silent. Titles that come while a request is on its way wait, and a newer one
// replaces the one waiting, so only the newest is sent. A request not answered within the answer time is given up:
// its title is dropped for the next one, and Problem names it until a later title reaches the server.
//
// Thread: the public calls on any thread (the stream sender's, the main thread's); the requests on the title thread.
class TitleSender {
public:
    static constexpr std::chrono::seconds AnswerTime{5};

    TitleSender();
    ~TitleSender();
    TitleSender(const TitleSender&) = delete;
    TitleSender& operator=(const TitleSender&) = delete;

    // Sends the title to the server of these settings once the request on its way (if any) is over.
    void Post(const StreamSettings& server, const std::string& title);
    // The connection the titles were for is gone: the title waiting is dropped, and the answer to the one on its way
    // and the last problem are forgotten.
    void Forget();
    // The last title that did not reach the server and why; empty when none or a later one did.
    std::string Problem() const;
    // Ends the title thread; a request still on its way is given up, and nothing is sent after it.
    void Stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
};
