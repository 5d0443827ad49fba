#pragma once

// Servers the stream tests start on 127.0.0.1: a real Icecast fed by ffmpeg, and a small canned HTTP server
// for the answers a broken station gives.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace streamtest {

inline int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One HTTP request on a fresh connection; the answer (head and as much body as came within `waitMs`).
inline QByteArray HttpGet(int port, const QByteArray& target, const QByteArray& extraHeaders = {}, int waitMs = 300)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
        send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
        char buffer[8192];
        pollfd entry{fd, POLLIN, 0};
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs && poll(&entry, 1, waitMs - static_cast<int>(clock.elapsed())) > 0) {
            const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            answer.append(buffer, got);
        }
    }
    close(fd);
    return answer;
}

// Icecast 2 with one mount, /live, fed by ffmpeg with a 1 kHz MP3 at 128 kbit/s named "Test Station", or with an
// MP3 file played over and over at its own pace, as a station's playout sends its songs.
class IcecastServer {
public:
    static constexpr const char* AdminPassword = "admin-secret";
    static constexpr const char* SourcePassword = "source-secret";
    // What a new listener gets at once: half a second, so a start shows its buffering rise.
    static constexpr int BurstBytes = 8000;

    // `burstBytes`: what a new listener gets at once (0: only what the source sends from then on).
    explicit IcecastServer(int burstBytes = BurstBytes) : burst_(burstBytes) {}

    // `mp3`: the file the station sends, looped; empty: the 1 kHz tone.
    bool Start(const QString& mp3 = QString()) { return StartServer() && StartStation(mp3); }

    // The station's source starts sending to /live of the running server (again, after StopStation).
    bool StartStation(const QString& mp3 = QString())
    {
        // ffmpeg may reach the server before the mount takes sources; it is started again then.
        for (int attempt = 1; !StartSource(mp3); ++attempt) {
            Stop(ffmpeg_);
            if (attempt == MaxAttempts)
                return false;
        }
        return true;
    }

    // The station's source goes away while the server stays: the server ends the stream of every listener, and
    // /live is not found until a source sends to it again.
    void StopStation() { Stop(ffmpeg_); }

    // The server alone, without the station on /live: a source of the test's own sends to it. Started again
    // after Stop, it listens on the port it had.
    bool StartServer()
    {
        if (!dir_.isValid())
            return false;
        // Run as root, Icecast gives up its rights to "nobody", which must still write its logs here.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther
                                               | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                               | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
        // The free port is only free when it is chosen: another process may bind it before Icecast
        // does, and then Icecast ends (or someone else answers). A new port is tried then, unless the
        // server must come back on its own port; a port just given up may also take a moment to bind again.
        const bool samePort = port_ != 0;
        for (int attempt = 1; !StartIcecast(!samePort); ++attempt) {
            Stop(icecast_);
            if (attempt == MaxAttempts)
                return false;
            QThread::msleep(200);
        }
        return true;
    }

    // The server goes away (as a crashed or restarted server does).
    void Stop()
    {
        for (QProcess* process : {&ffmpeg_, &icecast_})
            Stop(*process);
    }

    // The server's own view of its mounts as JSON (listeners, title, ...); empty when it does not answer.
    QByteArray Status()
    {
        const QByteArray answer = HttpGet(port_, "/status-json.xsl", {}, 300);
        const qsizetype body = answer.indexOf("\r\n\r\n");
        return body < 0 ? QByteArray() : answer.mid(body + 4);
    }

    // The listeners of /live as the server counts them; -1 when it does not answer or /live has no source.
    int Listeners()
    {
        const QByteArray status = Status();
        const QByteArray key = "\"listeners\":";
        const qsizetype at = status.indexOf(key);
        if (at < 0)
            return -1;
        qsizetype end = at + key.size();
        while (end < status.size() && std::isdigit(static_cast<unsigned char>(status[end])))
            ++end;
        bool ok = false;
        const int count = status.mid(at + key.size(), end - at - key.size()).toInt(&ok);
        return ok ? count : -1;
    }

    ~IcecastServer() { Stop(); }

    int Port() const { return port_; }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/live").arg(port_); }

    // Sets the song title through the server's admin interface; true when the server took it.
    bool SetTitle(const QByteArray& title)
    {
        const QByteArray credentials = QByteArray("admin:") + AdminPassword;
        const QByteArray answer =
            HttpGet(port_, "/admin/metadata?mount=/live&mode=updinfo&song=" + title.toPercentEncoding(),
                    "Authorization: Basic " + credentials.toBase64() + "\r\n");
        return answer.startsWith("HTTP/1.0 200") || answer.startsWith("HTTP/1.1 200");
    }

    QString Log() { return QString::fromUtf8(icecast_.readAll() + ffmpeg_.readAll()); }

    // The server's own logs: one line per finished request, and its notes (every title a mount takes among them).
    QByteArray AccessLog() const { return ReadLog("access.log"); }
    QByteArray ErrorLog() const { return ReadLog("error.log"); }
    // The titles a mount took, in order, as the server noted them (its own way of taking titles, not SHOUTcast's).
    QStringList TitlesTaken(const QString& mount) const
    {
        const QRegularExpression change(
            QStringLiteral("Metadata on mountpoint %1 changed to \"(.*)\"$").arg(QRegularExpression::escape(mount)),
            QRegularExpression::MultilineOption);
        QStringList titles;
        for (const QRegularExpressionMatch& match : change.globalMatch(QString::fromUtf8(ErrorLog())))
            titles.append(match.captured(1));
        return titles;
    }
    // The title requests (Icecast's or SHOUTcast's) among the requests logged.
    QByteArrayList TitleRequests() const
    {
        QByteArrayList requests = AccessLog().split('\n');
        requests.removeIf([](const QByteArray& line) {
            return !line.contains("\"GET /admin/metadata ") && !line.contains("\"GET /admin.cgi ");
        });
        return requests;
    }

    // How long a mount waits for its source's next data before it drops the mount and its listeners; set before
    // the server starts.
    void SetSourceTimeout(int seconds) { sourceTimeout_ = seconds; }
    // Takes SHOUTcast sources too (on the port after its own) for this mount, and their title requests on its port;
    // set before the server starts.
    void SetShoutcastMount(const QString& mount) { shoutcastMount_ = mount; }

private:
    static constexpr int MaxAttempts = 5;
    // Generous: on a loaded machine (every test program at once) a start can take many seconds.
    static constexpr int StartLimitMs = 60000;

    QByteArray ReadLog(const char* name) const
    {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void Stop(QProcess& process)
    {
        process.kill();
        process.waitForFinished(StartLimitMs);
    }

    bool StartIcecast(bool newPort)
    {
        if (newPort)
            port_ = FreePort();
        const QString config = dir_.filePath("icecast.xml");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(ConfigText().toUtf8());
        file.close();
        icecast_.setProcessChannelMode(QProcess::MergedChannels);
        icecast_.start("/usr/bin/icecast2", {"-c", config});
        // Ours answers with its own location; anyone else on the port (another test's Icecast among them) does not.
        const QByteArray ours = "\"location\":\"" + Location().toUtf8() + "\"";
        return icecast_.waitForStarted(StartLimitMs)
               && WaitUntil(icecast_, [&] { return HttpGet(port_, "/status-json.xsl", {}, 200).contains(ours); });
    }

    bool StartSource(const QString& mp3)
    {
        const QString target = QStringLiteral("http://source:%1@127.0.0.1:%2/live").arg(SourcePassword).arg(port_);
        QStringList arguments{"-nostdin", "-loglevel", "error", "-re"};
        // The file's frames go out as they are; the tone is encoded as it is made.
        const QStringList tone{"-f",   "lavfi", "-i",   "sine=frequency=1000:sample_rate=44100",
                               "-ac",  "2",     "-c:a", "libmp3lame",
                               "-b:a", "128k"};
        const QStringList file{"-stream_loop", "-1", "-i", mp3, "-c:a", "copy"};
        arguments += mp3.isEmpty() ? tone : file;
        arguments += QStringList{"-f",
                                 "mp3",
                                 "-method",
                                 "PUT",
                                 "-chunked_post",
                                 "0",
                                 "-content_type",
                                 "audio/mpeg",
                                 "-headers",
                                 "Ice-Name: Test Station\r\nIce-Bitrate: 128\r\nIce-Audio-Info: bitrate=128\r\n",
                                 target};
        ffmpeg_.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg_.start("ffmpeg", arguments);
        if (!ffmpeg_.waitForStarted(StartLimitMs))
            return false;
        // The mount is ready once a new listener gets a whole burst at once (without a burst: some audio).
        const int ready = burst_ > 0 ? burst_ : 2000;
        return WaitUntil(ffmpeg_, [&] { return HttpGet(port_, "/live", {}, 300).size() > ready; });
    }

    // Waits for check() while the process runs; false at once when it ends.
    template <typename Check>
    static bool WaitUntil(QProcess& process, Check check)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < StartLimitMs) {
            if (check())
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return false;
    }

    // Tells this server from any other: the name of its own folder.
    QString Location() const { return QDir(dir_.path()).dirName(); }

    QString ConfigText() const
    {
        const QString security = geteuid() == 0 ? QStringLiteral(
                                     "<security><chroot>0</chroot><changeowner><user>nobody</user>"
                                     "<group>nogroup</group></changeowner></security>")
                                                : QStringLiteral("<security><chroot>0</chroot></security>");
        const QString shoutcast = shoutcastMount_.isEmpty()
                                      ? QString()
                                      : QStringLiteral("<shoutcast-mount>%1</shoutcast-mount>").arg(shoutcastMount_);
        return QStringLiteral(
                   "<icecast><limits><clients>100</clients><sources>2</sources><burst-size>%6</burst-size>"
                   "<source-timeout>%7</source-timeout></limits>"
                   "<authentication><source-password>%1</source-password><admin-user>admin</admin-user>"
                   "<admin-password>%2</admin-password></authentication><hostname>127.0.0.1</hostname>"
                   "<location>%9</location>"
                   "<listen-socket><port>%3</port><bind-address>127.0.0.1</bind-address>%8</listen-socket>"
                   "<fileserve>0</fileserve><paths><basedir>%4</basedir><logdir>%4</logdir>"
                   "<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>"
                   "</paths><logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
                   "<loglevel>3</loglevel></logging>%5</icecast>")
            .arg(SourcePassword, AdminPassword)
            .arg(port_)
            .arg(dir_.path(), security)
            .arg(burst_)
            .arg(sourceTimeout_)
            .arg(shoutcast, Location());
    }

    const int burst_;
    int sourceTimeout_ = 10; // the server's own default
    QString shoutcastMount_;
    QTemporaryDir dir_;
    int port_ = 0;
    QProcess icecast_;
    QProcess ffmpeg_;
};

// A socket listening on 127.0.0.1 at a port of the system's choice, which comes back in `port`.
inline int ListenOnLoopback(int& port)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 8);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// Answers every connection with the same bytes, then closes it, or keeps it open and silent until the server
// goes (a station that stops sending).
class CannedHttpServer {
public:
    CannedHttpServer(QByteArray answer, bool keepOpen)
        : answer_(std::move(answer)), keepOpen_(keepOpen), listener_(ListenOnLoopback(port_))
    {
        thread_ = std::thread([this] { Serve(); });
    }
    ~CannedHttpServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    QString Url(const char* path = "/stream") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    int Accepted() const { return accepted_; }

private:
    void Serve()
    {
        std::vector<int> open;
        while (!stop_) {
            pollfd entry{listener_, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            ++accepted_;
            char request[4096];
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, 2000) > 0)
                recv(client, request, sizeof(request), 0);
            for (qsizetype done = 0; done < answer_.size();) {
                const auto left = static_cast<size_t>(answer_.size() - done);
                const ssize_t sent = send(client, answer_.constData() + done, left, MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                done += sent;
            }
            if (keepOpen_)
                open.push_back(client);
            else
                close(client);
        }
        for (int client : open)
            close(client);
    }

    QByteArray answer_;
    bool keepOpen_;
    int port_ = 0; // before the listener, which sets it
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// Answers each connection at a pace of its own, as a slow or far station does, and notes, on its own clock, when
// each connection opened and when it saw it closed (by the other side, or by itself once a whole answer that does
// not keep the connection open is sent). Connection i gets answers[i], the last one those after it.
class PacedHttpServer {
public:
    struct Answer {
        QByteArray bytes;
        int bytesPerSecond = 0; // 0: all at once
        bool keepOpen = false;  // after the whole answer, silent until the other side closes
    };

    explicit PacedHttpServer(std::vector<Answer> answers)
        : answers_(std::move(answers)), listener_(ListenOnLoopback(port_))
    {
        clock_.start();
        thread_ = std::thread([this] { Serve(); });
    }
    ~PacedHttpServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/stream").arg(port_); }

    // The server's clock, in ms since it started.
    qint64 NowMs() const { return clock_.elapsed(); }
    int Accepted() const
    {
        std::lock_guard lock(mutex_);
        return int(connections_.size());
    }
    // When connection i opened and closed on the server's clock; closed -1 while it is open.
    qint64 OpenedAtMs(int i) const
    {
        std::lock_guard lock(mutex_);
        return i < int(connections_.size()) ? connections_[size_t(i)].openedAt : -1;
    }
    qint64 ClosedAtMs(int i) const
    {
        std::lock_guard lock(mutex_);
        return i < int(connections_.size()) ? connections_[size_t(i)].closedAt : -1;
    }
    // The most connections that were open at the same time.
    int MostAtOnce() const { return mostAtOnce_; }

private:
    struct Connection {
        int fd = -1;
        size_t answer = 0;
        qsizetype sent = 0;
        qint64 openedAt = 0;
        qint64 askedAt = -1;
        qint64 closedAt = -1;
    };

    void Serve()
    {
        while (!stop_) {
            Accept();
            std::lock_guard lock(mutex_);
            for (Connection& connection : connections_)
                if (connection.closedAt < 0)
                    Serve(connection);
        }
        std::lock_guard lock(mutex_);
        for (Connection& connection : connections_)
            if (connection.closedAt < 0)
                close(connection.fd);
    }

    void Accept()
    {
        pollfd entry{listener_, POLLIN, 0};
        if (poll(&entry, 1, 5) <= 0)
            return;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        std::lock_guard lock(mutex_);
        // A connection the other side closed before it opened this one counts as closed by now.
        for (Connection& open : connections_)
            if (open.closedAt < 0)
                Serve(open);
        Connection connection;
        connection.fd = client;
        connection.answer = std::min(connections_.size(), answers_.size() - 1);
        connection.openedAt = clock_.elapsed();
        connections_.push_back(connection);
        const auto open =
            std::count_if(connections_.begin(), connections_.end(), [](const Connection& c) { return c.closedAt < 0; });
        mostAtOnce_ = std::max(mostAtOnce_.load(), int(open));
    }

    void Serve(Connection& connection)
    {
        const Answer& answer = answers_[connection.answer];
        // The request and anything after it are read and dropped; the end of the stream is the other side's close.
        // The answer starts once the request is in: closed before it came, the connection would be reset.
        char dropped[4096];
        for (;;) {
            const ssize_t got = recv(connection.fd, dropped, sizeof(dropped), 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                Close(connection);
                return;
            }
            if (got < 0)
                break;
            if (connection.askedAt < 0)
                connection.askedAt = clock_.elapsed();
        }
        if (connection.askedAt < 0)
            return;
        const qint64 due = answer.bytesPerSecond == 0
                               ? answer.bytes.size()
                               : std::min<qint64>(answer.bytes.size(), (clock_.elapsed() - connection.askedAt)
                                                                           * answer.bytesPerSecond / 1000);
        while (connection.sent < due) {
            const ssize_t sent = send(connection.fd, answer.bytes.constData() + connection.sent,
                                      size_t(due - connection.sent), MSG_NOSIGNAL);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (sent <= 0) {
                Close(connection);
                return;
            }
            connection.sent += sent;
        }
        if (connection.sent == answer.bytes.size() && !answer.keepOpen)
            Close(connection);
    }

    void Close(Connection& connection)
    {
        close(connection.fd);
        connection.closedAt = clock_.elapsed();
    }

    const std::vector<Answer> answers_;
    int port_ = 0; // before the listener, which sets it
    int listener_ = -1;
    QElapsedTimer clock_;
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
    std::atomic<int> mostAtOnce_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace streamtest
