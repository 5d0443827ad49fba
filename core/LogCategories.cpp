/*
 * Defines four log categories, each showing only warnings and worse unless a logging rule enables
 * more.
 */
#include "core/LogCategories.h"

Q_LOGGING_CATEGORY(LogAudio, "zelmar.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(LogSettings, "zelmar.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(LogSchedule, "zelmar.schedule", QtWarningMsg)
Q_LOGGING_CATEGORY(LogLibrary, "zelmar.library", QtWarningMsg)
