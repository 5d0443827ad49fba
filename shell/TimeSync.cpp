/*
 * Runs a time query on a thread of its own and reports back through Done on this object's thread.
 * The constructor starts the thread with a parentless worker object moved onto it. Start posts a
 * task to the worker that creates an SntpQuery parented to that worker, and the query's Finished
 * handler checks the offset against the bound, calls the shifter and queues Done. The destructor
 * stops and joins the thread, and the worker is deleted once the thread finishes.
 */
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
    // Quitting and then waiting means no query handler is still running on the thread when it is
    // deleted.
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void TimeSync::Start(int tag, const QString& host, int port, int timeoutMs, qint64 maxOffsetSeconds,
                     ClockShifter shifter)
{
    // A bad port is answered without touching the network, but still through a queued call, so
    // Done always comes after Start has returned.
    if (port < 1 || port > 65535) {
        TimeSyncResult result;
        result.reason = QStringLiteral("no such port: %1").arg(port);
        QMetaObject::invokeMethod(
            this, [this, tag, result] { emit Done(tag, result); }, Qt::QueuedConnection);
        return;
    }
    QObject* worker = worker_;
    QMetaObject::invokeMethod(worker_, [this, worker, tag, host, port, timeoutMs, maxOffsetSeconds, shifter] {
        auto* query = new SntpQuery(worker);
        connect(query, &SntpQuery::Finished, query,
                [this, query, tag, maxOffsetSeconds, shifter](bool ok, qint64 offset, const QString& reason) {
                    // Deleted later because the query is still emitting the signal this handler
                    // runs in.
                    query->deleteLater();
                    TimeSyncResult result;
                    result.reason = reason;
                    if (ok) {
                        result.offsetMicroseconds = offset;
                        qCInfo(LogClock) << "time server offset" << offset << "microseconds";
                        constexpr qint64 MicrosecondsPerSecond = 1000000;
                        // Integer division truncates toward zero: with a bound of 5 s, an offset
                        // of 5900000 microseconds gives 5 and is taken, while 6000000 gives 6 and
                        // is refused.
                        if (offset / MicrosecondsPerSecond > maxOffsetSeconds
                            || offset / MicrosecondsPerSecond < -maxOffsetSeconds) {
                            result.beyondBound = true;
                            result.reason = QStringLiteral(
                                                "the time server's time is %1 s away from the PC clock, "
                                                "more than the %2 s allowed")
                                                .arg(offset / MicrosecondsPerSecond)
                                                .arg(maxOffsetSeconds);
                        } else {
                            // Without a shifter the change counts as refused with EPERM, so reason
                            // carries that error's text.
                            const int error = shifter ? shifter(offset) : EPERM;
                            result.changed = error == 0;
                            if (!result.changed)
                                result.reason = QStringLiteral("the clock was not set: ")
                                                + QString::fromLocal8Bit(std::strerror(error));
                        }
                    }
                    QMetaObject::invokeMethod(
                        this, [this, tag, result] { emit Done(tag, result); }, Qt::QueuedConnection);
                });
        query->Start(host, quint16(port), timeoutMs);
    });
}
