#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QLocale;
class QPainter;
class QPalette;
class QRect;
struct Appointment;

// The colours and drawing the calendar's day and month views share, so a
// program looks the same in both.
struct CalendarColours {
    QColor background;
    QColor timeBar;
    QColor rowLine;
    QColor hourLine;
    QColor text;
    QColor program;
    QColor programText;
    QColor programBorder;
    QColor selected;
    QColor selectedText;
    QColor slot;
};

// The view's colours in the look of the moment. A program's caption is in
// the operator's schedule font colour, or the nearest colour that reads on
// the program's box where that one does not; a chosen slot is tinted only
// as far as the day's text on it still reads.
CalendarColours CalendarColoursOf(const QPalette& palette);

// A program's box with its start time and subject (the subject alone in a
// box too narrow for both on its one line); a cut program is drawn faint
// until it is pasted. The text stands at the top of the part of the box in
// view (`shown`), so a program whose start is scrolled away still says what
// it is.
void PaintProgramBox(QPainter& painter, const QRect& box, const Appointment& appointment,
                     const CalendarColours& colours, bool selected, bool cut, const QRect& shown);

// "hh:mm Subject": a program as one line of text.
QString ProgramLine(const Appointment& appointment);

// The titles of days that stand side by side, each in a column at least
// width wide, in the locale's names and all in one form: the weekday and
// date in full, short, or the day alone, the longest that every one of them
// fits in. Days chosen apart would mix forms, a long weekday's name or a
// column a pixel narrower taking a shorter one.
QStringList CalendarDayTitles(const QList<QDate>& dates, int width, const QFontMetrics& metrics, const QLocale& locale);

// The weekday names over a month calendar's columns, Monday first: the
// language's own narrow names as they stand ("dl", "dt", "dc"... in Catalan,
// "L", "M", "X"... in Spanish). Never their first letters alone: in a
// language whose narrow names share a first letter that would name every day
// alike.
QStringList WeekdayHeadings(const QLocale& locale);
