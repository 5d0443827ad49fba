/*
 * Runs the CDDB exchange as a plain HTTP/1.0 GET on a QTcpSocket. Query and Read build a cddb.cgi
 * command address. Send opens a fresh socket, writes the request once connected and gathers the
 * answer until the server closes; ReadAnswer then checks the status and length and splits the body
 * into reply_. Finish is the one exit: it clears busy_, stops the timer, drops the socket and
 * emits Replied. MatchCount fills matches_, which GetMatch and therefore Read use, so Read needs
 * MatchCount to have been called after the query's reply.
 */
#include "core/audio/CDDBClient.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Caps the bytes gathered per answer at 1 MiB.
constexpr qsizetype MaxAnswerBytes = 1 << 20; // a disc's entry is a few kilobytes

// A value from outside (a disc id, a category a server named) goes into the request only percent-encoded, so it
// can never add parameters or break the request line.
QByteArray Encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

// Blanks become "+", as the protocol separates a command's words.
QByteArray EncodedWords(const QString& text)
{
    QByteArrayList words;
    // Skipping empty parts means repeated blanks give no empty words: "a  b" becomes "a+b".
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << Encoded(word);
    return words.join('+');
}

} // namespace

Tcddbinfo::Tcddbinfo(QObject* parent) : QObject(parent)
{
    // Fires at most once per request; Send starts it and Finish stops it.
    timeout_.setSingleShot(true);
    // Goes through Finish, which does nothing if the request has already ended.
    connect(&timeout_, &QTimer::timeout, this, [this] { Finish(false, QStringLiteral("Read timed out.")); });
}

QString Tcddbinfo::HelloPart() const
{
    QString user = user_;
    // "a@b" becomes the two words "a" and "b", giving "a+b" in the hello part.
    user.replace(QLatin1Char('@'), QLatin1Char(' '));
    QString client = clientName_;
    // User "a@b", client "My Player" and version "1.0" give "&hello=a+b+%22My+Player%22+1.0".
    return QStringLiteral("&hello=") + QString::fromLatin1(EncodedWords(user)) + QStringLiteral("+%22")
           + QString::fromLatin1(EncodedWords(client)) + QStringLiteral("%22+")
           + QString::fromLatin1(Encoded(version_));
}

void Tcddbinfo::Query(const QString& serverUrl, const QString& discId, const QString& user, const QString& clientName,
                      const QString& version)
{
    serverUrl_ = serverUrl;
    discId_ = discId;
    user_ = user;
    clientName_ = clientName;
    version_ = version;
    Send(serverUrl_ + QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+query+") + QString::fromLatin1(EncodedWords(discId_))
         + HelloPart() + QStringLiteral("&proto=5"));
}

void Tcddbinfo::Read(int matchIndex)
{
    // An index past the last match gives an empty line, so both the category and the disc id are
    // empty.
    const QString match = GetMatch(matchIndex);
    const QStringList words = match.split(QLatin1Char(' '));
    matchCategory_ = words.value(0);
    // The id is taken only when a third word follows. "rock 1a2b3c4d Artist / Title" gives
    // category "rock" and id "1a2b3c4d".
    matchDiscId_ = words.size() > 2 ? words.value(1) : QString();
    Send(serverUrl_ + QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+read+") + QString::fromLatin1(Encoded(matchCategory_))
         + QLatin1Char('+') + QString::fromLatin1(Encoded(matchDiscId_)) + HelloPart() + QStringLiteral("&proto=5"));
}

// ---- the request ----------------------------------------------------------------------------------------------

void Tcddbinfo::Send(const QString& url)
{
    // Once socket_ points at the new socket, the old socket's handlers fail their socket check and
    // ignore its late signals.
    if (socket_)
        socket_->deleteLater();
    // Clearing here makes this request's status lines the start of its reply.
    reply_.clear();
    answer_.clear();
    busy_ = true;
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("http") || address.host().isEmpty()) {
        // Queued, so Replied comes after Send returns, as it does for a network failure.
        QMetaObject::invokeMethod(
            this, [this] { Finish(false, QStringLiteral("Invalid server address.")); }, Qt::QueuedConnection);
        return;
    }
    // Port 80 when the address names none.
    const int port = address.port(80);
    // Only the path and query go on the request line. "Connection: close" lets the server's close
    // mark the end of the answer.
    request_ = "GET " + address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)
               + " HTTP/1.0\r\nHost: " + address.host().toUtf8() + ':' + QByteArray::number(port)
               + "\r\nUser-Agent: Zelmar\r\nAccept: text/plain\r\nConnection: close\r\n\r\n";
    auto* socket = new QTcpSocket(this);
    socket_ = socket;
    const QString host = address.host();
    // Each handler keeps the socket it was made for and acts only while that socket is still
    // socket_.
    connect(socket, &QTcpSocket::stateChanged, this, [this, socket, host](QAbstractSocket::SocketState state) {
        if (socket != socket_)
            return;
        if (state == QAbstractSocket::HostLookupState)
            HTTPStatus(QStringLiteral("Resolving hostname %1.").arg(host));
        else if (state == QAbstractSocket::ConnectingState)
            HTTPStatus(QStringLiteral("Connecting to %1.").arg(host));
        else if (state == QAbstractSocket::ConnectedState)
            HTTPStatus(QStringLiteral("Connected."));
    });
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket == socket_)
            socket->write(request_);
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket != socket_)
            return;
        answer_ += socket->readAll();
        // Exceeding the cap ends the request at once, and Finish aborts the socket.
        if (answer_.size() > MaxAnswerBytes)
            Finish(false, QStringLiteral("The answer is too long."));
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == socket_)
            ReadAnswer();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        // A remote close is the normal end of an HTTP/1.0 answer; the disconnected handler reads
        // the answer instead.
        if (socket != socket_ || error == QAbstractSocket::RemoteHostClosedError)
            return;
        Finish(false, socket->errorString());
    });
    // The timer covers the whole request, from name lookup to the last byte.
    timeout_.start(timeoutMs_);
    socket->connectToHost(host, static_cast<quint16>(port));
}

void Tcddbinfo::ReadAnswer()
{
    // After a Finish (overflow, timeout, error) a late disconnect reads nothing.
    if (!busy_)
        return;
    // Takes bytes that arrived with the disconnect but were not yet read.
    answer_ += socket_->readAll();
    const qsizetype headEnd = answer_.indexOf("\r\n\r\n");
    // No blank line after the header means the answer was cut short.
    if (headEnd < 0) {
        Finish(false, QStringLiteral("Connection closed gracefully."));
        return;
    }
    const QByteArray head = answer_.left(headEnd);
    const QByteArray statusLine = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
    // Accepts "HTTP/1.0 200 OK" or "HTTP/1.1 200"; "( |$)" refuses "2000". Any other status line
    // becomes the error text.
    static const QRegularExpression ok(QStringLiteral("^HTTP/1\\.[01] 200( |$)"));
    if (!ok.match(QString::fromLatin1(statusLine)).hasMatch()) {
        Finish(false, QString::fromLatin1(statusLine));
        return;
    }
    QByteArray body = answer_.mid(headEnd + 4);
    static const QRegularExpression lengthHeader(
        QStringLiteral("^content-length:\\s*(\\d+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Multiline, so ^ and $ apply to each header line; \s* takes in the carriage return before a
    // line's end.
    const QRegularExpressionMatch length = lengthHeader.match(QString::fromLatin1(head));
    if (length.hasMatch()) {
        const qsizetype expected = length.captured(1).toLongLong();
        // A body shorter than the stated length means the connection was cut; extra bytes are
        // dropped. Without the header, everything after it is the body.
        if (body.size() < expected) {
            Finish(false, QStringLiteral("Connection closed gracefully."));
            return;
        }
        body.truncate(expected);
    }
    // Appended after the status lines HTTPStatus added.
    reply_ << SplitCDDBReply(body);
    Finish(true, QString());
}

void Tcddbinfo::Finish(bool ok, const QString& errorText)
{
    if (!busy_)
        return;
    busy_ = false;
    timeout_.stop();
    if (socket_) {
        QTcpSocket* socket = socket_;
        // socket_ is cleared before abort, so any disconnect or error signal the abort raises
        // fails the socket check and cannot re-enter.
        socket_ = nullptr;
        socket->abort();
        socket->deleteLater();
    }
    emit Replied(ok, errorText);
}

// ---- the reply's content --------------------------------------------------------------------------------------

int Tcddbinfo::MatchCount()
{
    // The status lines count as reply lines, so a request that failed after resolving gives 0
    // rather than -1.
    if (reply_.isEmpty())
        return -1;
    // Parses again on each call, which refreshes the matches_ that Read uses.
    ParseMatches();
    return static_cast<int>(matches_.size());
}

QString Tcddbinfo::GetMatch(int index) const
{
    return matches_.value(index);
}

void Tcddbinfo::ParseMatches()
{
    matches_ = ParseCDDBMatches(reply_);
}

void Tcddbinfo::GetAlbum(TCDDBAlbum& album)
{
    // Parses reply_ as it is now; after a Read, that is the read's answer.
    ParseAlbum();
    album = album_;
}

void Tcddbinfo::ParseAlbum()
{
    album_ = ParseCDDBAlbum(reply_);
}
