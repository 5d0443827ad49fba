#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

// The connection libshout made to the streaming server, as the system sees it: whether the server has closed its
// side, and how much of what was sent the server's side has acknowledged.
//
// What the library queues itself is only what the socket would not take, and with the system's own buffers a socket
// takes minutes of sound from a server that reads nothing: the library's queue cannot tell a hung server in time, and
// the library never reads from a source connection after the server's answer, so it does not see the server close it
// either. The system sees both. libshout 2.4 hands its socket to no one, so it is found among the process's open
// files: the one stream socket to the server's port that came between the start of the library's open and the
// server's answer. The plug-in's senders open one at a time, so none can take another's socket for its own; when
// anything else of the program opened one to the same port meanwhile, the socket is not known for sure and is left
// alone. It is only ever looked at, never read, written or closed: it stays the library's.
//
// Thread: the sender's own.
class SourceSocket {
public:
    SourceSocket() = default;
    ~SourceSocket();
    SourceSocket(const SourceSocket&) = delete;
    SourceSocket& operator=(const SourceSocket&) = delete;

    // Before the library starts a connection: false while another sender's open is under way (try again a moment
    // later); true, with the process's sockets noted, when this sender's open may start.
    bool BeginOpen();
    // The server took the source on the library's connection to `port`: the socket is looked for, and the next
    // sender may open.
    void Opened(int port);
    // The connection is closed, or its open given up: the socket is forgotten, and the next sender may open.
    void Forget();

    struct State {
        bool closed = false;            // the server has closed its side, or reset the connection
        std::uint64_t acknowledged = 0; // bytes of this connection the server's side has acknowledged
        bool waiting = false;           // bytes wait in the socket, sent or not, for the server's acknowledgement
    };
    // The connection now; nothing when its socket is not known.
    std::optional<State> Look() const;

private:
    void EndTurn();

    std::vector<ino_t> before_; // the process's sockets when the open started
    bool turn_ = false;
    int fd_ = -1;
    ino_t inode_ = 0; // fd_'s, so a number the library has closed and the system reused is never taken for it
};
