/*
 * Builds the four warning lines; the start is written with the locale's month abbreviation and the
 * subject is wrapped in double quotes.
 */
#include "scheduler/ProgramWarning.h"

#include "scheduler/Appointment.h"

QStringList ProgramWarningTexts(const Appointment& appointment, const QLocale& locale)
{
    const QChar quote = QLatin1Char('"');
    return {QStringLiteral("PROGRAM EMITION WARNING:"),
            QStringLiteral("At ") + locale.toString(appointment.Start, QStringLiteral("hh:mm dd/MMM/yyyy")),
            QStringLiteral("the next program will be emited:"), quote + appointment.Subject + quote};
}
