#pragma once

// A streaming server whose title requests hang: a proxy on 127.0.0.1 in front of a real server that passes every
// connection through, except that, once told to, it takes a title request (Icecast's or SHOUTcast's metadata
// update) and never answers it, as an overloaded server was seen to do for more than a minute.

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace streamtest {

class MetadataHoldingProxy {
public:
    explicit MetadataHoldingProxy(int serverPort) : serverPort_(serverPort)
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 16);
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~MetadataHoldingProxy()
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

    MetadataHoldingProxy(const MetadataHoldingProxy&) = delete;
    MetadataHoldingProxy& operator=(const MetadataHoldingProxy&) = delete;

    int Port() const { return port_; }

    // From now on, title requests are taken and held unanswered for as long as the proxy lives.
    void HoldTitles() { hold_ = true; }

    // The song titles of the requests held so far, in the order they came.
    QStringList HeldTitles() const
    {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    struct Pair {
        int client = -1;
        int server = -1; // -1 once the connection is held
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

    void Accept()
    {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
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
        if (fromClient && hold_ && IsTitleRequest(buffer, got, song)) {
            std::lock_guard lock(mutex_);
            held_.append(song);
            close(pair.server);
            pair.server = -1;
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
            std::vector<pollfd> entries{{listener_, POLLIN, 0}};
            for (const Pair& pair : pairs_) {
                // A held connection is read no more: the client waits on its answer.
                entries.push_back({pair.server >= 0 ? pair.client : -1, POLLIN, 0});
                entries.push_back({pair.server, POLLIN, 0});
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
    std::atomic<bool> hold_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QStringList held_;
    std::vector<Pair> pairs_; // the proxy's thread only, until it ends
    std::thread thread_;
};

} // namespace streamtest
