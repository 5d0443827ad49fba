#include "plugins/dsp_sc/SourceSocket.h"

#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// An open that takes longer than this (a name look-up that hangs inside the library) no longer holds the other
// senders up; the worst that comes of it is a socket that is not known for sure.
constexpr auto TurnLimit = std::chrono::seconds(10);

// Whose open is under way, among all the senders of the plug-in.
struct OpenTurn {
    std::mutex mutex;
    const SourceSocket* holder = nullptr;
    Clock::time_point since{};
};

OpenTurn& Turn()
{
    static OpenTurn turn;
    return turn;
}

// Calls `visit` with each open file of the process that is a socket, and its inode.
void ForEachSocket(const std::function<void(int fd, ino_t inode)>& visit)
{
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status {};
        if (end == entry->d_name || *end != '\0' || fd == own || fstat(static_cast<int>(fd), &status) != 0
            || !S_ISSOCK(status.st_mode))
            continue;
        visit(static_cast<int>(fd), status.st_ino);
    }
    closedir(folder);
}

// Whether the socket is a TCP connection to this port (of any address).
bool ConnectedToPort(int fd, int port)
{
    int type = 0;
    socklen_t length = sizeof(type);
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_storage peer{};
    length = sizeof(peer);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port) == port;
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port) == port;
    return false;
}

// The connection's counts as the system keeps them; false when it keeps none, or (too old) not the acknowledged bytes.
bool Counts(int fd, tcp_info& info)
{
    socklen_t length = sizeof(info);
    return getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
           && length >= offsetof(tcp_info, tcpi_notsent_bytes) + sizeof(info.tcpi_notsent_bytes);
}

} // namespace

SourceSocket::~SourceSocket()
{
    Forget();
}

bool SourceSocket::BeginOpen()
{
    {
        OpenTurn& turn = Turn();
        std::lock_guard lock(turn.mutex);
        const auto now = Clock::now();
        if (turn.holder && turn.holder != this && now - turn.since < TurnLimit)
            return false;
        turn.holder = this;
        turn.since = now;
    }
    turn_ = true;
    fd_ = -1;
    before_.clear();
    ForEachSocket([this](int, ino_t inode) { before_.push_back(inode); });
    std::sort(before_.begin(), before_.end());
    return true;
}

void SourceSocket::Opened(int port)
{
    int found = -1;
    ino_t foundInode = 0;
    int count = 0;
    ForEachSocket([&](int fd, ino_t inode) {
        if (std::binary_search(before_.begin(), before_.end(), inode) || !ConnectedToPort(fd, port))
            return;
        ++count;
        found = fd;
        foundInode = inode;
    });
    // The library's socket is among them, so one alone is it.
    tcp_info info{};
    if (count == 1 && Counts(found, info)) {
        fd_ = found;
        inode_ = foundInode;
    }
    EndTurn();
}

void SourceSocket::Forget()
{
    fd_ = -1;
    EndTurn();
}

std::optional<SourceSocket::State> SourceSocket::Look() const
{
    if (fd_ < 0)
        return std::nullopt;
    struct stat status {};
    // Once known, the socket is the library's until the connection is forgotten: gone from under it, it is closed.
    tcp_info info{};
    if (fstat(fd_, &status) != 0 || status.st_ino != inode_ || !Counts(fd_, info))
        return State{true, 0, false};
    // The library never reads from a source connection after the server's answer, so the server's close waits
    // there unread: the socket reads its end, or the reset connection hangs up.
    pollfd entry{fd_, POLLRDHUP, 0};
    const bool closed = poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    return State{closed, info.tcpi_bytes_acked, info.tcpi_unacked > 0 || info.tcpi_notsent_bytes > 0};
}

void SourceSocket::EndTurn()
{
    before_.clear();
    if (!turn_)
        return;
    turn_ = false;
    OpenTurn& turn = Turn();
    std::lock_guard lock(turn.mutex);
    if (turn.holder == this)
        turn.holder = nullptr;
}
