#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// What a child process of a test may take before it is stopped.
struct ChildBounds {
    // Generous: a loaded machine and the sanitizer builds run the work many times slower.
    int timeLimitMs = 30000;
    // Growth of the child's resident memory over what it had when it started.
    qint64 memoryLimitBytes = qint64(512) * 1024 * 1024;
};

// Runs work in a child process of its own (a fork of the test program) and
// waits for it within the bounds, so that a test of code that might loop or
// grow without end fails instead of holding the suite or eating the machine's
// memory. Empty when work returned within the bounds; else what happened (the
// child stopped for taking too long or too much memory, or ended by a
// signal). Nothing work does reaches the test's own process.
QString RunInBoundedChild(const std::function<void()>& work, const ChildBounds& bounds = {});
