/*
 * Starts a program under the stale JACK lock helper with a home and runtime folder of its own, and
 * lets a test run itself again there. The StaleJackLockRun constructor builds the environment and
 * the helper's arguments, starts the helper, and reads its first output line to learn whether the
 * state was made; anything else is kept as the refusal, and only the helper's refusal exit code
 * passes without a test failure. RunThisTestUnderStaleJackLock marks the rerun's environment, then
 * either skips with the refusal or takes the rerun's verdict; the destructor ends whatever still
 * runs.
 */
#include "tests/support/StaleJackLock.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The exit code by which the helper says the machine will not let it make the state; any other
// ending without the success line is a failure.
constexpr int kHelperRefused = 77;
// UnderStaleJackLock only asks whether this is set, so its value does not matter.
constexpr const char* kInsideMarker = "ZELMAR_UNDER_STALE_JACK_LOCK";

} // namespace

StaleJackLockRun::StaleJackLockRun(const QString& program, const QStringList& arguments,
                                   QProcessEnvironment environment, const QStringList& folders)
{
    const QString home = home_.path();
    // The runtime folder is made owner-only (0700), as the XDG base directory rules ask of a
    // runtime folder.
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Any value but "none" (which a test program takes when the variable is missing): the sound systems are asked.
    environment.insert(QStringLiteral("ZELMAR_SOUND_DEVICES"), QStringLiteral("all"));
    environment.insert(QStringLiteral("HOME"), home);
    // With these removed, programs that follow the XDG defaults derive their config, data and
    // cache folders from the new HOME.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));

    // The home folder is always handed over as well, after the caller's: folders {"/p"} give
    // "--give /p --give <home> -- program arguments...".
    QStringList given = folders;
    given << home;
    QStringList helperArguments;
    for (const QString& folder : given)
        helperArguments << QStringLiteral("--give") << folder;
    helperArguments << QStringLiteral("--") << program << arguments;
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(ZELMAR_STALE_JACK_LOCK), helperArguments);
    // Its first line says what it made, or why it made nothing.
    const QString line = FirstOutputLine(process_);
    // Success: the refusal stays empty and the program keeps running for the caller.
    if (line.startsWith(QLatin1String("stale JACK lock: ")))
        return;
    // An empty line means the helper ended or the time ran out before it wrote one; the process's
    // error string then says what Qt saw.
    refusal_ = line.isEmpty() ? QStringLiteral("the helper said nothing: ") + process_.errorString() : line;
    // Waits up to 10 s so that the exit status and code below are those of the ended helper.
    process_.waitForFinished(10000);
    if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != kHelperRefused)
        ADD_FAILURE() << "the stale lock helper failed: " << qPrintable(refusal_);
}

StaleJackLockRun::~StaleJackLockRun()
{
    EndProcess(process_);
}

bool UnderStaleJackLock()
{
    return qEnvironmentVariableIsSet(kInsideMarker);
}

void RunThisTestUnderStaleJackLock()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kInsideMarker), QStringLiteral("1"));
    // The rerun is this same test executable, filtered to the current test alone.
    StaleJackLockRun run(QCoreApplication::applicationFilePath(), {CurrentTestFilter()}, environment);
    if (!run.Refusal().isEmpty())
        GTEST_SKIP() << "no stale JACK lock can be made here: " << qPrintable(run.Refusal());
    TakeVerdictOfRerun(run.Process(), QStringLiteral("under the stale JACK lock"));
}
