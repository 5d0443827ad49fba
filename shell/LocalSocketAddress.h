#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <QString>

// The address of a local socket file, whatever the length of its path. An
// address holds a path of at most 107 bytes, and the user's runtime or cache
// folder may be longer than that leaves room for; such a socket is reached
// through a descriptor of its folder ("/proc/self/fd/N/" and the file's own
// name), which the system resolves as the folder itself. The socket stays in
// its folder, private to the user, under the one name every start computes.
// Keep the object while binding or connecting: the descriptor lives as long.
class LocalSocketAddress {
public:
    explicit LocalSocketAddress(const QString& socketFile);
    ~LocalSocketAddress();
    LocalSocketAddress(const LocalSocketAddress&) = delete;
    LocalSocketAddress& operator=(const LocalSocketAddress&) = delete;

    // False when the socket cannot be named: its folder cannot be opened, or
    // its own file name alone is too long.
    bool IsValid() const { return valid_; }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t Size() const { return sizeof(address_); }

private:
    bool Fill(const QByteArray& path);

    sockaddr_un address_{};
    int folder_ = -1;
    bool valid_ = false;
};
