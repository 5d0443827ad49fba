/*
 * Writes the activity log: every accepted line is emitted to listeners through the LogLines signal
 * and appended to a daily file in LogFolder. The file state lives in the global Log record. Calls
 * from other threads are queued to the application object and run again on the main thread.
 * WriteLogLine builds one line from the date, the time, four integers and the text. WriteLog
 * switches the file when the date has changed, applies the level filter, then emits and writes.
 * StartLog sets LogFolder and must run before any file is opened; the open, close and clear
 * routines keep Closed and OpenFailed in step so that a failed open is retried by the next line.
 */
#include "core/uLog.h"

#include "core/DesktopOpener.h"
#include "core/LogCategories.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/WallClock.h"
#include "core/uGeneralCommon.h"
#include "core/uZelmarGeneral.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

TLog Log;

namespace {

// Main thread only, as the registry is.
QDateTime Now()
{
    return TheProgram().Clock->Now();
}

// The file, the listeners and the clock belong to the main thread; a call from
// any other thread is handed over to it. True when it was.
template <typename Call>
bool HandedToMainThread(Call call)
{
    QCoreApplication* application = QCoreApplication::instance();
    // With no application, or when already on its thread, the caller proceeds directly; otherwise
    // the copied call runs later from the application thread's event loop.
    if (!application || QThread::currentThread() == application->thread())
        return false;
    QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
    return true;
}

// Everything passes every message; Simple passes only Simple; Complex passes Simple and Complex;
// any other log level passes nothing.
bool LevelLetsThrough(int logLevel, int messageLevel)
{
    switch (logLevel) {
    case LogLevelEverything:
        return true;
    case LogLevelSimple:
        return messageLevel == LogLevelSimple;
    case LogLevelComplex:
        return messageLevel == LogLevelSimple || messageLevel == LogLevelComplex;
    default:
        return false;
    }
}

// A caller's text is one line of the file whatever it holds.
QString OneLine(QString text)
{
    // A CRLF pair becomes one space rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A line that cannot be written (a full disk) is reported once, when the
// trouble starts, not once a line; a line written again ends the trouble.
void NoteWriteResult(bool written)
{
    // Written: clear the flag. Failed while already failing: stay silent. First failure: set the
    // flag and warn once.
    if (written || Log.WriteFailed) {
        Log.WriteFailed = !written;
        return;
    }
    Log.WriteFailed = true;
    qCWarning(LogSettings).noquote() << "Cannot write the activity log" << Log.FileName << ":"
                                     << Log.TextFile.errorString() << "- its lines are lost until it can";
}

void WriteToFile(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // A line counts as written only when every byte went out and, when FlushEachLine is set, the
    // flush also succeeded.
    const bool written = Log.TextFile.write(bytes) == bytes.size() && (!Log.FlushEachLine || Log.TextFile.flush());
    NoteWriteResult(written);
}

} // namespace

LogLineSignal* LogLines()
{
    // A function-local static: one signal object for the whole program, created on first use.
    static LogLineSignal signal;
    return &signal;
}

QString LogDateText(const QDateTime& when)
{
    return QLocale::system().toString(when.date(), QLocale::ShortFormat);
}

QString LogTimeText(const QDateTime& when)
{
    // The locale's long time without its time-zone name.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(zone);
    return QLocale::system().toString(when.time(), format.trimmed());
}

void WriteLogLine(int level, int v1, int v2, int v3, int v4, const QString& text)
{
    // The copied arguments re-enter on the main thread, so the timestamp is taken when the queued
    // call runs, not when it was made.
    if (HandedToMainThread([=] { WriteLogLine(level, v1, v2, v3, v4, text); }))
        return;
    const QDateTime when = Now();
    const QString line = LogDateText(when) + QLatin1Char(' ') + LogTimeText(when) + QLatin1Char(' ')
                         + QString::number(v1) + QLatin1Char(' ') + QString::number(v2) + QLatin1Char(' ')
                         + QString::number(v3) + QLatin1Char(' ') + QString::number(v4) + QLatin1Char(' ')
                         + OneLine(text);
    WriteLog(level, line);
}

void WriteLog(int level, const QString& line)
{
    if (HandedToMainThread([level, line] { WriteLog(level, line); }))
        return;
    // The date is checked before the filter, and listeners get only lines that pass the filter
    // while the file is open.
    CheckLogFileDate();
    if (Log.Closed || !LevelLetsThrough(Log.Level, level))
        return;
    emit LogLines()->LineWritten(line);
    WriteToFile(line);
}

QString GetLogFileName()
{
    // Two digits each for day, month and year, so each day has its own file.
    return LogFolder + Now().date().toString(QStringLiteral("ddMMyy")) + QStringLiteral(".log");
}

void CheckLogFileDate()
{
    if (LogFolder.isEmpty())
        return; // not started: never a file in whatever the current folder is
    const QString name = GetLogFileName();
    // On a day change the old file is closed first; if its final flush fails, the old name is kept
    // so that the next line retries the switch.
    if (name != Log.FileName) {
        if (!CloseLogFile())
            return; // keep the old name: the next line tries again
        Log.FileName = name;
        OpenLogFile();
        return;
    }
    // Same day, but the last open failed: every line retries the open until it succeeds.
    if (Log.Closed && Log.OpenFailed)
        OpenLogFile();
}

bool OpenLogFile(QString* error)
{
    // Marked failed up front so that every early return leaves it set; Closed is left as it was on
    // failure.
    Log.OpenFailed = true;
    if (Log.FileName.isEmpty()) {
        SetError(error, QStringLiteral("No log file name"));
        return false;
    }
    const QString folder = QFileInfo(Log.FileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        SetError(error, QStringLiteral("Error creating the log folder ") + folder);
        return false;
    }
    try {
        CreateFileIfMissing(Log.FileName);
    } catch (const InOutError& e) {
        SetError(error, QString::fromStdString(e.what()));
        return false;
    }
    if (Log.TextFile.isOpen())
        Log.TextFile.close();
    Log.TextFile.setFileName(Log.FileName);
    // Append keeps the lines written earlier the same day.
    if (!Log.TextFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
        SetError(error,
                 QStringLiteral("Error opening ") + Log.FileName + QStringLiteral(": ") + Log.TextFile.errorString());
        return false;
    }
    Log.Closed = false;
    Log.OpenFailed = false;
    return true;
}

bool CloseLogFile(QString* error)
{
    // Clearing OpenFailed stops CheckLogFileDate from reopening a log closed on purpose; on a
    // flush failure the file stays open and Closed is unchanged.
    Log.OpenFailed = false;
    if (!Log.TextFile.isOpen()) {
        Log.Closed = true;
        return true;
    }
    if (Log.FlushEachLine && !Log.TextFile.flush()) {
        SetError(error,
                 QStringLiteral("Error writing ") + Log.FileName + QStringLiteral(": ") + Log.TextFile.errorString());
        return false;
    }
    Log.TextFile.close();
    Log.Closed = true;
    return true;
}

bool ClearLogFile(QString* error)
{
    if (Log.FileName.isEmpty())
        Log.FileName = GetLogFileName();
    if (Log.TextFile.isOpen())
        Log.TextFile.close();
    Log.Closed = true;
    Log.TextFile.setFileName(Log.FileName);
    // Truncate empties the file; on failure Closed and OpenFailed are both set, so the next line
    // retries the open in append mode.
    if (!Log.TextFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Log.OpenFailed = true;
        SetError(error,
                 QStringLiteral("Error opening ") + Log.FileName + QStringLiteral(": ") + Log.TextFile.errorString());
        return false;
    }
    Log.Closed = false;
    Log.OpenFailed = false;
    return true;
}

void ViewLogFile(QWidget* parent)
{
    if (Log.FlushEachLine && Log.TextFile.isOpen())
        Log.TextFile.flush();
    const QString file = Log.FileName;
    // The callback holds the parent through QPointer, which reads as null once that widget is
    // destroyed.
    OpenWithDesktop(file, [file, parent = QPointer<QWidget>(parent)](const QString& reason) {
        ShowError(QStringLiteral("Error launching the external application") + QStringLiteral("\n\n")
                      + QStringLiteral("The log %1 cannot be shown: %2.").arg(file, reason),
                  parent);
    });
}

bool StartLog(QString* error)
{
    // Closes any current file, then sets the folder and today's name before opening, so the first
    // line goes to the new file.
    CloseLogFile();
    Log.Closed = true;
    Log.FlushEachLine = true;
    LogFolder = DefaultLogFolder();
    Log.FileName = GetLogFileName();
    return OpenLogFile(error);
}
