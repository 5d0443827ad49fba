#include "shell/uCheckPreviousInstance.h"

#include "core/ProgramFolder.h"
#include "shell/LocalSocketAddress.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// A connection that does not finish its hand-over in this time is dropped.
constexpr int ConnectionTimeoutMs = 5000;
// Pause between two tries while the running instance is still starting.
constexpr int RetryPauseMs = 50;
constexpr int HeaderSize = 5;

bool IsPrivateFolder(const QString& folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

// The user's own cache folder cannot be taken by another user, as a fixed
// name in the shared temporary folder could.
QString PrivateCacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!QDir::isAbsolutePath(cache))
        return QString();
    QDir().mkpath(cache);
    const QString folder = QDir::cleanPath(cache) + QStringLiteral("/zelmarprof-runtime");
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

quint32 ReadLength(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData() + 1);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

int Remaining(const QDeadlineTimer& deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, Remaining(deadline));
        if (n > 0)
            return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

bool SendAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(fd, POLLOUT, deadline))
            return false;
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            sent += n;
    }
    return true;
}

// A hand-over that left no doubt ends the check; NotReached is worth another try.
std::optional<InstanceCheck> CheckOf(HandOverResult result)
{
    switch (result) {
    case HandOverResult::Accepted:
        return InstanceCheck::HandedOver;
    case HandOverResult::Refused:
        return InstanceCheck::Refused;
    case HandOverResult::NoAnswer:
        return InstanceCheck::NoAnswer;
    case HandOverResult::NotReached:
        break;
    }
    return std::nullopt;
}

int ConnectTo(const QString& socketFile)
{
    const LocalSocketAddress address(socketFile);
    if (!address.IsValid())
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, address.Address(), address.Size()) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QByteArray AbsoluteArgument(const QByteArray& argument, const QByteArray& currentFolder)
{
    if (argument.isEmpty() || argument.startsWith('/'))
        return argument;
    if (currentFolder.endsWith('/'))
        return currentFolder + argument;
    return currentFolder + '/' + argument;
}

QByteArray AbsoluteArgument(const QByteArray& argument)
{
    if (argument.isEmpty() || argument.startsWith('/'))
        return argument;
    QByteArray folder(4096, '\0');
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return argument;
        folder.resize(folder.size() * 2);
    }
    return AbsoluteArgument(argument, QByteArray(folder.constData()));
}

QByteArray HandOver::Frame(char kind, const QByteArray& payload)
{
    const quint32 length = quint32(payload.size());
    QByteArray frame;
    frame.reserve(HeaderSize + payload.size());
    frame.append(kind);
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((length >> shift) & 0xFF));
    return frame + payload;
}

InstanceNames InstanceNamesFor(const QByteArray& programPath, const QString& programFolder)
{
    // Two copies of the program, or one program on two program folders, are
    // separate stations and must not see each other.
    const QByteArray key =
        QCryptographicHash::hash(programPath + '\0' + programFolder.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString base = QStringLiteral("/zelmarprof-") + QString::fromLatin1(key);
    InstanceNames names;
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        candidates << QDir::cleanPath(runtime);
    if (const QString cache = PrivateCacheFolder(); !cache.isEmpty())
        candidates << cache;
    for (const QString& folder : candidates) {
        const QString socketFile = folder + base + QStringLiteral(".sock");
        if (!IsPrivateFolder(folder))
            continue;
        names.folder = folder;
        names.socketFile = socketFile;
        names.lockFile = folder + base + QStringLiteral(".lock");
        return names;
    }
    names.error = QStringLiteral("No private runtime folder for handing files over (tried %1)")
                      .arg(candidates.join(QStringLiteral(", ")));
    names.lockFile = QDir(programFolder)
                         .filePath(QStringLiteral(".zelmarprof-") + QString::fromLatin1(key) + QStringLiteral(".lock"));
    return names;
}

InstanceNames CurrentInstanceNames()
{
    return InstanceNamesFor(QFile::encodeName(ProgramFilePath()), AppFolder());
}

bool PeerIsSameUser(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return size == sizeof(credentials) && credentials.uid == ::getuid();
}

HandOverResult SendToRunningInstance(const QString& socketFile, const QByteArray& frame, int timeoutMs)
{
    if (frame.size() > HeaderSize + HandOver::MaxPayload)
        return HandOverResult::Refused; // the instance would refuse it unread
    const QDeadlineTimer deadline(timeoutMs);
    const int fd = ConnectTo(socketFile);
    if (fd < 0)
        return HandOverResult::NotReached;
    HandOverResult result = HandOverResult::NotReached;
    if (PeerIsSameUser(fd) && SendAll(fd, frame, deadline)) {
        char reply = 0;
        result = HandOverResult::NoAnswer;
        if (WaitFor(fd, POLLIN, deadline)) {
            const ssize_t received = ::recv(fd, &reply, 1, 0);
            if (received == 1)
                result = reply == HandOver::Accepted ? HandOverResult::Accepted : HandOverResult::Refused;
            else if (received < 0 && errno == ECONNRESET)
                result = HandOverResult::NotReached; // dropped unread (a burst of connections): worth another try
        }
    }
    ::close(fd);
    return result;
}

namespace {

// One try at handing the frame over: the check when it ended one way or the
// other, or at the deadline; nothing, after a pause, when it is worth another
// try.
std::optional<InstanceCheck> TryHandOver(const QString& socketFile, const QByteArray& frame,
                                         const QDeadlineTimer& deadline)
{
    if (const std::optional<InstanceCheck> check =
            CheckOf(SendToRunningInstance(socketFile, frame, Remaining(deadline))))
        return check;
    if (deadline.hasExpired())
        return InstanceCheck::NotReached;
    QThread::msleep(ulong(qMin(RetryPauseMs, Remaining(deadline))));
    return std::nullopt;
}

} // namespace

// ---- InstanceServer ---------------------------------------------------------

InstanceServer::InstanceServer(QObject* parent) : QObject(parent)
{}

InstanceServer::~InstanceServer()
{
    Close();
}

bool InstanceServer::Listen(const QString& socketFile)
{
    Close();
    const QByteArray path = QFile::encodeName(socketFile);
    const LocalSocketAddress address(socketFile);
    if (!address.IsValid()) {
        error_ = QStringLiteral("its folder cannot be opened, or its name is too long");
        return false;
    }
    // Only the lock holder listens, so a socket file here is a crashed instance's.
    ::unlink(path.constData());
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    socketFile_ = socketFile;
    if (listening_ < 0 || ::bind(listening_, address.Address(), address.Size()) != 0
        || ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(listening_, SOMAXCONN) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        Close();
        return false;
    }
    reserve_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    notifier_ = new QSocketNotifier(listening_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InstanceServer::Accept);
    return true;
}

QString InstanceServer::ErrorString() const
{
    return error_;
}

void InstanceServer::Close()
{
    delete notifier_;
    notifier_ = nullptr;
    if (listening_ >= 0) {
        ::close(listening_);
        listening_ = -1;
    }
    if (!socketFile_.isEmpty()) {
        ::unlink(QFile::encodeName(socketFile_).constData());
        socketFile_.clear();
    }
    if (reserve_ >= 0) {
        ::close(reserve_);
        reserve_ = -1;
    }
}

void InstanceServer::Accept()
{
    for (;;) {
        const int descriptor = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            // A hand-over is sent at once; the connection that waited longest is the one least likely to send one.
            if (connections_.size() >= MaxConnections)
                DropOldest();
            Take(descriptor);
            continue;
        }
        switch (errno) {
        case EAGAIN:
            return; // nothing more waits
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            continue;
        case EMFILE:
        case ENFILE:
            // Out of descriptors: a held connection gives its own up, or the waiting one is dropped.
            if (DropOldest() || DropWaiting())
                continue;
            [[fallthrough]];
        default:
            // Nothing to give up (or the system is short of memory): the connections wait a moment in the queue.
            PauseAccepting();
            return;
        }
    }
}

bool InstanceServer::DropOldest()
{
    if (connections_.isEmpty())
        return false;
    Drop(connections_.first());
    return true;
}

void InstanceServer::Drop(QLocalSocket* socket)
{
    connections_.removeOne(socket);
    socket->abort();
    socket->deleteLater();
}

bool InstanceServer::DropWaiting()
{
    if (reserve_ < 0)
        return false;
    ::close(reserve_);
    const int descriptor = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor >= 0)
        ::close(descriptor);
    reserve_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return descriptor >= 0;
}

void InstanceServer::PauseAccepting()
{
    notifier_->setEnabled(false);
    QTimer::singleShot(RetryPauseMs, notifier_, [this] {
        if (reserve_ < 0)
            reserve_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        notifier_->setEnabled(true);
    });
}

void InstanceServer::Take(int descriptor)
{
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    connections_.append(socket);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        connections_.removeOne(socket);
        socket->deleteLater();
    });
    if (!PeerIsSameUser(descriptor)) {
        Drop(socket);
        return;
    }
    QTimer::singleShot(ConnectionTimeoutMs, socket, [this, socket] { Drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    if (socket->bytesAvailable() > 0)
        ReadFrom(socket);
}

void InstanceServer::ReadFrom(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < HeaderSize)
        return;
    const QByteArray header = socket->peek(HeaderSize);
    const quint32 length = ReadLength(header);
    const char kind = header.at(0);
    const bool known = kind == HandOver::KindFile || kind == HandOver::KindMacros || kind == HandOver::KindQueuedFile;
    if (!known || length > quint32(HandOver::MaxPayload)) {
        Answer(socket, HandOver::Refused);
        return;
    }
    if (socket->bytesAvailable() < HeaderSize + qint64(length))
        return;
    socket->read(HeaderSize);
    const QByteArray payload = socket->read(length);
    // Handled before the answer, so the other start ends only once the file is taken.
    if (kind == HandOver::KindMacros)
        emit MacrosHandedOver(QString::fromUtf8(payload));
    else if (kind == HandOver::KindQueuedFile)
        emit FileQueued(QString::fromUtf8(payload));
    else
        emit HandedOver(QString::fromUtf8(payload));
    Answer(socket, HandOver::Accepted);
}

void InstanceServer::Answer(QLocalSocket* socket, char reply)
{
    // Answered, it waits for nothing more: it is never the one dropped to make room.
    connections_.removeOne(socket);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(&reply, 1);
    socket->flush();
    socket->disconnectFromServer();
}

// ---- SingleInstance ---------------------------------------------------------

SingleInstance::SingleInstance(InstanceNames names) : names_(std::move(names))
{}

SingleInstance::~SingleInstance()
{
    StopListening();
}

InstanceCheck SingleInstance::CheckPreviousInstance(const QByteArray& firstArgument, int timeoutMs)
{
    return CheckPreviousInstance(HandOver::KindFile, firstArgument, timeoutMs);
}

InstanceCheck SingleInstance::CheckPreviousInstance(char kind, const QByteArray& payload, int timeoutMs)
{
    if (!names_.error.isEmpty())
        std::fprintf(stderr, "%s\n", qUtf8Printable(names_.error));
    lock_ = std::make_unique<QLockFile>(names_.lockFile);
    // Only a lock whose process is gone is stale, however old it is.
    lock_->setStaleLockTime(0);
    const QByteArray frame = HandOver::Frame(kind, payload);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lock_->tryLock(0))
            return InstanceCheck::Running;
        if (lock_->error() != QLockFile::LockFailedError) {
            // Better on air without the check than not on air at all.
            std::fprintf(stderr, "Cannot use the lock file %s\n", qUtf8Printable(names_.lockFile));
            return InstanceCheck::Running;
        }
        if (names_.socketFile.isEmpty())
            return InstanceCheck::NotReached;
        // The running instance may just be ending (its lock not yet gone): try again until the time is up.
        // Anything sent is never sent again, so a slow answer cannot put the file in twice.
        if (const std::optional<InstanceCheck> check = TryHandOver(names_.socketFile, frame, deadline))
            return *check;
    }
}

InstanceCheck SingleInstance::HandOverMore(char kind, const QByteArray& payload, int timeoutMs)
{
    const QByteArray frame = HandOver::Frame(kind, payload);
    const QDeadlineTimer deadline(timeoutMs);
    // Dropped unread in a burst of connections: tried again while there is time.
    for (;;) {
        if (const std::optional<InstanceCheck> check = TryHandOver(names_.socketFile, frame, deadline))
            return *check;
    }
}

bool SingleInstance::Listen(std::function<void(const QString&)> onHandOver,
                            std::function<void(const QString&)> onMacros, std::function<void(const QString&)> onQueued)
{
    if (!lock_ || !lock_->isLocked() || names_.socketFile.isEmpty() || listenerThread_)
        return false;
    listenerThread_ = std::make_unique<QThread>();
    listenerThread_->setObjectName(QStringLiteral("HandOverListener"));
    auto* server = new InstanceServer();
    // Queued to the main thread's event queue, which keeps the files in order until the start-up handles them.
    QObject::connect(server, &InstanceServer::HandedOver, QCoreApplication::instance(), std::move(onHandOver),
                     Qt::QueuedConnection);
    if (onMacros)
        QObject::connect(server, &InstanceServer::MacrosHandedOver, QCoreApplication::instance(), std::move(onMacros),
                         Qt::QueuedConnection);
    if (onQueued)
        QObject::connect(server, &InstanceServer::FileQueued, QCoreApplication::instance(), std::move(onQueued),
                         Qt::QueuedConnection);
    QObject::connect(listenerThread_.get(), &QThread::finished, server, &QObject::deleteLater);
    server->moveToThread(listenerThread_.get());
    listenerThread_->start();
    bool listening = false;
    QString error;
    QMetaObject::invokeMethod(
        server,
        [&] {
            listening = server->Listen(names_.socketFile);
            error = server->ErrorString();
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        std::fprintf(stderr, "Cannot listen on %s: %s\n", qUtf8Printable(names_.socketFile), qUtf8Printable(error));
    return listening;
}

void SingleInstance::StopListening()
{
    if (!listenerThread_)
        return;
    // The server goes with its thread's end, closing the socket and removing its file.
    listenerThread_->quit();
    listenerThread_->wait();
    listenerThread_.reset();
}
