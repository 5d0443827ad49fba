#pragma once

#include "core/uLog.h"

#include <QString>

// The events of the activity log. Every line carries a message level and four
// values fixed per event (the first is 0 for information, 1 for an error);
// the station's log readers know the events by these values, so they never
// change. Code writes and tests look for lines by these names, never by the
// bare numbers.
struct TLogEvent {
    int Level = LogLevelSimple; // or LogLevelComplex
    int V1 = 0;
    int V2 = -1;
    int V3 = -1;
    int V4 = -1;

    // The four values as a line carries them between the time and the text: "0 10 100 1".
    QString ValuesText() const;
    bool operator==(const TLogEvent&) const = default;
};

namespace LogEvents {

// A file item of a channel (1..3) started playing.
constexpr TLogEvent FileStarted(int channel)
{
    return {LogLevelSimple, 0, 10, 100, channel};
}
// A file item of a channel failed to open or does not exist.
constexpr TLogEvent FileFailed(int channel)
{
    return {LogLevelSimple, 1, 10, 100, channel};
}
// The station of a channel's stream entry dropped while the entry played and
// is being reopened; a reopening found no answer; the station answered again.
constexpr TLogEvent StreamLost(int channel)
{
    return {LogLevelSimple, 1, 10, 114, channel};
}
constexpr TLogEvent StreamReopenFailed(int channel)
{
    return {LogLevelComplex, 1, 10, 115, channel};
}
constexpr TLogEvent StreamBack(int channel)
{
    return {LogLevelSimple, 0, 10, 114, channel};
}
// A channel stops, pauses, resumes.
constexpr TLogEvent ChannelStopped(int channel)
{
    return {LogLevelComplex, 0, 10, 113, channel};
}
constexpr TLogEvent ChannelPaused(int channel)
{
    return {LogLevelComplex, 0, 10, 103, channel};
}
constexpr TLogEvent ChannelResumed(int channel)
{
    return {LogLevelComplex, 0, 10, 101, channel};
}
// A channel's list starts again from the top ("Repeating themes") or is
// shuffled ("Randomizing themes").
constexpr TLogEvent ListRepeatedOrShuffled(int channel)
{
    return {LogLevelSimple, 0, 199 + channel, channel, -1};
}
// A media file being added to a channel's list was unreadable (the text is
// the file's error text).
constexpr TLogEvent FileUnreadable(int channel)
{
    return {LogLevelSimple, 1, channel, -1, -1};
}
// A scan of the folder tabs left files of a folder out: their names are not
// valid UTF-8 (the text names the folder and how many).
constexpr TLogEvent FolderNamesLeftOut()
{
    return {LogLevelSimple, 1, 12, 106, -1};
}
// The clock set the PC's date and time, or failed to.
constexpr TLogEvent ClockSet(bool failed)
{
    return {LogLevelSimple, failed ? 1 : 0, 11, 104, -1};
}
// The hot key reached the folders window; it found no jingle to play.
constexpr TLogEvent HotKeyPressed()
{
    return {LogLevelComplex, 0, 12, 105, -1};
}
constexpr TLogEvent HotKeyFoundNoJingle()
{
    return {LogLevelSimple, 1, -1, -1, -1};
}
// A skin file was loaded (the text is the skin file).
constexpr TLogEvent SkinLoaded()
{
    return {LogLevelComplex, 0, 15, 111, -1};
}
// The scheduler sent a program or reset its sent mark; or (failed) it could
// not read the schedule, or a program was not sent in its minute.
constexpr TLogEvent ProgramSent(bool failed = false)
{
    return {LogLevelSimple, failed ? 1 : 0, 16, 112, -1};
}
// The schedule file could not be used as it was: it was repaired (damaged or
// cut short, the text says what was kept), or it held no schedule and was set
// aside for an empty one. The text names the file kept as it was.
constexpr TLogEvent ScheduleFileMended()
{
    return {LogLevelSimple, 1, 16, 114, -1};
}
// Another start of the program handed a file over.
constexpr TLogEvent FileHandedOver()
{
    return {LogLevelSimple, 0, -1, -1, -1};
}
// At the program's end by a signal, a file could not be saved (the text names
// the file and the reason; the old file is kept).
constexpr TLogEvent FileNotSaved()
{
    return {LogLevelSimple, 1, -1, -1, -1};
}
// A sound system of the machine did not answer the ask for its devices in time (the text names it).
constexpr TLogEvent SoundSystemUnanswered()
{
    return {LogLevelSimple, 1, -1, -1, -1};
}

// A plug-in's news or fault for the operator, such as the streaming plug-in's connection to its server sending, lost
// or refused (the text names the player and says what changed).
constexpr TLogEvent PluginReported(bool failed)
{
    return {LogLevelSimple, failed ? 1 : 0, -1, -1, -1};
}

// A player's output device named in the settings could not be opened, or is gone with no card to stand in for
// it (the text names it and the error).
constexpr TLogEvent DeviceNotOpened()
{
    return {LogLevelSimple, 1, -1, -1, -1};
}

} // namespace LogEvents

// Writes a line of the event with the text; see WriteLogLine.
void WriteLogLine(const TLogEvent& event, const QString& text);
