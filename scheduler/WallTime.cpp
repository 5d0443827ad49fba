#include "scheduler/WallTime.h"

#include <QLocale>
#include <QTimeZone>

namespace {

const QString FileFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int DateLength = 10;

} // namespace

QDateTime WallTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

QDateTime WallTimeOf(const QDateTime& clockTime)
{
    return WallTime(clockTime.date(), clockTime.time());
}

QDateTime WallMinute(const QDateTime& wallTime)
{
    const QTime t = wallTime.time();
    return WallTime(wallTime.date(), QTime(t.hour(), t.minute()));
}

QString WallTimeText(const QDateTime& wallTime)
{
    return wallTime.isValid() ? wallTime.toString(FileFormat) : QString();
}

QDateTime WallTimeFromText(const QString& text)
{
    // Date and time are read apart: read as one local date-time, a time the
    // machine's clock skips (the spring change) would come back invalid.
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed.left(DateLength), DateFormat);
    if (!date.isValid())
        return {};
    if (trimmed.size() == DateLength)
        return WallTime(date, QTime(0, 0));
    if (trimmed.at(DateLength) != QLatin1Char('T') && trimmed.at(DateLength) != QLatin1Char(' '))
        return {};
    const QTime time = QTime::fromString(trimmed.mid(DateLength + 1), Qt::ISODate);
    if (!time.isValid())
        return {};
    return WallTime(date, time);
}

QString WallDateText(const QDate& date)
{
    return WallTimeText(WallTime(date, QTime(0, 0)));
}

QString ClockText(const QTime& time)
{
    return time.toString(QStringLiteral("hh:mm"));
}

QString LocaleDateTimeText(const QDateTime& wallTime, const QLocale& locale)
{
    // Date and time apart: a wall-clock time carries no zone worth showing.
    return locale.toString(wallTime.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(wallTime.time(), QLocale::ShortFormat);
}
