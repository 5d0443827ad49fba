/*
 * Helpers shared by the tests: a temporary program folder that ZELMAR_HOME points at while it
 * lives, recorders that take over the message box handler and Qt's message handler and put the
 * previous ones back when destroyed, runners for tools and for reruns of a test under a helper
 * program, and readers of /proc for the test program's threads and children. The recorders swap
 * process-wide handlers, so each must outlive every call it is to catch, and nested ones must end
 * in the reverse order of their start to leave the handlers as they were.
 */
#include "tests/support/TestSupport.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/uLog.h"
#include "core/uZelmarGeneral.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <random>

TempProgramFolder::TempProgramFolder()
{
    // Kept apart from the value because qgetenv gives an empty array both for an unset variable
    // and for an empty one; the destructor restores exactly which of the two it was.
    hadHome_ = qEnvironmentVariableIsSet("ZELMAR_HOME");
    previousHome_ = qgetenv("ZELMAR_HOME");
    qputenv("ZELMAR_HOME", dir_.path().toUtf8());
}

TempProgramFolder::~TempProgramFolder()
{
    if (hadHome_)
        qputenv("ZELMAR_HOME", previousHome_);
    else
        qunsetenv("ZELMAR_HOME");
}

QString TempProgramFolder::Path() const
{
    // Path always ends with "/", so FilePath("plugins/a.so") is "<folder>/plugins/a.so".
    return dir_.path() + QLatin1Char('/');
}

QString TempProgramFolder::FilePath(const QString& relative) const
{
    return Path() + relative;
}

void TempProgramFolder::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = FilePath(relative);
    // Parent folders are made first, so "plugins/.keep" also creates "plugins"; a failed open ends
    // the test through ASSERT_TRUE, which returns from this function.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

QByteArray TempProgramFolder::ReadFile(const QString& relative) const
{
    QFile file(FilePath(relative));
    // A missing or unreadable file reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TempProgramFolder::CopyProgramDataFile(const QString& name) const
{
    const QString source = qEnvironmentVariable("ZELMAR_SOURCE_DIR") + QStringLiteral("/data/program/") + name;
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(FilePath(name));
    ASSERT_TRUE(QFile::copy(source, FilePath(name))) << qPrintable(source);
    // Owner read and write are set so the test and the program can change or remove the copy even
    // when the source was read-only.
    QFile::setPermissions(FilePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString ShippedSkinSheet(const QString& name)
{
    QFile file(qEnvironmentVariable("ZELMAR_SOURCE_DIR") + QStringLiteral("/data/program/skins/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return QString::fromUtf8(file.readAll());
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // Every request is recorded, then answered from the queue front first; once the queue is empty
    // the request's default button answers. Queue {Yes} and two boxes: the first gets Yes, the
    // second its default.
    previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
        texts_ << r.text;
        requests_.push_back(r);
        if (answers_.empty())
            return r.defaultButton;
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxHandler(previous_);
}

namespace {
DiagnosticsRecorder* recordingDiagnostics = nullptr;
}

DiagnosticsRecorder::DiagnosticsRecorder()
{
    // The pointer is set before the handler goes in, so Record finds the recorder from the first
    // message on.
    recordingDiagnostics = this;
    previous_ = qInstallMessageHandler(&DiagnosticsRecorder::Record);
}

DiagnosticsRecorder::~DiagnosticsRecorder()
{
    qInstallMessageHandler(previous_);
    recordingDiagnostics = nullptr;
}

QStringList DiagnosticsRecorder::LinesWith(const QString& category, const QString& text) const
{
    QStringList found;
    for (const QString& line : lines_)
        if (line.startsWith(category + QStringLiteral(": ")) && line.contains(text))
            found << line;
    return found;
}

void DiagnosticsRecorder::Record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Record is static because qInstallMessageHandler takes a plain function; it reaches the
    // recorder only through the file-level pointer.
    DiagnosticsRecorder* recorder = recordingDiagnostics;
    // A null category becomes empty, so such a message is never kept and goes to the previous
    // handler.
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    // zelmar.* lines are kept and not passed on; any other message reaches the previous handler
    // when there was one.
    if (recorder && category.startsWith(QStringLiteral("zelmar."))) {
        recorder->lines_ << category + QStringLiteral(": ") + message;
        return;
    }
    if (recorder && recorder->previous_)
        recorder->previous_(type, context, message);
}

QByteArray RandomBytes(qsizetype size, unsigned seed)
{
    // std::mt19937's sequence is fixed by the C++ standard, so a seed gives the same bytes on any
    // platform; each byte is the low 8 bits of one output.
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random() & 0xFF);
    return bytes;
}

bool RunTool(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // A program that cannot start within 10 s (not installed, for one) gives false without
    // touching output.
    if (!p.waitForStarted(10000))
        return false;
    p.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // done is checked before the deadline, so a condition that already holds returns true even
    // with a timeout of 0; each pass runs a nested event loop for 5 ms so queued signals and
    // timers are delivered before done is asked again.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QString CurrentTestFilter()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Only valid while a test runs; for test Suite.Name it gives "--gtest_filter=Suite.Name".
    return QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
}

QString FirstOutputLine(QProcess& helper, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    helper.waitForStarted(timeoutMs);
    // Polls in 100 ms steps until a whole line is there, the helper has ended or the deadline
    // passes; readLine then takes whatever is buffered, even a line without its newline.
    while (!helper.canReadLine() && helper.state() != QProcess::NotRunning && !deadline.hasExpired())
        helper.waitForReadyRead(100);
    return QString::fromLocal8Bit(helper.readLine()).trimmed();
}

void TakeVerdictOfRerun(QProcess& rerun, const QString& under)
{
    const bool ended = rerun.waitForFinished(180000);
    // In merged mode standard error already comes through standard output.
    const QByteArray errors =
        rerun.processChannelMode() == QProcess::MergedChannels ? QByteArray() : rerun.readAllStandardError();
    const QString output = QString::fromLocal8Bit(rerun.readAllStandardOutput() + errors);
    ASSERT_TRUE(ended) << "the test " << qPrintable(under) << " did not end\n" << qPrintable(output);
    // A skipped rerun ends with exit code 0 but without the one-passed line, so it is turned into
    // a skip here before the checks below would fail it.
    if (output.contains(QStringLiteral("[  SKIPPED ] 1 test")))
        GTEST_SKIP() << "skipped " << qPrintable(under) << ":\n" << qPrintable(output);
    EXPECT_EQ(rerun.exitStatus(), QProcess::NormalExit) << qPrintable(output);
    EXPECT_EQ(rerun.exitCode(), 0) << qPrintable(output);
    // Exit code 0 alone is not enough: a filter that matches no test also ends with 0, so exactly
    // one passed test is required.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(output);
}

void EndProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // terminate asks (SIGTERM on Unix) with 30 s to end; kill then forces it, and the last wait
    // uses QProcess's default time.
    process.terminate();
    if (process.waitForFinished(30000))
        return;
    process.kill();
    process.waitForFinished();
}

void CloseTestLog()
{
    // Besides closing the file, the log's name, level and folder are reset so the next test's
    // logging starts from nothing.
    CloseLogFile();
    Log.FileName.clear();
    Log.Level = LogLevelNone;
    LogFolder.clear();
}

QStringList ThreadNames()
{
    QStringList names;
    // Each folder under /proc/self/task is one thread's number; its comm file holds the name, and
    // the number stands in when it cannot be read.
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        names << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : task);
    }
    // Sorted so lists taken before and after a test compare regardless of order.
    names.sort();
    return names;
}

QStringList ChildProcesses()
{
    // Each thread lists the children it started.
    QStringList children;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread whose children file cannot be opened adds nothing; the file lists process
        // numbers separated by spaces.
        QFile list(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (list.open(QIODevice::ReadOnly))
            children << QString::fromLatin1(list.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    children.sort();
    return children;
}
