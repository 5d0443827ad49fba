#pragma once

#include <sys/resource.h>
#include <QString>
#include <functional>

// Makes every write past `bytes` of any file fail as on a full disk (EFBIG),
// for this process, while the object lives. Works for any user: it lowers the
// process's own file-size limit and ignores the signal that would end it.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Leaves the process no file descriptor to open, while the object lives: the
// soft limit comes down to the lowest one free. Works for any user.
class ScopedNoFreeDescriptors {
public:
    ScopedNoFreeDescriptors();
    ~ScopedNoFreeDescriptors();
    ScopedNoFreeDescriptors(const ScopedNoFreeDescriptors&) = delete;
    ScopedNoFreeDescriptors& operator=(const ScopedNoFreeDescriptors&) = delete;

private:
    rlimit previous_{};
};

// Creates a named pipe at path; false when it cannot.
bool MakeNamedPipe(const QString& path);

// Runs `open` (which is handed a named pipe's path) and says whether it came
// back within a generous limit. A call that blocks on the pipe is released by
// opening the pipe's other end, so a failing test ends instead of hanging.
bool ReturnsWithoutWaitingOnPipe(const QString& pipePath, const std::function<void()>& open);
