#pragma once

#include "core/MessageBoxes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtMessageHandler>
#include <deque>
#include <functional>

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

// Runs a fixture-making tool (sox, ffmpeg, lame) with an argument list; true on exit code 0.
bool RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr);

// Runs the event loop until done() holds or the time is up (generous: a loaded
// machine runs late); false when the time ran out.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 30000);
