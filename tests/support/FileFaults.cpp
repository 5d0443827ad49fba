/*
 * Scoped process limits that make writes and opens fail, plus named pipe helpers that bound a call
 * which may block on the pipe.
 */
#include "tests/support/FileFaults.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    // Ignored first, so a write past the limit fails with EFBIG instead of ending the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

ScopedNoFreeDescriptors::ScopedNoFreeDescriptors()
{
    ::getrlimit(RLIMIT_NOFILE, &previous_);
    // open takes the lowest free descriptor, so capping the soft limit at that number makes the
    // next open fail.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(lowestFree);
    rlimit limit = previous_;
    limit.rlim_cur = rlim_t(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

ScopedNoFreeDescriptors::~ScopedNoFreeDescriptors()
{
    ::setrlimit(RLIMIT_NOFILE, &previous_);
}

bool MakeNamedPipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool ReturnsWithoutWaitingOnPipe(const QString& pipePath, const std::function<void()>& open)
{
    auto call = std::async(std::launch::async, open);
    if (call.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    // Release the blocked reader: a writer that opens and closes gives it an end of file.
    const int fd = ::open(QFile::encodeName(pipePath).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    // The future is waited on here, so the call never outlives this function.
    call.wait();
    return false;
}
