#include "plugins/dsp_sc/TitleSender.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <mutex>
#include <optional>

namespace {

struct Title {
    StreamSettings server;
    std::string text;
    std::uint64_t connection = 0; // the sender's connection it was meant for
};

QByteArray Encoded(const std::string& text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text));
}

// The request each kind of server takes for a new title of the mount, the request libshout makes too. SHOUTcast
// takes the password in the address; Icecast takes the source's own login. Neither ever reaches a log or the status.
QNetworkRequest TitleRequest(const StreamSettings& s, const std::string& title)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QString::fromStdString(s.server));
    url.setPort(s.port);
    QNetworkRequest request;
    if (s.serverType == StreamSettings::ServerType::Shoutcast) {
        url.setPath(QStringLiteral("/admin.cgi"));
        url.setQuery(QString::fromLatin1("mode=updinfo&pass=" + Encoded(s.password) + "&song=" + Encoded(title)));
    } else {
        url.setPath(QStringLiteral("/admin/metadata"));
        url.setQuery(
            QString::fromLatin1("mode=updinfo&charset=UTF-8&mount=" + Encoded(s.mount) + "&song=" + Encoded(title)));
        request.setRawHeader("Authorization",
                             "Basic " + QByteArray::fromStdString(s.user + ':' + s.password).toBase64());
    }
    request.setUrl(url);
    // SHOUTcast answers its admin page only to browsers.
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zelmar (Mozilla compatible)"));
    request.setRawHeader("Connection", "close");
    return request;
}

// Why the server did not take the title; empty when it did.
std::string Refusal(const QNetworkReply& reply, bool timedOut)
{
    if (timedOut)
        return "no answer within " + std::to_string(TitleSender::AnswerTime.count()) + " s";
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.error() == QNetworkReply::NoError && status >= 200 && status < 300)
        return {};
    if (status > 0)
        return "the server answered " + std::to_string(status);
    return "no connection to the server";
}

} // namespace

struct TitleSender::Shared {
    std::mutex mutex;
    std::optional<Title> waiting;
    bool busy = false; // a request is on its way or about to start
    std::uint64_t connection = 0;
    std::string problem;
    QObject* requests = nullptr; // the title thread's TitleRequests; null once the sender stops
};

namespace {

// Lives on the title thread and makes the requests there, one at a time.
class TitleRequests : public QObject {
public:
    explicit TitleRequests(std::shared_ptr<TitleSender::Shared> shared) : shared_(std::move(shared)) {}

    // Starts the request for the title waiting; when none waits, the sender is free again.
    void SendNext()
    {
        Title title;
        {
            std::lock_guard lock(shared_->mutex);
            if (!shared_->waiting) {
                shared_->busy = false;
                return;
            }
            title = std::move(*shared_->waiting);
            shared_->waiting.reset();
        }
        if (!network_) {
            network_ = new QNetworkAccessManager(this);
            // Straight to the server, as the sound goes.
            network_->setProxy(QNetworkProxy::NoProxy);
        }
        QNetworkReply* reply = network_->get(TitleRequest(title.server, title.text));
        current_ = reply;
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, [reply] {
            reply->setProperty("timedOut", true);
            reply->abort();
        });
        deadline->start(TitleSender::AnswerTime);
        connect(reply, &QNetworkReply::finished, this, [this, reply, title = std::move(title)] {
            reply->deleteLater();
            Report(title, Refusal(*reply, reply->property("timedOut").toBool()));
            SendNext();
        });
    }

    // The connection is gone: the request on its way is given up.
    void Abandon()
    {
        if (current_)
            current_->abort();
    }

private:
    void Report(const Title& title, const std::string& refusal)
    {
        std::lock_guard lock(shared_->mutex);
        if (title.connection != shared_->connection)
            return;
        shared_->problem = refusal.empty() ? std::string() : "Title not sent: \"" + title.text + "\" (" + refusal + ")";
    }

    std::shared_ptr<TitleSender::Shared> shared_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> current_;
};

} // namespace

TitleSender::TitleSender() : shared_(std::make_shared<Shared>()), thread_(new QThread)
{
    thread_->setObjectName(QStringLiteral("stream-titles"));
    auto* requests = new TitleRequests(shared_);
    requests->moveToThread(thread_);
    // Freed on its own thread as that ends, with the request on its way.
    QObject::connect(thread_, &QThread::finished, requests, &QObject::deleteLater);
    shared_->requests = requests;
    thread_->start();
}

TitleSender::~TitleSender()
{
    Stop();
    delete thread_;
}

void TitleSender::Stop()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->requests = nullptr;
        shared_->waiting.reset();
    }
    thread_->quit();
    thread_->wait();
}

void TitleSender::Post(const StreamSettings& server, const std::string& title)
{
    std::lock_guard lock(shared_->mutex);
    shared_->waiting = Title{server, title, shared_->connection};
    if (shared_->busy || !shared_->requests)
        return;
    shared_->busy = true;
    auto* requests = static_cast<TitleRequests*>(shared_->requests);
    QMetaObject::invokeMethod(
        requests, [requests] { requests->SendNext(); }, Qt::QueuedConnection);
}

void TitleSender::Forget()
{
    std::lock_guard lock(shared_->mutex);
    ++shared_->connection;
    shared_->waiting.reset();
    shared_->problem.clear();
    if (auto* requests = static_cast<TitleRequests*>(shared_->requests))
        QMetaObject::invokeMethod(
            requests, [requests] { requests->Abandon(); }, Qt::QueuedConnection);
}

std::string TitleSender::Problem() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->problem;
}
