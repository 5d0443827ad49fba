// The program's month calendar: every day reads on the calendar's background,
// the other months' days and the weekend among them, in the own look, in
// each shipped skin, and after the skin is gone. Measured on the drawn calendar, as
// the desktop check (tests/shell/DesktopWindows_test) measures every window.

#include "core/widgets/ReadableCalendar.h"

#include "tests/support/TestSupport.h"
#include "tests/support/TextContrast.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWindow>

namespace {

// Every day of the calendar as drawn now; the skin's sheet (or none) applies.
std::map<QString, TextReading> DrawnDays(ReadableCalendar& calendar)
{
    calendar.show();
    EXPECT_TRUE(RunEventsUntil([&] { return calendar.windowHandle() && calendar.windowHandle()->isExposed(); }));
    std::map<QString, TextReading> days;
    for (const auto& [name, reading] : ReadTexts(&calendar))
        if (name.startsWith(QLatin1String("qt_calendar_calendarview")))
            days[name] = reading;
    return days;
}

TEST(ReadableCalendar, EveryDayReadsInTheOwnLookInEachSkinAndAfterIt)
{
    // The own look's selection, as the program sets it (Qt's own is no
    // better for white text than the days were).
    QPalette own = QApplication::palette();
    own.setColor(QPalette::Highlight, QColor(0x1d, 0x5f, 0x95));
    own.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(own);
    ReadableCalendar calendar;
    // A month with days of the months before and after, and weekends.
    calendar.setSelectedDate(QDate(2026, 12, 14));
    for (const QString& skin :
         {QString(), QStringLiteral("light.skn"), QString(), QStringLiteral("dark.skn"), QString()}) {
        SCOPED_TRACE(skin.isEmpty() ? "own look" : skin.toStdString());
        qApp->setStyleSheet(skin.isEmpty() ? QString() : ShippedSkinSheet(skin));
        const std::map<QString, TextReading> days = DrawnDays(calendar);
        // The weekday names and five weeks at least (how many rows a skin's
        // calendar shows whole is another matter).
        EXPECT_GE(days.size(), 42u);
        for (const QString& fault : UnreadableTexts(days))
            ADD_FAILURE() << fault.toStdString();
    }
}

} // namespace
