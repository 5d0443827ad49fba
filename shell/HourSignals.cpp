/*
 * Pure tests on the one-second tick's minute and second for the hour signal and the spoken hour,
 * the test that tells a sound file from a text to speak, and the clock's display text.
 */
#include "shell/HourSignals.h"

#include <QLocale>

bool IsHourSignalPeriod(int beepMinutes)
{
    return beepMinutes == 15 || beepMinutes == 30 || beepMinutes == 60;
}

bool IsHourSignalDue(int minute, int second, int beepMinutes, int beepNumber)
{
    // With 5 beeps the start is second 56; beepNumber 0 would need second 61, which a minute never
    // reaches.
    if (second != 61 - beepNumber || !IsHourSignalPeriod(beepMinutes))
        return false;
    // The minute before the period ends: 59 every hour, 29 and 59 every half
    // hour, 14, 29, 44 and 59 every quarter.
    return (minute + 1) % beepMinutes == 0;
}

bool IsSpokenHourDue(int minute, int second)
{
    return minute == 0 && second == 1;
}

bool IsVoiceSoundFile(const QString& entry)
{
    // Either separator counts, so Unix and Windows style paths both name a file.
    return entry.contains(QLatin1Char('/')) || entry.contains(QLatin1Char('\\'));
}

QString ClockDisplayText(const QDateTime& time)
{
    const QLocale locale;
    // Only the month name follows the machine's language; the other fields are numeric.
    return time.toString(QStringLiteral("hh:mm:ss dd-")) + locale.monthName(time.date().month(), QLocale::ShortFormat)
           + time.toString(QStringLiteral("-yyyy"));
}
