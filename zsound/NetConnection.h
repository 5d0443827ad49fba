#pragma once

#include "zsound/Internal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace zsound::detail {

using Deadline = std::chrono::steady_clock::time_point;
constexpr Deadline kNoDeadline = Deadline::max();

// The parts of an internet stream's address the engine needs. Only http and https are streams; every other
// scheme (file, ftp, rtsp, ...) is refused before anything is opened.
struct HttpAddress {
    bool secure = false;
    std::string host; // without brackets for an IPv6 literal
    uint16_t port = 80;
    std::string target; // path and query, at least "/"
    std::string hostHeader;
};
bool ParseHttpAddress(const std::string& url, HttpAddress& address);

// One TCP connection (TLS for https) to a stream server. Every wait is cut into short slices that look at `cancel`,
// so freeing a stream never waits for a silent server; `deadline` bounds a wait (kNoDeadline: wait for data as long
// as the server keeps the connection).
class NetConnection {
public:
    // Resolves and connects; nullptr when that fails before the deadline.
    static std::unique_ptr<NetConnection> Open(const HttpAddress& address, Deadline deadline,
                                               const std::atomic<bool>& cancel);
    virtual ~NetConnection();
    bool SendAll(const std::string& data, Deadline deadline, const std::atomic<bool>& cancel);
    // Bytes received (> 0); 0 when the server closed the connection; -1 on error, time-out or cancel.
    long Receive(char* buffer, size_t size, Deadline deadline, const std::atomic<bool>& cancel);
    // Ends a wait under way at once (set the cancel flag first), so whoever frees the stream never waits.
    void Interrupt();
    // Ends the connection for the server at once (the server reads its end), and every wait on it with it; the
    // socket itself is closed by the destructor. Any thread.
    void Hangup();

protected:
    explicit NetConnection(int socket);
    // Waits until the socket is readable (or writable); false on time-out or cancel.
    bool Wait(bool forWriting, Deadline deadline, const std::atomic<bool>& cancel) const;
    virtual long RawSend(const char* data, size_t size); // -2: try again later
    virtual long RawReceive(char* buffer, size_t size);  // -2: try again later
    virtual bool Pending() const { return false; }       // decoded bytes already buffered (TLS)
    int socket_ = -1;
    int wake_ = -1; // an event that ends every wait
};

} // namespace zsound::detail
