/*
 * Pure functions behind the time edit: they build the fixed "hhh:mm" text from hours and minutes
 * and read it back by character position. They also wrap spun values, filter typed characters, map
 * arrow keys, and size the control and its two spin buttons from measures the caller passes in.
 */
#include "players/TimeEditRules.h"

#include <Qt>
#include <algorithm>

namespace {

constexpr int HourDigits = 3;
constexpr int HourFieldStart = 0;
constexpr int MinuteFieldStart = 4;
constexpr int MinuteDigits = 2;
constexpr char16_t Enter = 13;
constexpr char16_t Backspace = 8;
constexpr char16_t FirstPrintable = 32;

// Takes length characters from start and drops one colon, so a shifted colon still leaves digits
// to read; e.g. "5:30" read as hours gives "5:3", then "53", so 53.
int ReadField(const QString& text, int start, int length)
{
    QString field = text.mid(start, length);
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        field.remove(colon, 1);
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

int WrapTimeEditValue(int value, int min, int max)
{
    if (max == min)
        return value;
    if (value < min)
        return value + max + 1;
    if (value > max)
        return value - max - 1;
    return value;
}

QString TimeEditText(int hours, int minutes)
{
    QString h = QString::number(hours);
    if (h.size() < HourDigits)
        h.prepend(QString(HourDigits - h.size(), QLatin1Char('0')));
    QString m = QString::number(minutes);
    if (minutes <= 9)
        m.prepend(QLatin1Char('0'));
    return h + QLatin1Char(':') + m;
}

int TimeEditHours(const QString& text)
{
    return ReadField(text, HourFieldStart, HourDigits);
}

int TimeEditMinutes(const QString& text)
{
    return ReadField(text, MinuteFieldStart, MinuteDigits);
}

bool TimeEditAcceptsChar(QChar c, bool editorEnabled, QChar decimalSeparator)
{
    const char16_t code = c.unicode();
    // Enter (13) is never let through, even with the editor on; other control characters such as
    // Tab pass in both states.
    const bool allowed = c == QLatin1Char('+') || c == QLatin1Char('-')
                         || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == decimalSeparator
                         || (code < FirstPrintable && code != Enter);
    if (!allowed)
        return false;
    if (!editorEnabled && (code >= FirstPrintable || code == Backspace))
        return false;
    return true;
}

TimeEditKey TimeEditKeyAction(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Up:
        return TimeEditKey::HourUp;
    case Qt::Key_Down:
        return TimeEditKey::HourDown;
    default:
        return TimeEditKey::None;
    }
}

int TimeEditMinHeight(int borderHeight, int systemTextHeight, int fontTextHeight)
{
    const int smaller = std::min(systemTextHeight, fontTextHeight);
    // The quarter is integer division: border 2, system text 16 and font text 13 give 8 + 3 + 13 +
    // 2 = 26.
    return 4 * borderHeight + smaller / 4 + fontTextHeight + 2;
}

TimeEditButtons TimeEditButtonGeometry(const QSize& control, bool flatLook)
{
    const int w = control.width();
    const int h = control.height();
    const int top = flatLook ? 0 : 1;
    // For a 100 by 21 control, the old look gives buttons 18 high at top 1, with the minute button
    // at x 85 and the hour button at x 70. The flat look gives buttons 16 high at top 0, at x 80
    // and x 65.
    const int height = flatLook ? h - 5 : h - 3;
    const int minuteLeft = flatLook ? w - 5 - TimeEditButtonWidth : w - TimeEditButtonWidth;
    TimeEditButtons b;
    b.minute = QRect(minuteLeft, top, TimeEditButtonWidth, height);
    b.hour = QRect(minuteLeft - TimeEditButtonWidth, top, TimeEditButtonWidth, height);
    return b;
}

QRect TimeEditTextRect(const QSize& client)
{
    return QRect(QPoint(0, 0), QPoint(client.width() - 2 * TimeEditButtonWidth - 2, client.height() + 1));
}
