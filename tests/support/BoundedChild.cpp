/*
 * Runs a test's work in a forked child while the parent polls it every 2 ms, killing it with
 * SIGKILL once it runs past the time bound or its resident memory grows past the memory bound. The
 * result is empty when the child exits with code 0 and a sentence naming the cause otherwise.
 * Memory is read from /proc statm and compared with what the child had just after the fork.
 */
#include "tests/support/BoundedChild.h"

#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>

namespace {

// The resident memory of a process, from /proc; -1 when it cannot be read.
qint64 ResidentBytes(pid_t pid)
{
    // The second field of statm is the resident size in pages, so 1000 pages with 4096-byte pages
    // give 4096000 bytes.
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Reaping after the kill leaves no zombie behind; returning the reason lets the caller kill and
// report in one expression.
QString Stopped(pid_t child, const QString& why)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return why;
}

} // namespace

QString RunInBoundedChild(const std::function<void()>& work, const ChildBounds& bounds)
{
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("no child process could be started");
    if (child == 0) {
        work();
        // No exit handlers of the test program: they belong to the parent.
        ::_exit(0);
    }
    QElapsedTimer clock;
    clock.start();
    // The baseline is taken right after the fork; when it cannot be read (-1) the memory bound is
    // never checked, only the time bound.
    const qint64 startBytes = ResidentBytes(child);
    for (;;) {
        int status = 0;
        // WNOHANG makes this a poll, so the time and memory checks run between checks for an exit.
        if (::waitpid(child, &status, WNOHANG) == child) {
            if (WIFSIGNALED(status))
                return QStringLiteral("the child process ended by signal %1").arg(WTERMSIG(status));
            // A status that is neither a signal nor a clean exit with 0 is reported with its exit
            // code.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                return QStringLiteral("the child process ended with code %1").arg(WEXITSTATUS(status));
            return {};
        }
        const qint64 grown = ResidentBytes(child) - startBytes;
        if (startBytes >= 0 && grown > bounds.memoryLimitBytes)
            return Stopped(child, QStringLiteral("stopped after %1 ms: its memory grew by %2 MB")
                                      .arg(clock.elapsed())
                                      .arg(grown / (1024 * 1024)));
        // The time bound is checked after the memory bound, so a child over both is reported for
        // its memory.
        if (clock.elapsed() > bounds.timeLimitMs)
            return Stopped(child, QStringLiteral("stopped: still running after %1 ms").arg(clock.elapsed()));
        QThread::msleep(2);
    }
}
