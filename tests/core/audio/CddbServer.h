#pragma once

// A CDDB server of the test's own on 127.0.0.1: a QTcpServer that answers each request by what its target asks for.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

// An HTTP answer of status 200 with the body and its length.
inline QByteArray CddbOk(const QByteArray& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=ISO-8859-1\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Answers each request by what its command asks for; records the request targets. Main thread only.
class CddbServer {
public:
    // The whole answer to a request's target, status line and headers included; a null answer never answers.
    using Answer = std::function<QByteArray(const QByteArray& target)>;
    explicit CddbServer(Answer answer) : answer_(std::move(answer))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                Serve(socket);
        });
    }
    int Port() const { return server_.serverPort(); }
    QList<QByteArray> targets;

private:
    void Serve(QTcpSocket* socket)
    {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            const QByteArray target = request->split(' ').value(1);
            targets << target;
            const QByteArray answer = answer_(target);
            if (answer.isNull())
                return; // a server that never answers
            socket->write(answer);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
    QTcpServer server_;
    Answer answer_;
};
