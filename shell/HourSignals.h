#pragma once

#include <QDateTime>
#include <QString>

// When the clock sounds: the hour signal a few seconds before each full hour,
// half hour or quarter hour, and the spoken hour just after each full hour.
// Pure rules of the clock's one-second tick, by the tick's minute and second.

// The periods the clock offers, in minutes.
bool IsHourSignalPeriod(int beepMinutes);

// True when the hour signal starts at this minute and second: at second
// 61 - beepNumber of the minute before each period's end. A period other than
// 15, 30 or 60 never sounds, and neither does a beep count that puts the start
// outside the minute.
bool IsHourSignalDue(int minute, int second, int beepMinutes, int beepNumber);

// True at the second after each full hour, when the hour is spoken.
bool IsSpokenHourDue(int minute, int second);

// An hourly voice entry that names a sound file (it holds a path separator)
// rather than a text to speak.
bool IsVoiceSoundFile(const QString& entry);

// The clock's display: "hh:mm:ss dd-mmm-yyyy" with the short month name of the
// machine's language.
QString ClockDisplayText(const QDateTime& time);
