#pragma once

#include <QString>

namespace day {

// The activity log's events the day checks, as a line carries them.
enum class LogEvent {
    Other,
    FileStarted,
    FileFailed,
    Repeating,
    Randomizing,
    Stopped,
    ProgramSent
};

struct LogLine {
    LogEvent event = LogEvent::Other;
    int channel = 0; // 1..3 for a channel's events
    QString text;    // what follows the four values
};

// Reads a written line by its event's four values (the date and time before them are the locale's and are not read).
LogLine ReadLogLine(const QString& line);

// The path a "file started" line names and the play counter after it ("path (12)"); false when the text is not of
// that form.
bool ReadStartedText(const QString& text, QString& path, qint64& counter);
// The path a "file failed" line names and whether it said the file was missing; false when the text is neither
// "Opening theme. No such file "<path>". Go to next theme." nor "Opening theme. BAD theme? "<path>"".
bool ReadFailedText(const QString& text, QString& path, bool& missing);

} // namespace day
