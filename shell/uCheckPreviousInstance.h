#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running instance per user and program copy. The first start takes a lock
// and listens on a local socket, both named after the program's full path (and
// its program folder) in the user's private runtime folder; a later start hands
// its first argument over to it and ends. Only the same user's processes are
// accepted on either side.

// The first argument of a start made absolute against the current folder,
// byte for byte as given (no decoding, no clean-up of "." or "..").
QByteArray AbsoluteArgument(const QByteArray& argument, const QByteArray& currentFolder);
QByteArray AbsoluteArgument(const QByteArray& argument);

// The hand-over on the socket: a kind byte, the payload length (4 bytes, little
// endian) and the payload. The running instance answers one byte.
namespace HandOver {
constexpr char KindFile = 'F'; // payload: an absolute path in UTF-8; empty: only raise the window
constexpr char Accepted = 0x06;
constexpr char Refused = 0x15;
constexpr int MaxPayload = 64 * 1024;
QByteArray Frame(char kind, const QByteArray& payload);
} // namespace HandOver

// Where the lock and the socket of a program copy live.
struct InstanceNames {
    QString folder; // private to the user (0700)
    QString lockFile;
    QString socketFile;
    QString error; // why no private folder could be used (empty when fine)
};
// Names for the program file and program folder given; the runtime folder is
// XDG_RUNTIME_DIR when it is private to the user, else a private folder below
// the temporary folder.
InstanceNames InstanceNamesFor(const QByteArray& programPath, const QString& programFolder);
// Names for this process: its executable and AppFolder().
InstanceNames CurrentInstanceNames();

// True when the peer on a connected local socket runs as the same user as we do.
bool PeerIsSameUser(qintptr socketDescriptor);

// Receives hand-overs in the running instance (main thread, needs the
// application object).
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;
    // Listens on socketFile, replacing a socket file a crashed instance left.
    bool Listen(const QString& socketFile);
    QString ErrorString() const;

signals:
    // A later start handed this file over (decoded from UTF-8); an empty path
    // asks only to bring the program to the front.
    void HandedOver(const QString& path);

private:
    void Accept();
    void ReadFrom(QLocalSocket* socket);
    void Answer(QLocalSocket* socket, char reply);

    QLocalServer* server_;
};

enum class InstanceCheck {
    Running,    // no other instance: this one goes on as the running instance
    HandedOver, // another instance runs and has the argument: end now
    NoAnswer,   // another instance holds the lock but took no hand-over in time
};

// The single-instance check of a start. Call before the application object
// exists; the object must live as long as the program runs.
class SingleInstance {
public:
    explicit SingleInstance(InstanceNames names = CurrentInstanceNames());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock, or hands firstArgument (absolute, or empty) to the
    // running instance within timeoutMs.
    InstanceCheck CheckPreviousInstance(const QByteArray& firstArgument, int timeoutMs = 1800);
    // Running instance only, once the application object exists: starts
    // accepting hand-overs. The server belongs to the application object.
    InstanceServer* Listen();
    const InstanceNames& Names() const { return names_; }

private:
    InstanceNames names_;
    std::unique_ptr<QLockFile> lock_;
};

// Sends one frame to the running instance's socket and waits for its answer.
// True when the instance accepted it.
bool SendToRunningInstance(const QString& socketFile, const QByteArray& frame, int timeoutMs);
