// The colours of a program's box in the calendar: its caption reads on the
// box in every look, in the operator's schedule font colour wherever that one
// reads. Measured on the drawn box, as the desktop check measures windows.

#include "scheduler/CalendarPalette.h"

#include "core/ColorValues.h"
#include "core/uStyleFonts.h"
#include "scheduler/Appointment.h"
#include "tests/support/TextContrast.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace {

// The box as the day view draws it, with the part of it in view, and the
// caption as read off the pixels of an area.
TextReading DrawnCaption(const QPalette& look, bool selected, const QRect& box = QRect(0, 0, 200, 40),
                         const QRect& shown = QRect(0, 0, 200, 40), const QRect& read = QRect(2, 2, 196, 36))
{
    QImage image(200, box.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(look.color(QPalette::Base));
    QPainter painter(&image);
    const QDateTime start(QDate(2026, 12, 14), QTime(10, 15));
    PaintProgramBox(painter, box, NewAppointment(start, start.addSecs(900), QStringLiteral("Morning news")),
                    CalendarColoursOf(look), selected, false, shown);
    painter.end();
    return ReadText(image, read).value();
}

QPalette Look(const QColor& base, const QColor& text, const QColor& highlight)
{
    QPalette look;
    look.setColor(QPalette::Base, base);
    look.setColor(QPalette::Text, text);
    look.setColor(QPalette::Highlight, highlight);
    look.setColor(QPalette::HighlightedText, Qt::white);
    return look;
}

TEST(CalendarPalette, AProgramsCaptionReadsOnItsBoxInEveryLookInTheOperatorsColourWhereThatReads)
{
    CreateStyleFonts();
    const struct {
        const char* look;
        QPalette palette;
        QColor operatorColour;
        bool kept;
    } cases[] = {
        {"own look", Look(Qt::white, Qt::black, QColor(0x1d, 0x5f, 0x95)), Qt::black, true},
        {"dark skin", Look(QColor(0x16, 0x17, 0x1a), QColor(0xe4, 0xe4, 0xe4), QColor(0x24, 0x5a, 0x96)), Qt::black,
         true},
        {"dark skin, dark red captions", Look(QColor(0x16, 0x17, 0x1a), QColor(0xe4, 0xe4, 0xe4), Qt::darkBlue),
         QColor(0x80, 0x00, 0x00), true},
        {"own look, white captions", Look(Qt::white, Qt::black, QColor(0x1d, 0x5f, 0x95)), Qt::white, false},
        {"light skin, light blue captions", Look(Qt::white, QColor(0x1d, 0x1f, 0x23), QColor(0x2a, 0x62, 0xa8)),
         QColor(0xa0, 0xc0, 0xff), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        StyleFonts[SlotProgramation]->color = QColorToColor(c.operatorColour);
        const TextReading caption = DrawnCaption(c.palette, false);
        EXPECT_GE(caption.ratio, ReadableContrast) << Describe(caption).toStdString();
        if (c.kept) {
            EXPECT_EQ(caption.text, c.operatorColour) << Describe(caption).toStdString();
        }
        const TextReading chosen = DrawnCaption(c.palette, true);
        EXPECT_GE(chosen.ratio, ReadableContrast) << "selected: " << Describe(chosen).toStdString();
    }
    FreeStyleFonts();
}

// A long program whose start the day view has scrolled away: its caption
// stands at the top of what is in view, not out of sight with its start.
TEST(CalendarPalette, AProgramScrolledPartlyAwayShowsItsCaptionInThePartInView)
{
    CreateStyleFonts();
    const QPalette look = Look(Qt::white, Qt::black, QColor(0x1d, 0x5f, 0x95));
    const QRect box(0, 0, 200, 120);
    const QRect inView(0, 70, 200, 50);
    const TextReading caption = DrawnCaption(look, false, box, QRect(0, 70, 200, 400), inView.adjusted(2, 2, -2, -2));
    EXPECT_GE(caption.ratio, ReadableContrast) << Describe(caption).toStdString();
    FreeStyleFonts();
}

} // namespace
