/*
 * Runs one SNTP exchange on a connected UDP socket: Start resolves the host when it is not a
 * literal address, Send stamps and writes the request, ReadAnswers checks replies, and Finish ends
 * the query for success, failure or the time-out. finished_ guards every path, so Finished is
 * emitted once and late lookups or datagrams are ignored.
 */
#include "core/SntpQuery.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <chrono>

SntpQuery::SntpQuery(QObject* parent) : QObject(parent), socket_(this), timeout_(this)
{
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this,
            [this] { Finish(false, 0, QStringLiteral("no answer within the time-out")); });
    connect(&socket_, &QUdpSocket::readyRead, this, &SntpQuery::ReadAnswers);
}

qint64 SntpQuery::NowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void SntpQuery::Start(const QString& host, quint16 port, int timeoutMs)
{
    port_ = port;
    // The time-out starts before any name lookup, so the lookup's time counts against it; a value
    // under 1 becomes 1 ms.
    timeout_.start(qMax(1, timeoutMs));
    QHostAddress address;
    if (address.setAddress(host)) {
        Send(address);
        return;
    }
    lookup_ = QHostInfo::lookupHost(host, this, &SntpQuery::HostFound);
}

void SntpQuery::HostFound(const QHostInfo& info)
{
    // Cleared first so Finish does not abort a lookup that has already ended.
    lookup_ = -1;
    if (finished_)
        return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        Finish(false, 0, QStringLiteral("the time server's name is unknown: ") + info.errorString());
        return;
    }
    Send(info.addresses().first());
}

void SntpQuery::Send(const QHostAddress& address)
{
    // Only the server asked can answer a connected socket.
    socket_.connectToHost(address, port_);
    sentMicroseconds_ = NowMicroseconds();
    // Random low bits of the fraction make the origin a guess for anybody else.
    sent_ = NtpFromUnixMicroseconds(sentMicroseconds_) ^ (QRandomGenerator::system()->generate() & 0xFFFu);
    if (socket_.write(SntpRequest(sent_)) != SntpPacketSize)
        Finish(false, 0, QStringLiteral("the request could not be sent: ") + socket_.errorString());
}

void SntpQuery::ReadAnswers()
{
    while (!finished_ && socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram(SntpPacketSize * 4);
        // Taken right after each datagram, as t4; a datagram not echoing sent_ is skipped, while
        // any other failed check ends the query.
        const qint64 received = NowMicroseconds();
        const SntpAnswer answer = CheckSntpAnswer(datagram.data(), sent_);
        if (answer.check == SntpAnswerCheck::OriginMismatch)
            continue;
        if (answer.check != SntpAnswerCheck::Ok) {
            Finish(false, 0, SntpCheckText(answer.check));
            return;
        }
        const qint64 offset = SntpOffset(sentMicroseconds_, UnixMicrosecondsFromNtp(answer.receive, sentMicroseconds_),
                                         UnixMicrosecondsFromNtp(answer.transmit, sentMicroseconds_), received);
        Finish(true, offset, QString());
    }
}

void SntpQuery::Finish(bool ok, qint64 offset, const QString& reason)
{
    if (finished_)
        return;
    finished_ = true;
    timeout_.stop();
    if (lookup_ >= 0)
        QHostInfo::abortHostLookup(lookup_);
    socket_.close();
    emit Finished(ok, offset, reason);
}
