#pragma once

#include <QLoggingCategory>

// Developer diagnostics (stderr, or wherever Qt's message handler sends them),
// apart from the operator's activity log and message boxes. Enable the debug
// lines with QT_LOGGING_RULES="zelmar.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(LogAudio)    // zelmar.audio: the sound engine and its decoders
Q_DECLARE_LOGGING_CATEGORY(LogSettings) // zelmar.settings: settings and other files the program keeps
Q_DECLARE_LOGGING_CATEGORY(
    LogLibrary) // zelmar.library: the media library (folder scans, the file search) and the emergency key
Q_DECLARE_LOGGING_CATEGORY(LogClock)    // zelmar.clock: hour signals, spoken hours and the time sync
Q_DECLARE_LOGGING_CATEGORY(LogWeather)  // zelmar.weather: the weather requests and answers
Q_DECLARE_LOGGING_CATEGORY(LogSchedule) // zelmar.schedule: the schedule file and the sending of programs
