#pragma once

// Programs run in the state a crashed JACK client leaves on a station's PC: JACK's shared metadata database with a
// lock that is never given back, which holds every later JACK client's start for ever. The helper program
// (tests/support/stalelock) makes it in a private /dev/shm, or for a user id of its own; never in the machine's.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class StaleJackLockRun {
public:
    // Starts program under the helper with the environment given, where the program asks the machine's sound
    // systems (not ZELMAR_SOUND_DEVICES=none) and has a home and runtime folder of its own. folders are handed to
    // the program when it runs as a user of its own (its program folder, for one).
    StaleJackLockRun(const QString& program, const QStringList& arguments, QProcessEnvironment environment,
                     const QStringList& folders = {});
    // Ends the program if it still runs: asked first, killed when it does not end.
    ~StaleJackLockRun();
    StaleJackLockRun(const StaleJackLockRun&) = delete;
    StaleJackLockRun& operator=(const StaleJackLockRun&) = delete;

    // Empty when the state was made and the program runs; otherwise why not (where the kernel lets the helper
    // neither have a private /dev/shm nor run the program as another user): the test skips with it.
    const QString& Refusal() const { return refusal_; }
    QProcess& Process() { return process_; }

private:
    QTemporaryDir home_;
    QProcess process_;
    QString refusal_;
};

// Inside a test program run by RunThisTestUnderStaleJackLock.
bool UnderStaleJackLock();
// Runs the current test again, alone, in a test program of its own under the stale lock, and fails when that run
// fails (its output then shows); skips the current test where the helper cannot make the state. The test's body
// runs its checks when UnderStaleJackLock() holds and calls this otherwise.
void RunThisTestUnderStaleJackLock();
