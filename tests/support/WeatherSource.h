/*
 * Serves HTTP on a loopback port the system picks. The bytes of a connection gather in one buffer
 * until the blank line that ends a request's head; then the request's path is kept and, when
 * answer is set, body is sent back and the connection closed. Tests set body and answer before the
 * request comes and read paths after it.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A weather source on 127.0.0.1, on the test's event loop: answers every GET
// with the body it holds (or not at all), and keeps the paths asked for.
class WeatherSource {
public:
    QByteArray body;
    bool answer = true;
    QStringList paths;

    WeatherSource()
    {
        // Port 0 lets the system choose a free port, and Url reads it back.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The request line is "GET <path> HTTP/1.1", so the second word, split at
                    // spaces, is the path.
                    paths << QString::fromLatin1(request.split(' ').value(1));
                    request.clear();
                    if (!answer)
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/m/chnk/d/weather_d_src.asp?acid=").arg(server.serverPort());
    }

    QTcpServer server;
    QByteArray request;
};
