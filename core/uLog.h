#pragma once

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

class QWidget;

// The station's activity log: one plain-text file a day, LogFolder + "ddmmyy.log",
// one line per event: "<date> <time> <v1> <v2> <v3> <v4> <text>". Every window
// writes through WriteLogLine on the main thread. The program opens the log at
// start (StartLog), the settings load sets Log.Level and the program closes it
// after the event loop (CloseLogFile).

struct TLog {
    bool Closed = true;         // no daily file open: nothing is written
    bool FlushEachLine = false; // flush after every line
    QString FileName;           // the daily file in use
    QFile TextFile;             // the daily file, open for appending
    int Level = 0;              // -1 every line, 0 none, 1 simple, 2 complex
    bool OpenFailed = false;    // the last open failed: the next line tries again
    bool WriteFailed = false;   // the last line could not be written (reported once)
};

extern TLog Log;

// Log levels a message carries and the setting chooses.
constexpr int LogLevelEverything = -1;
constexpr int LogLevelNone = 0;
constexpr int LogLevelSimple = 1;
constexpr int LogLevelComplex = 2;

// Every written line is announced here, so the settings window's log memo can
// show it. The file gets the line whether or not anything listens.
class LogLineSignal : public QObject {
    Q_OBJECT
signals:
    void LineWritten(const QString& line);
};
LogLineSignal* LogLines();

// Builds the line from the program's clock (its current date and time), the
// four integers and the text (its line breaks made blanks) and hands it to
// WriteLog. Never fails. Called from another thread, the line is built and
// written by the main thread later, with the time it is built at.
void WriteLogLine(int level, int v1, int v2, int v3, int v4, const QString& text);
// Writes the line when the log level lets a message of this level through.
// Called from another thread, the line is written by the main thread later.
void WriteLog(int level, const QString& line);
// The daily file name for the current date.
QString GetLogFileName();
// Switches to the new day's file when the date has changed, and opens the file
// again when its last open failed.
void CheckLogFileDate();
// Creates the folder and Log.FileName when missing and opens the file for
// appending. False with a reason in error when it cannot.
bool OpenLogFile(QString* error = nullptr);
// Flushes when FlushEachLine is set, closes the file. False when the flush failed.
bool CloseLogFile(QString* error = nullptr);
// Empties the daily file and leaves it open, so the next line starts it anew.
bool ClearLogFile(QString* error = nullptr);
// Flushes the file and opens it in the desktop's text viewer; when that
// fails, a box over the parent says "Error launching the external
// application" and what was missing.
void ViewLogFile(QWidget* parent = nullptr);
// The start values: closed, flush each line, LogFolder from the program
// folder, today's file name, then OpenLogFile.
bool StartLog(QString* error = nullptr);

// The date and time texts of a log line.
QString LogDateText(const QDateTime& when);
QString LogTimeText(const QDateTime& when);
