/*
 * Holds the drawing that the day and month grids share. It builds a colour set from a palette and
 * two fixed program colours, turns a program into one line of text, and paints a program box,
 * choosing between one line and wrapped text. It also picks, for a row of dates, the longest title
 * form that fits a column, and the weekday names for a month's columns. The functions keep no
 * state, so each call depends only on its arguments.
 */
#include "scheduler/CalendarPalette.h"

#include "core/ColorValues.h"
#include "core/uStyleFonts.h"
#include "core/widgets/ReadableColours.h"
#include "scheduler/Appointment.h"
#include "scheduler/CalendarGeometry.h"
#include "scheduler/WallTime.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPalette>

namespace {

// Room kept on each side of a title, counted twice in the fit test.
constexpr int TextMargin = 3;
// Program boxes use these fixed colours whatever the palette, so they look alike in every style.
const QColor ProgramFill(0xc8, 0xdc, 0xf0);
const QColor ProgramEdge(0x40, 0x70, 0xa0);

} // namespace

CalendarColours CalendarColoursOf(const QPalette& palette)
{
    CalendarColours c;
    c.background = palette.color(QPalette::Base);
    c.timeBar = palette.color(QPalette::Window);
    c.text = palette.color(QPalette::Text);
    c.rowLine = palette.color(QPalette::Midlight);
    c.hourLine = palette.color(QPalette::Mid);
    c.program = ProgramFill;
    c.programText = ReadableOn(ColorToQColor(StyleFont(SlotProgramation).color), ProgramFill);
    c.programBorder = ProgramEdge;
    c.selected = palette.color(QPalette::Highlight);
    c.selectedText = palette.color(QPalette::HighlightedText);
    c.slot = TintUnder(c.text, palette.color(QPalette::Highlight), c.background);
    return c;
}

QString ProgramLine(const Appointment& appointment)
{
    return ClockText(appointment.Start.time()) + QLatin1Char(' ') + appointment.Subject;
}

void PaintProgramBox(QPainter& painter, const QRect& box, const Appointment& appointment,
                     const CalendarColours& colours, bool selected, bool cut, const QRect& shown)
{
    // Saved and restored around the brush, pen and clip changes, so the caller's painter comes
    // back unchanged.
    painter.save();
    QColor fill = selected ? colours.selected : colours.program;
    if (cut)
        fill.setAlpha(90);
    painter.setBrush(fill);
    painter.setPen(QPen(colours.programBorder, 1, cut ? Qt::DashLine : Qt::SolidLine));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(selected ? colours.selectedText : colours.programText);
    // No text can spill out of the box.
    painter.setClipRect(box);
    const QFontMetrics metrics = painter.fontMetrics();
    const QString line = ProgramLine(appointment);
    // The helper picks the one-line text and its margin from widths measured with the painter's
    // font.
    const ProgramBoxLine oneLine =
        OneLineOfProgramBox(line, appointment.Subject, box.width(),
                            [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    // A box of several lines, wide enough to keep its margin, shows the whole
    // line wrapped; any other shows what its one line holds.
    const QRect inView = box.intersected(shown);
    // The part of the box in view, or the whole box when none of it is in view, less the margin on
    // both sides.
    const QRect textBox = (inView.isEmpty() ? box : inView).adjusted(oneLine.margin, 0, -oneLine.margin, 0);
    // Wraps only when the one line dropped something, the full margin fits and there are two lines
    // of height: with lineSpacing 15 the box needs 30 pixels.
    if (oneLine.text != line && oneLine.margin == TextMargin && textBox.height() >= 2 * metrics.lineSpacing())
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
    else
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, oneLine.text);
    painter.restore();
}

QStringList CalendarDayTitles(const QList<QDate>& dates, int width, const QFontMetrics& metrics, const QLocale& locale)
{
    const QString dayAlone = QStringLiteral("dd");
    // Forms are tried longest first, and the first one every date fits in is returned.
    for (const QString& format : {QStringLiteral("dddd dd/MM/yyyy"), QStringLiteral("ddd dd/MM"), dayAlone}) {
        QStringList titles;
        for (const QDate& date : dates) {
            const QString title = locale.toString(date, format);
            // The day alone is accepted at any width, as the last resort; with width 80, a
            // 60-pixel short title needs 66 and fits.
            if (format != dayAlone && metrics.horizontalAdvance(title) + 2 * TextMargin > width)
                break;
            titles << title;
        }
        if (titles.size() == dates.size())
            return titles;
    }
    return {};
}

QStringList WeekdayHeadings(const QLocale& locale)
{
    QStringList headings;
    // Qt::Monday is 1 and Qt::Sunday 7.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const QString narrow = locale.standaloneDayName(day, QLocale::NarrowFormat);
        // The short name stands in where the locale gives no narrow one.
        headings << (narrow.isEmpty() ? locale.standaloneDayName(day, QLocale::ShortFormat) : narrow);
    }
    return headings;
}
