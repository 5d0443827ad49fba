#include "shell/TimeSync.h"

#include "core/LogCategories.h"
#include "core/SntpQuery.h"

#include <QThread>
#include <cerrno>
#include <cstring>

TimeSync::TimeSync(QObject* parent) : QObject(parent), thread_(new QThread), worker_(new QObject)
{
    thread_->setObjectName(QStringLiteral("time sync"));
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

TimeSync::~TimeSync()
{
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void TimeSync::Start(int tag, const QString& host, int port, int timeoutMs, ClockShifter shifter)
{
    if (port < 1 || port > 65535) {
        QMetaObject::invokeMethod(
            this, [this, tag, port] { emit Done(tag, false, QStringLiteral("no such port: %1").arg(port)); },
            Qt::QueuedConnection);
        return;
    }
    QObject* worker = worker_;
    QMetaObject::invokeMethod(worker_, [this, worker, tag, host, port, timeoutMs, shifter] {
        auto* query = new SntpQuery(worker);
        connect(query, &SntpQuery::Finished, query,
                [this, query, tag, shifter](bool ok, qint64 offset, const QString& reason) {
                    query->deleteLater();
                    bool changed = false;
                    QString why = reason;
                    if (ok) {
                        const int error = shifter ? shifter(offset) : EPERM;
                        changed = error == 0;
                        if (!changed)
                            why = QStringLiteral("the clock was not set: ")
                                  + QString::fromLocal8Bit(std::strerror(error));
                        qCInfo(LogClock) << "time server offset" << offset << "microseconds";
                    }
                    QMetaObject::invokeMethod(
                        this, [this, tag, changed, why] { emit Done(tag, changed, why); }, Qt::QueuedConnection);
                });
        query->Start(host, quint16(port), timeoutMs);
    });
}
