/*
 * Formats an event's values and writes its log line at the event's own level.
 */
#include "core/LogEvents.h"

QString TLogEvent::ValuesText() const
{
    // Values join with single spaces, so a default event gives "0 -1 -1 -1".
    return QStringLiteral("%1 %2 %3 %4").arg(V1).arg(V2).arg(V3).arg(V4);
}

void WriteLogLine(const TLogEvent& event, const QString& text)
{
    WriteLogLine(event.Level, event.V1, event.V2, event.V3, event.V4, text);
}
