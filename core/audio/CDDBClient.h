#pragma once

#include "core/audio/CDDBAnswer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

// The CDDB protocol (level 5) over HTTP: a query for a disc's matches, then a read of one match.
//
// Requests are asynchronous: Query and Read return at once and Replied follows on the same thread when the
// server's answer is in, or when the request failed (no connection, an HTTP error, no answer within TimeoutMs).
// The reply lines begin with the client's own status texts (resolving, connecting, connected), then the body's
// lines; a new request replaces the reply.
class Tcddbinfo : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 10000;

    explicit Tcddbinfo(QObject* parent = nullptr);

    void SetTimeout(int ms) { timeoutMs_ = ms; }
    void Query(const QString& serverUrl, const QString& discId, const QString& user, const QString& clientName,
               const QString& version);
    // -1 without reply lines; otherwise the number of matches in the reply.
    int MatchCount();
    // A match line: category, blank, disc id, blank, disc title; empty past the last match.
    QString GetMatch(int index) const;
    // Reads the album of a match of the last query.
    void Read(int matchIndex);
    void GetAlbum(TCDDBAlbum& album);
    void GetFullReply(QStringList& lines) const { lines = reply_; }
    // The request's state as the connection reports it; appended to the reply lines.
    void HTTPStatus(const QString& text) { reply_ << text; }

signals:
    // ok false: errorText tells why (the HTTP status line, or the connection's error).
    void Replied(bool ok, const QString& errorText);

private:
    void Send(const QString& url);
    void Connected();
    void ReadAnswer();
    void Finish(bool ok, const QString& errorText);
    void ParseMatches();
    void ParseAlbum();
    QString HelloPart() const;

    QString serverUrl_, discId_, user_, clientName_, version_, matchCategory_, matchDiscId_;
    QStringList reply_;
    QStringList matches_;
    TCDDBAlbum album_;
    int timeoutMs_ = DefaultTimeoutMs;
    QPointer<QTcpSocket> socket_;
    QTimer timeout_;
    QByteArray request_;
    QByteArray answer_;
    bool busy_ = false;
};
