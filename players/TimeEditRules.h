#pragma once

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

// The value, typing and layout rules of the time edit (TimeEdit.h), free of
// the widget so they can be checked on their own.
//
// The edit shows a duration as "hhh:mm": three hour digits, a colon and two
// minute digits. Its values are read back from the text by position, so a
// text typed in another form reads as whatever stands at those places.

// One wrap into [min, max]: below min adds max + 1, above max takes max + 1
// off; equal bounds leave the value as it is. With the defaults (0..999
// hours, 0..59 minutes) -1 hour is 999, 1000 is 0, -1 minute 59 and 60 is 0.
int WrapTimeEditValue(int value, int min, int max);

// The text of hours and minutes: hours with leading zeros to three digits
// (more digits stay as they are), a colon, minutes with a leading zero below 10.
QString TimeEditText(int hours, int minutes);

// The hours of a text: its first three characters without their first colon;
// 0 when that is no number.
int TimeEditHours(const QString& text);
// The minutes of a text: its fifth and sixth characters, read the same way.
int TimeEditMinutes(const QString& text);

// Whether a typed character reaches the text. Signs, digits, the locale's
// decimal separator and control characters other than Enter may be typed;
// with the editor off (the default) nothing printable and no Backspace: only
// the spin buttons and the arrow keys change the value then.
bool TimeEditAcceptsChar(QChar c, bool editorEnabled, QChar decimalSeparator);

// What a key does before the edit's own handling.
enum class TimeEditKey {
    None,
    HourUp,   // Up arrow
    HourDown, // Down arrow
};
TimeEditKey TimeEditKeyAction(int qtKey);

// The height below which the edit does not go: four border lines, a quarter of
// the smaller of the system font's and the edit font's text heights, the edit
// font's text height and two pixels.
int TimeEditMinHeight(int borderHeight, int systemTextHeight, int fontTextHeight);

// The two spin buttons, side by side at the right end, the hour button first.
// With the flat (new-style) look both start at the top, are the height less
// five, and the minute button ends five pixels from the right edge; otherwise
// they start one pixel down, are the height less three and sit flush right.
constexpr int TimeEditButtonWidth = 15;
constexpr int TimeEditButtonHeight = 17;
struct TimeEditButtons {
    QRect hour;
    QRect minute;
    bool operator==(const TimeEditButtons&) const = default;
};
TimeEditButtons TimeEditButtonGeometry(const QSize& control, bool flatLook);

// The part of the client area the text may use: up to the buttons, less two
// pixels, and one pixel past the bottom.
QRect TimeEditTextRect(const QSize& client);
