#pragma once

#include "core/MessageBoxes.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtMessageHandler>
#include <deque>
#include <functional>

class QProcess;

// A temporary program folder for one test: ZELMAR_HOME points at it while the
// object lives, so nothing the test does reaches a real program folder.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    // The folder with a trailing "/".
    QString Path() const;
    QString FilePath(const QString& relative) const;
    // Writes bytes to a file below the folder, creating folders as needed.
    void WriteFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& relative) const;
    // Copies a data file of the built program folder (language files, default settings) in.
    void CopyProgramDataFile(const QString& name) const;

private:
    QTemporaryDir dir_;
    QByteArray previousHome_;
    bool hadHome_ = false;
};

// The style sheet of a skin the program ships ("light.skn"), to apply as the
// program applies it; a test failure when it cannot be read.
QString ShippedSkinSheet(const QString& name);

// Answers message boxes instead of showing them and keeps their texts.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers for the next boxes, in order; boxes past them get their default button.
    void QueueAnswer(int button) { answers_.push_back(button); }
    const QStringList& Texts() const { return texts_; }
    const std::vector<MessageBoxRequest>& Requests() const { return requests_; }
    void Clear()
    {
        texts_.clear();
        requests_.clear();
    }

private:
    MessageBoxHandler previous_;
    std::deque<int> answers_;
    QStringList texts_;
    std::vector<MessageBoxRequest> requests_;
};

// Keeps the program's developer diagnostics (the zelmar.* logging categories)
// written while it lives, as "category: text"; other messages go on as before.
// Main thread only.
class DiagnosticsRecorder {
public:
    DiagnosticsRecorder();
    ~DiagnosticsRecorder();
    DiagnosticsRecorder(const DiagnosticsRecorder&) = delete;
    DiagnosticsRecorder& operator=(const DiagnosticsRecorder&) = delete;

    const QStringList& Lines() const { return lines_; }
    // The lines of one category ("zelmar.settings") that contain the text.
    QStringList LinesWith(const QString& category, const QString& text) const;

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

// Bytes of a seeded random generator, the same for the same seed: outside data at its most broken.
QByteArray RandomBytes(qsizetype size, unsigned seed);

// Runs a fixture-making tool (sox, ffmpeg, lame) with an argument list; true on exit code 0.
bool RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr);

// Ends a process a test started: asked to end, then killed when it does not.
void EndProcess(QProcess& process);

// A test that needs the process in a state only a helper program can make (a mount namespace, a lock a dead
// process left) runs again, alone, in a test program of its own that the helper starts.
// The gtest filter that runs the current test alone.
QString CurrentTestFilter();
// The first line a helper program wrote on its standard output, trimmed; empty when it wrote none before it ended
// or the time was up.
QString FirstOutputLine(QProcess& helper, int timeoutMs = 60000);
// Waits for such a run of the current test to end and takes its verdict: a failure when it failed or did not end
// (its output then shows), a skip when it skipped. `under` names the state, for the messages.
void TakeVerdictOfRerun(QProcess& rerun, const QString& under);

// Runs the event loop until done() holds or the time is up; false when it is up.
// For work that ends on another thread (scans, servers), never for a fixed wait.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 60000);

// Closes the day's log a test opened and forgets it, so the next test starts
// without one.
void CloseTestLog();

// The names of the test program's threads, sorted (a thread without a name of its own shows its number).
QStringList ThreadNames();

// The process numbers of the programs the test program started that have not
// ended yet, sorted.
QStringList ChildProcesses();

// The child of a window named so (its component name); a test failure when
// there is none.
template <typename W>
W* NamedChild(const QObject* window, const char* name)
{
    W* child = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
