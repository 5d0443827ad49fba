/*
 * Opens a TCP connection to an http or https stream server and moves bytes over it, with every
 * wait ended by a cancel flag, a deadline or a wake event. ParseHttpAddress splits a URL into
 * host, port and request target. Open resolves the host on a detached thread, tries each address
 * in turn and, for https, wraps the socket in a GnuTLS session. SendAll and Receive loop over the
 * virtual RawSend and RawReceive, which return -2 for "would block", and park in Wait between
 * tries. Wait polls the socket together with the eventfd that Interrupt and Hangup write to.
 */
#include "zsound/NetConnection.h"
#include "zsound/ThreadName.h"

#include <fcntl.h>
#include <gnutls/gnutls.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace zsound::detail {

namespace {

constexpr int kSliceMs = 50; // how often a wait looks at the cancel flag

// Lowercases through unsigned char, so bytes above 127 never reach std::tolower as negative
// values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// At most five digits keep std::stoi in range; the range check then refuses 0 and anything above
// 65535, so "70000" fails and leaves port unchanged.
bool ParsePort(const std::string& text, uint16_t& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(text);
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// Space and DEL count too, so a URL holding a space, CR or LF is refused before any part of it
// goes into a request line.
bool HasControlCharacters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

// The poll time-out for one slice. With no deadline it is always the full 50 ms; otherwise it is
// the time left clamped to 0..50, so 120 ms left gives 50, 30 ms gives 30, and a passed deadline
// gives 0.
int RemainingMs(Deadline deadline)
{
    if (deadline == kNoDeadline)
        return kSliceMs;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, kSliceMs));
}

// Connects one resolved address without blocking. Returns the socket, or -1 after closing it on
// failure, cancel or the deadline.
int ConnectOne(const addrinfo* info, Deadline deadline, const std::atomic<bool>& cancel)
{
    // The socket is non-blocking from the start, so connect returns EINPROGRESS instead of
    // hanging, and it stays non-blocking for every later send and receive.
    const int fd = socket(info->ai_family, info->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, info->ai_protocol);
    if (fd < 0)
        return -1;
    if (connect(fd, info->ai_addr, info->ai_addrlen) == 0)
        return fd;
    if (errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    while (!cancel) {
        const int wait = RemainingMs(deadline);
        pollfd entry{fd, POLLOUT, 0};
        const int ready = poll(&entry, 1, wait);
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof(error);
            // Writability after an in-progress connect only says the attempt finished; SO_ERROR
            // tells success from a refused or unreachable address.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0)
                return fd;
            break;
        }
        if (ready < 0 && errno != EINTR)
            break;
        // A slice shorter than 50 ms was the last before the deadline, so timing out in it means
        // time is up. With kNoDeadline every slice is 50 ms, and only cancel or an error ends the
        // loop.
        if (ready == 0 && wait < kSliceMs)
            break; // the deadline has passed
    }
    close(fd);
    return -1;
}

// TLS over the connected socket. Certificates are checked against the system's trusted authorities and the host
// name, as a browser would: a stream address that says https promises that much.
class TlsConnection : public NetConnection {
public:
    // The connection owns the socket from construction, so a failed handshake still closes it and
    // frees the GnuTLS state through the destructors.
    static std::unique_ptr<NetConnection> Start(int socket, const std::string& host, Deadline deadline,
                                                const std::atomic<bool>& cancel)
    {
        std::unique_ptr<TlsConnection> connection(new TlsConnection(socket));
        if (!connection->Handshake(host, deadline, cancel))
            return nullptr;
        return connection;
    }
    ~TlsConnection() override
    {
        if (session_)
            gnutls_deinit(session_);
        if (credentials_)
            gnutls_certificate_free_credentials(credentials_);
    }

protected:
    // Maps GnuTLS's retry codes to the -2 that SendAll and Receive treat as "wait, then try
    // again".
    long RawSend(const char* data, size_t size) override
    {
        const ssize_t sent = gnutls_record_send(session_, data, size);
        if (sent == GNUTLS_E_AGAIN || sent == GNUTLS_E_INTERRUPTED)
            return -2;
        return sent < 0 ? -1 : static_cast<long>(sent);
    }
    long RawReceive(char* buffer, size_t size) override
    {
        const ssize_t got = gnutls_record_recv(session_, buffer, size);
        if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED)
            return -2;
        if (got == GNUTLS_E_PREMATURE_TERMINATION)
            return 0; // many servers just close the socket
        return got < 0 ? -1 : static_cast<long>(got);
    }
    // GnuTLS can hold records it has already decrypted while the socket has nothing left to read,
    // so Receive must read again rather than poll.
    bool Pending() const override { return gnutls_record_check_pending(session_) > 0; }

private:
    explicit TlsConnection(int socket) : NetConnection(socket) {}
    // Sets up a client session with the system authorities, the host name sent as SNI and default
    // priorities. The certificate is checked against that host, so the handshake fails on one that
    // does not verify for it.
    bool Handshake(const std::string& host, Deadline deadline, const std::atomic<bool>& cancel)
    {
        if (gnutls_certificate_allocate_credentials(&credentials_) < 0)
            return false;
        gnutls_certificate_set_x509_system_trust(credentials_);
        if (gnutls_init(&session_, GNUTLS_CLIENT | GNUTLS_NONBLOCK) < 0)
            return false;
        gnutls_server_name_set(session_, GNUTLS_NAME_DNS, host.data(), host.size());
        gnutls_set_default_priority(session_);
        gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_);
        gnutls_session_set_verify_cert(session_, host.c_str(), 0);
        gnutls_transport_set_int(session_, socket_);
        while (true) {
            const int result = gnutls_handshake(session_);
            if (result == GNUTLS_E_SUCCESS)
                return true;
            if (result != GNUTLS_E_AGAIN && result != GNUTLS_E_INTERRUPTED)
                return false;
            // Direction 1 means GnuTLS stopped while writing, so the wait is for writability;
            // otherwise it waits for incoming data.
            if (!Wait(gnutls_record_get_direction(session_) == 1, deadline, cancel))
                return false;
        }
    }
    gnutls_certificate_credentials_t credentials_ = nullptr;
    gnutls_session_t session_ = nullptr;
};

// The addresses of a host, found before the deadline. The system's resolver has no time-out of its own that the
// program sets, so it runs on a thread of its own that may finish after the caller has given up.
struct Resolution {
    // Guards finished and found, which the resolver thread writes once and the waiting caller
    // reads.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    addrinfo* found = nullptr;
    // Runs when the last of the caller and the resolver thread drops its shared pointer, so an
    // answer that arrives after the caller gave up is still freed.
    ~Resolution()
    {
        if (found)
            freeaddrinfo(found);
    }
};

std::shared_ptr<Resolution> Resolve(const std::string& host, uint16_t port, Deadline deadline,
                                    const std::atomic<bool>& cancel)
{
    auto resolution = std::make_shared<Resolution>();
    // The thread holds its own shared pointer and copies of host and port, so it needs nothing
    // from the caller's frame and can outlive the call.
    std::thread([resolution, host, port] {
        NameThisThread("zs-resolve");
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
            found = nullptr;
        std::lock_guard lock(resolution->mutex);
        resolution->found = found;
        resolution->finished = true;
        resolution->done.notify_all();
    }).detach();
    std::unique_lock lock(resolution->mutex);
    // Waits in 50 ms slices so cancel is checked often. With kNoDeadline the time test always
    // holds, and only the answer or cancel ends the wait.
    while (!resolution->finished && !cancel && std::chrono::steady_clock::now() < deadline)
        resolution->done.wait_for(lock, std::chrono::milliseconds(kSliceMs));
    // Gives up on a time-out or cancel while the thread may still be running; an empty result also
    // counts as failure.
    if (!resolution->finished || !resolution->found)
        return nullptr;
    return resolution;
}

} // namespace

bool ParseHttpAddress(const std::string& url, HttpAddress& address)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || HasControlCharacters(url))
        return false;
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return false;
    // Reset first, so no field from an earlier parse survives into this one.
    address = HttpAddress{};
    address.secure = scheme == "https";
    address.port = address.secure ? 443 : 80;
    const size_t authorityStart = schemeEnd + 3;
    const size_t pathStart = url.find_first_of("/?#", authorityStart);
    std::string authority =
        url.substr(authorityStart, pathStart == std::string::npos ? std::string::npos : pathStart - authorityStart);
    // Everything up to the last '@' is dropped, so "a@b@host" leaves "host".
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1); // user names are not sent
    std::string target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    target.erase(std::min(target.find('#'), target.size()));
    if (target.empty() || target[0] != '/')
        target = "/" + target;
    address.target = target;
    std::string portText;
    // A bracketed IPv6 literal holds colons, so the port is looked for only right after ']'.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        address.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return false;
            portText = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
    }
    if (address.host.empty())
        return false;
    if (!portText.empty() && !ParsePort(portText, address.port))
        return false;
    // The Host header keeps the brackets and any port as written, without the user part.
    address.hostHeader = authority;
    return true;
}

// Resolves the host, then tries the addresses in the resolver's order until one connects. For
// https the handshake runs under the same deadline and cancel flag.
std::unique_ptr<NetConnection> NetConnection::Open(const HttpAddress& address, Deadline deadline,
                                                   const std::atomic<bool>& cancel)
{
    const auto resolution = Resolve(address.host, address.port, deadline, cancel);
    if (!resolution)
        return nullptr;
    int fd = -1;
    for (const addrinfo* info = resolution->found; info && fd < 0 && !cancel; info = info->ai_next)
        fd = ConnectOne(info, deadline, cancel);
    if (fd < 0)
        return nullptr;
    if (address.secure)
        return TlsConnection::Start(fd, address.host, deadline, cancel);
    return std::unique_ptr<NetConnection>(new NetConnection(fd));
}

// If eventfd fails, wake_ stays -1: Wait then polls only the socket, and Interrupt does nothing.
NetConnection::NetConnection(int socket) : socket_(socket), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

NetConnection::~NetConnection()
{
    if (socket_ >= 0)
        close(socket_);
    if (wake_ >= 0)
        close(wake_);
}

// The counter is never read back, so once written the event stays readable and every later Wait
// returns at once.
void NetConnection::Interrupt()
{
    const uint64_t one = 1;
    if (wake_ >= 0 && write(wake_, &one, sizeof(one)) < 0)
        return;
}

// shutdown ends a poll blocked on the socket and lets the server see the end. The descriptor stays
// open until the destructor, for any thread still using it.
void NetConnection::Hangup()
{
    shutdown(socket_, SHUT_RDWR);
    Interrupt();
}

// True only when the socket itself is ready and cancel is still clear; a wake from the event alone
// returns false.
bool NetConnection::Wait(bool forWriting, Deadline deadline, const std::atomic<bool>& cancel) const
{
    while (!cancel) {
        const int wait = RemainingMs(deadline);
        pollfd entries[2] = {{socket_, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0}, {wake_, POLLIN, 0}};
        const int ready = poll(entries, wake_ >= 0 ? 2 : 1, wait);
        if (ready > 0)
            return entries[0].revents != 0 && !cancel;
        if (ready < 0 && errno != EINTR)
            return false;
        // Same test as in ConnectOne: a short final slice that timed out means the deadline has
        // passed.
        if (ready == 0 && wait < kSliceMs)
            return false;
    }
    return false;
}

long NetConnection::RawSend(const char* data, size_t size)
{
    // MSG_NOSIGNAL turns a send on a closed connection into an EPIPE error instead of a SIGPIPE
    // signal.
    const ssize_t sent = send(socket_, data, size, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return -2;
    return sent;
}

long NetConnection::RawReceive(char* buffer, size_t size)
{
    const ssize_t got = recv(socket_, buffer, size, 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return -2;
    return got;
}

// Sends until every byte is out. A partial send moves the offset on, -2 waits for writability, and
// 0 or an error fails the whole call.
bool NetConnection::SendAll(const std::string& data, Deadline deadline, const std::atomic<bool>& cancel)
{
    size_t done = 0;
    while (done < data.size()) {
        const long sent = RawSend(data.data() + done, data.size() - done);
        if (sent == -2) {
            if (!Wait(true, deadline, cancel))
                return false;
            continue;
        }
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// Reads first and waits only when nothing is there, so data already in the kernel or in the TLS
// buffer comes back without a poll.
long NetConnection::Receive(char* buffer, size_t size, Deadline deadline, const std::atomic<bool>& cancel)
{
    while (!cancel) {
        const long got = RawReceive(buffer, size);
        if (got != -2)
            return got;
        // Pending TLS records skip the wait and go straight to another read.
        if (!Pending() && !Wait(false, deadline, cancel))
            return -1;
    }
    return -1;
}

} // namespace zsound::detail
