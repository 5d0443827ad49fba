#pragma once

#include "core/SntpPacket.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

class QHostInfo;

// One question to a time server: the request goes out, the first answer
// that passes every check gives the clock's offset, and an answer that is
// not to this request is passed over. Nothing waits: the object works in the
// event loop of the thread it lives in (a worker thread, never the windows').
class SntpQuery : public QObject {
    Q_OBJECT
public:
    explicit SntpQuery(QObject* parent = nullptr);

    // Asks host:port; Finished comes once, at the latest after timeoutMs.
    void Start(const QString& host, quint16 port, int timeoutMs);

    // The machine's real-time clock in microseconds since 1970.
    static qint64 NowMicroseconds();

signals:
    // ok: offsetMicroseconds is what the local clock must move by; else the reason.
    void Finished(bool ok, qint64 offsetMicroseconds, const QString& reason);

private:
    void HostFound(const QHostInfo& info);
    void Send(const QHostAddress& address);
    void ReadAnswers();
    void Finish(bool ok, qint64 offset, const QString& reason);

    QUdpSocket socket_;
    QTimer timeout_;
    quint16 port_ = 0;
    NtpTimestamp sent_ = 0;
    qint64 sentMicroseconds_ = 0;
    int lookup_ = -1;
    bool finished_ = false;
};
