// PortAudio's start opens a JACK client to learn whether a JACK server runs, and libjack opens its shared metadata
// database before it even looks for a server. A client that was killed while it held a lock of that database leaves
// it locked for good, and every later open waits on the lock for ever: PortAudio's start would never return, and
// with it neither the program's list of devices nor any of the other sound systems' devices.
//
// The program therefore defines jack_client_open itself. The executable's definition comes before libjack's for
// every library that calls it (PortAudio), and it hands the call to libjack's on a thread of its own, waiting a
// bounded time. Without an answer by then JACK is given up for the run: the call fails as it does when no server
// runs, PortAudio goes on with its other sound systems, and the thread stays blocked in libjack untouched.
#include "zsound/JackOpenBound.h"

#include <dlfcn.h>
#include <jack/jack.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "zsound/SoundSystemAnswers.h"
#include "zsound/ThreadName.h"

namespace zsound::detail {

namespace {

constexpr const char* kJackName = "JACK";

using ClientOpen = jack_client_t* (*)(const char*, jack_options_t, jack_status_t*, ...);
using ClientClose = int (*)(jack_client_t*);

// One open under way, shared by the caller and the thread that waits in libjack; whichever lets go last frees it.
struct Opening {
    std::string clientName;
    jack_options_t options{};
    std::string serverName; // only with JackServerName
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    jack_client_t* client = nullptr;
    jack_status_t status{};
};

jack_client_t* Refuse(jack_status_t* status)
{
    if (status)
        *status = static_cast<jack_status_t>(JackFailure | JackServerFailed);
    return nullptr;
}

void OpenInLibjack(const std::shared_ptr<Opening>& opening, ClientOpen libjackOpen)
{
    NameThisThread("zs-jack-open");
    jack_status_t status{};
    jack_client_t* client =
        (opening->options & JackServerName)
            ? libjackOpen(opening->clientName.c_str(), opening->options, &status, opening->serverName.c_str())
            : libjackOpen(opening->clientName.c_str(), opening->options, &status);
    std::lock_guard lock(opening->mutex);
    if (opening->abandoned) {
        // Answered after all, but too late: nobody takes the client.
        if (client)
            if (auto libjackClose = reinterpret_cast<ClientClose>(dlsym(RTLD_DEFAULT, "jack_client_close")))
                libjackClose(client);
        return;
    }
    opening->client = client;
    opening->status = status;
    opening->done = true;
    opening->answered.notify_all();
}

jack_client_t* OpenWithinBound(const char* clientName, jack_options_t options, jack_status_t* status,
                               const char* serverName)
{
    static const auto found = reinterpret_cast<ClientOpen>(dlsym(RTLD_NEXT, "jack_client_open"));
    const ClientOpen libjackOpen = found;
    // A JACK given up once is never waited for again: its first open still holds libjack's state.
    if (!libjackOpen || !clientName || WasGivenUp(kJackName))
        return Refuse(status);
    auto opening = std::make_shared<Opening>();
    opening->clientName = clientName;
    opening->options = options;
    opening->serverName = serverName ? serverName : "";
    try {
        std::thread([opening, libjackOpen] { OpenInLibjack(opening, libjackOpen); }).detach();
    } catch (const std::system_error&) {
        return Refuse(status);
    }
    std::unique_lock lock(opening->mutex);
    if (!opening->answered.wait_for(lock, kJackAnswerBound, [&] { return opening->done; })) {
        opening->abandoned = true;
        lock.unlock();
        NoteUnanswered(kJackName, kJackAnswerBound);
        return Refuse(status);
    }
    if (status)
        *status = opening->status;
    return opening->client;
}

} // namespace

void PrepareJackOpen()
{
    setenv("JACK_NO_START_SERVER", "1", 0);
}

} // namespace zsound::detail

extern "C" jack_client_t* jack_client_open(const char* clientName, jack_options_t options, jack_status_t* status, ...)
{
    // The one optional argument libjack's open takes: the server's name, with JackServerName.
    const char* serverName = nullptr;
    if (options & JackServerName) {
        va_list arguments;
        va_start(arguments, status);
        serverName = va_arg(arguments, const char*);
        va_end(arguments);
    }
    return zsound::detail::OpenWithinBound(clientName, options, status, serverName);
}
