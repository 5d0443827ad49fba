#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalSocket;
class QLockFile;
class QSocketNotifier;
class QThread;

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
constexpr char KindFile = 'F';   // payload: an absolute path in UTF-8; empty: only raise the window
constexpr char KindMacros = 'M'; // payload: [Open("file")] macros in UTF-8, several back to back
// payload: one absolute path in UTF-8 that only joins channel 1's list, as a
// macro's file does: a name holding a double quote, which no macro can carry
constexpr char KindQueuedFile = 'Q';
constexpr char Accepted = 0x06;
constexpr char Refused = 0x15;
constexpr int MaxPayload = 64 * 1024;
QByteArray Frame(char kind, const QByteArray& payload);
} // namespace HandOver

// Where the lock and the socket of a program copy live.
struct InstanceNames {
    QString folder; // private to the user (0700)
    QString lockFile;
    QString socketFile; // empty when there is no private folder: no hand-over is possible
    QString error;      // why no private folder could be used (empty when fine)
};
// Names for the program file and program folder given; the runtime folder is
// XDG_RUNTIME_DIR when it is private to the user, else a private folder in the
// user's cache folder. Never a shared folder such as /tmp, where another user
// could take the name first. With neither, the lock lies in the program
// folder itself, so two instances still never run on one program folder.
InstanceNames InstanceNamesFor(const QByteArray& programPath, const QString& programFolder);
// Names for this process: its executable and AppFolder().
InstanceNames CurrentInstanceNames();

// True when the peer on a connected local socket runs as the same user as we do.
bool PeerIsSameUser(qintptr socketDescriptor);

// Receives hand-overs in the running instance. Every method runs on the
// thread the object lives in (the listener thread in the program, the test's
// own thread in tests), which needs the application object and an event loop.
//
// It listens for as long as it lives, whatever its peers do: it holds a
// bounded number of connections (a burst of idle ones cannot take the file
// descriptors the program needs to play), drops the oldest when more come,
// and when the process runs out of descriptors it drops connections rather
// than stop listening.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // The connections held at once, waiting for their hand-over.
    static constexpr int MaxConnections = 64;

    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;
    // Listens on socketFile, replacing a socket file a crashed instance left.
    bool Listen(const QString& socketFile);
    QString ErrorString() const;

signals:
    // A later start handed this file over (decoded from UTF-8); an empty path
    // asks only to bring the program to the front.
    void HandedOver(const QString& path);
    // A later start (or another program of the same user) sent macro text.
    void MacrosHandedOver(const QString& macros);
    // A later start queued this file (one a macro cannot carry).
    void FileQueued(const QString& path);

private:
    void Close();
    void Accept();
    // Makes room for one more connection: drops the oldest held one. False when none is held.
    bool DropOldest();
    void Drop(QLocalSocket* socket);
    // Takes the next waiting connection and closes it at once, with the descriptor kept in reserve for that.
    bool DropWaiting();
    void PauseAccepting();
    void Take(int descriptor);
    void ReadFrom(QLocalSocket* socket);
    void Answer(QLocalSocket* socket, char reply);

    int listening_ = -1;
    int reserve_ = -1; // a descriptor of /dev/null, given up to drop a connection when no other is left
    QString socketFile_;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
    QList<QLocalSocket*> connections_; // held, oldest first
};

// How one hand-over to the running instance ended.
enum class HandOverResult {
    Accepted,   // the instance has the file
    Refused,    // the instance answered that it does not take it (or it is too long to send)
    NotReached, // no connection: the instance has certainly not got it
    NoAnswer,   // sent, but no answer in time: the instance may still take it
};

enum class InstanceCheck {
    Running,    // no other instance: this one goes on as the running instance
    HandedOver, // another instance runs and has the argument: end now
    Refused,    // another instance runs and refused the argument
    NotReached, // another instance holds the lock but could not be reached
    NoAnswer,   // another instance got the argument but did not answer in time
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
    InstanceCheck CheckPreviousInstance(const QByteArray& firstArgument, int timeoutMs = 5000);
    // The same with a hand-over of any kind (HandOver::KindFile, KindMacros, KindQueuedFile).
    InstanceCheck CheckPreviousInstance(char kind, const QByteArray& payload, int timeoutMs = 5000);
    // After a check that handed over: one more hand-over to the same running
    // instance (the rest of what one hand-over cannot carry).
    InstanceCheck HandOverMore(char kind, const QByteArray& payload, int timeoutMs = 5000);
    // Running instance only, as soon as the application object exists:
    // accepts hand-overs on a thread of its own, so a start made while this
    // one is still loading its windows (or shows a message) is answered at
    // once. Each file reaches onHandOver on the main thread, in the order
    // sent, whenever the main thread next handles events: nothing handed over
    // is lost while the start-up runs. Macro text reaches onMacros, and a
    // queued file onQueued, the same way, in one order with the files. False
    // when it cannot listen.
    bool Listen(std::function<void(const QString&)> onHandOver, std::function<void(const QString&)> onMacros = {},
                std::function<void(const QString&)> onQueued = {});
    // Stops accepting hand-overs and removes the socket; before the
    // application object goes.
    void StopListening();
    const InstanceNames& Names() const { return names_; }

private:
    InstanceNames names_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QThread> listenerThread_;
};

// Sends one frame to the running instance's socket and waits for its answer.
HandOverResult SendToRunningInstance(const QString& socketFile, const QByteArray& frame, int timeoutMs);
