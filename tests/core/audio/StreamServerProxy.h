#pragma once

// A streaming server that hangs the ways servers were seen to hang: a proxy on 127.0.0.1 in front of a real server
// that passes every connection through, except that, once told to,
// - it takes a title request (Icecast's or SHOUTcast's metadata update) and never answers it, as an overloaded
//   server did for more than a minute;
// - it takes the connections that come for a while and never answers them, as a hung server (or a stuck firewall)
//   does: they stay open, unread, as long as the proxy lives;
// - it stops reading what the sources it passes on send, as a server that hangs in the middle of a stream does:
//   the source's connection stays open and unread, while the real server loses it at once;
// - it stops passing anything on over the connections open now, either way, while it passes new ones through, as a
//   server whose reading of its sources hangs does: the real server hears nothing more from the source and drops it
//   when its source time-out is up; that close reaches the source, or not, as told;
// - it closes every connection, open or new, as a server that is down does, while it keeps its port, so no other
//   server can take it meanwhile.
// With small buffers, its connections take small segments and a small receive buffer, as over a network, so a source
// whose data is no longer read finds the connection full after some kilobytes; with the system's own, a source can
// put the megabytes the loopback takes into the connection before it is full.

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace streamtest {

class StreamServerProxy {
public:
    enum class Buffers {
        Small,
        System
    };

    explicit StreamServerProxy(int serverPort, Buffers buffers = Buffers::Small) : serverPort_(serverPort)
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (buffers == Buffers::Small) {
            const int segment = 536;
            const int buffer = 4096;
            setsockopt(listener_, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof(segment));
            setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
        }
        sockaddr_in address = Loopback(0);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 16);
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        clock_.start();
        thread_ = std::thread([this] { Serve(); });
    }

    ~StreamServerProxy()
    {
        stop_ = true;
        thread_.join();
        for (const Pair& pair : pairs_) {
            close(pair.client);
            if (pair.server >= 0)
                close(pair.server);
        }
        close(listener_);
    }

    StreamServerProxy(const StreamServerProxy&) = delete;
    StreamServerProxy& operator=(const StreamServerProxy&) = delete;

    int Port() const { return port_; }

    // From now on, title requests are taken and held unanswered for as long as the proxy lives.
    void HoldTitles() { holdTitles_ = true; }

    // The song titles of the requests held so far, in the order they came.
    QStringList HeldTitles() const
    {
        std::lock_guard lock(mutex_);
        return held_;
    }

    // The connections that come within the next `ms` are held unanswered for as long as the proxy lives; those that
    // come after pass through.
    void HoldNewConnectionsFor(qint64 ms) { holdNewUntilMs_ = clock_.elapsed() + ms; }

    // The connections open now are read no more, and the real server loses them; those that come after pass
    // through.
    void StopReadingOpenConnections() { stopReading_ = true; }

    // What a stalled connection's source hears of the real server's close.
    enum class ServerClose {
        PassedOn, // the source's side is shut, so its connection reads its end
        Held      // nothing
    };

    // Nothing more passes over the connections open now, either way; those that come after pass through.
    void StallOpenConnections(ServerClose close)
    {
        passCloses_ = close == ServerClose::PassedOn;
        stall_ = true;
    }

    // While down, the connections open are closed, and so is each new one at once; up again, new ones pass through.
    void SetDown(bool down)
    {
        down_ = down;
        closeOpen_ = down;
    }

    // How many connections came (held or not).
    int Accepted() const { return accepted_; }

private:
    struct Pair {
        int client = -1;
        int server = -1; // -1 once the connection is held
        bool stalled = false;
    };

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // The request line's song, when the bytes hold a title request.
    static bool IsTitleRequest(const char* bytes, ssize_t size, QString& song)
    {
        const QByteArray data(bytes, size);
        const qsizetype start = data.indexOf("GET /admin");
        if (start < 0 || !(data.indexOf("mode=updinfo", start) > start))
            return false;
        const qsizetype end = data.indexOf(' ', start + 4);
        const QUrl target(QString::fromUtf8(data.mid(start + 4, end - start - 4)));
        song = QUrlQuery(target).queryItemValue("song", QUrl::FullyDecoded);
        return true;
    }

    static void Hold(Pair& pair)
    {
        if (pair.server >= 0)
            close(pair.server);
        pair.server = -1;
    }

    void Accept()
    {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        ++accepted_;
        if (down_) {
            close(client);
            return;
        }
        if (clock_.elapsed() < holdNewUntilMs_) {
            pairs_.push_back({client, -1});
            return;
        }
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(serverPort_);
        if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close(server);
            close(client);
            return;
        }
        pairs_.push_back({client, server});
    }

    // Passes what one side sent to the other; false when that side closed.
    bool Pass(Pair& pair, bool fromClient)
    {
        char buffer[65536];
        const ssize_t got = recv(fromClient ? pair.client : pair.server, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return false;
        QString song;
        if (fromClient && holdTitles_ && IsTitleRequest(buffer, got, song)) {
            std::lock_guard lock(mutex_);
            held_.append(song);
            Hold(pair);
            return true;
        }
        const int to = fromClient ? pair.server : pair.client;
        for (ssize_t done = 0; done < got;) {
            const ssize_t sent = send(to, buffer + done, static_cast<size_t>(got - done), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += sent;
        }
        return true;
    }

    void Serve()
    {
        while (!stop_) {
            if (stopReading_.exchange(false))
                for (Pair& pair : pairs_)
                    Hold(pair);
            if (stall_.exchange(false))
                for (Pair& pair : pairs_)
                    pair.stalled = true;
            if (closeOpen_.exchange(false)) {
                for (Pair& pair : pairs_) {
                    Hold(pair);
                    close(pair.client);
                }
                pairs_.clear();
            }
            std::vector<pollfd> entries{{listener_, POLLIN, 0}};
            for (const Pair& pair : pairs_) {
                // A held connection is read no more: the client waits on its answer. A stalled one is read neither
                // way; only the server's close is looked for.
                const bool readClient = pair.server >= 0 && !pair.stalled;
                entries.push_back({readClient ? pair.client : -1, POLLIN, 0});
                const bool watchServer = !pair.stalled || passCloses_;
                const short events = pair.stalled ? POLLRDHUP : POLLIN;
                entries.push_back({watchServer ? pair.server : -1, events, 0});
            }
            if (poll(entries.data(), entries.size(), 20) <= 0)
                continue;
            if (entries[0].revents & POLLIN)
                Accept();
            for (std::size_t i = 0; i < entries.size() / 2; ++i) {
                Pair& pair = pairs_[i];
                const auto ready = [&](std::size_t entry) {
                    return (entries[entry].revents & (POLLIN | POLLHUP)) != 0;
                };
                if (pair.stalled) {
                    if (entries[2 + i * 2].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
                        shutdown(pair.client, SHUT_WR);
                        Hold(pair);
                    }
                    continue;
                }
                const bool open = (!ready(1 + i * 2) || Pass(pair, true))
                                  && (pair.server < 0 || !ready(2 + i * 2) || Pass(pair, false));
                if (!open) {
                    close(pair.client);
                    if (pair.server >= 0)
                        close(pair.server);
                    pair.client = -1;
                }
            }
            std::erase_if(pairs_, [](const Pair& pair) { return pair.client < 0; });
        }
    }

    const int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    QElapsedTimer clock_;
    std::atomic<bool> holdTitles_{false};
    std::atomic<qint64> holdNewUntilMs_{0};
    std::atomic<bool> stopReading_{false};
    std::atomic<bool> stall_{false};
    std::atomic<bool> passCloses_{false};
    std::atomic<bool> down_{false};
    std::atomic<bool> closeOpen_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    mutable std::mutex mutex_;
    QStringList held_;
    std::vector<Pair> pairs_; // the proxy's thread only, until it ends
    std::thread thread_;
};

} // namespace streamtest
