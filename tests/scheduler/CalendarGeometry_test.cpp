// The calendar views' arithmetic, and the names and forms of their dates in
// each language, as tables.

#include "scheduler/CalendarGeometry.h"
#include "core/uLanguage.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/CalendarPalette.h"

#include <gtest/gtest.h>

TEST(CalendarGeometry, TheDatesEachViewShows)
{
    const QDate wednesday(2026, 3, 18);
    // Week runs Monday to Sunday around the current date. Month fills 42 days, six weeks starting
    // on the Monday on or before the 1st, so it runs from 23 February to 5 April.
    struct Case {
        CalendarViewKind kind;
        QDate first, last;
        qsizetype count;
    } cases[] = {
        {CalendarViewKind::Day, wednesday, wednesday, 1},
        {CalendarViewKind::Week, QDate(2026, 3, 16), QDate(2026, 3, 22), 7},
        {CalendarViewKind::Month, QDate(2026, 2, 23), QDate(2026, 4, 5), 42}, // 1 March 2026 is a Sunday
        {CalendarViewKind::Range, QDate(2026, 3, 10), QDate(2026, 3, 20), 11},
    };
    for (const Case& c : cases) {
        // Every kind gets the same arguments: Wednesday 18 March, then 20 March, then 10 March.
        // The later bound is passed first, yet Range still runs from 10 to 20 March, 11 days
        // counted inclusively. The other kinds give the same dates whatever the bounds.
        const QList<QDate> dates = ViewDates(c.kind, wednesday, QDate(2026, 3, 20), QDate(2026, 3, 10));
        ASSERT_EQ(dates.size(), c.count) << int(c.kind);
        EXPECT_EQ(dates.first(), c.first) << int(c.kind);
        EXPECT_EQ(dates.last(), c.last) << int(c.kind);
    }
    // A whole-year range is cut to MaxRangeDays days.
    EXPECT_EQ(ViewDates(CalendarViewKind::Range, wednesday, QDate(2026, 1, 1), QDate(2026, 12, 31)).size(),
              MaxRangeDays);
    EXPECT_EQ(ViewDates(CalendarViewKind::Week, QDate(2026, 3, 22), {}, {}).first(), QDate(2026, 3, 16))
        << "a Sunday belongs to the week that began on Monday";
}

TEST(CalendarGeometry, TimesAndRowsOfTheDayGrid)
{
    // Each row is interval minutes tall and 18 pixels high, so a day has 1440 / interval rows.
    // 10:30 is minute 630, which gives row 630 / interval; at 60 minutes it falls half way into
    // row 10, hence 10 * 18 + 9. MinuteAtY(100) is row 100 / 18 = 5 times the interval: 5, 25, 150
    // or 300.
    struct Case {
        int interval, rows, yOf1030, minuteAtY100;
    } cases[] = {{1, 1440, 630 * 18, 5}, {5, 288, 126 * 18, 25}, {30, 48, 21 * 18, 150}, {60, 24, 10 * 18 + 9, 300}};
    for (const Case& c : cases) {
        // Seven columns of 100 pixels start at x = 56 and end before x = 756. That is why x = 10
        // and x = 756 give -1, and x = 306 gives column 2.
        const DayGrid grid{56, 18, c.interval, 7, 56 + 7 * 100};
        EXPECT_EQ(grid.Rows(), c.rows) << c.interval;
        EXPECT_EQ(grid.Height(), c.rows * 18) << c.interval;
        EXPECT_EQ(grid.YOfMinute(10 * 60 + 30), c.yOf1030) << c.interval;
        EXPECT_EQ(grid.MinuteAtY(100), c.minuteAtY100) << c.interval;
        // A y above the grid gives minute 0, and a y below it still gives a minute inside the day.
        EXPECT_EQ(grid.MinuteAtY(-5), 0) << c.interval;
        EXPECT_LT(grid.MinuteAtY(grid.Height() + 50), MinutesPerDay) << c.interval;
    }
    const DayGrid week{56, 18, 5, 7, 56 + 7 * 100};
    EXPECT_EQ(week.ColumnAtX(10), -1);
    EXPECT_EQ(week.ColumnAtX(56), 0);
    EXPECT_EQ(week.ColumnAtX(56 + 250), 2);
    EXPECT_EQ(week.ColumnAtX(56 + 700), -1);
}

TEST(CalendarGeometry, AProgramsBoxCoversItsRowsAndItsLane)
{
    const DayGrid grid{56, 18, 30, 2, 56 + 2 * 200};
    // Rows 20 to 22 at 18 pixels give y = 360 and height 36. A column is 200 pixels wide: lane 0
    // of 1 in column 1 starts at 56 + 200 + 1 = 257 and is 198 wide. Lane 1 of 2 in column 0
    // starts at 157 and is 98 wide, a 1-pixel inset on each side.
    EXPECT_EQ(grid.ProgramRect(1, DayPlace{20, 22, {0, 1}}), QRect(257, 360, 198, 36));
    EXPECT_EQ(grid.ProgramRect(0, DayPlace{20, 22, {1, 2}}), QRect(157, 360, 98, 36));
    EXPECT_EQ(grid.ProgramRect(0, DayPlace{20, 20, {3, 4}}), QRect(56 + 150 + 1, 360, 48, 18))
        << "never less than a row";
}

namespace {

int At(int hour, int minute, int second = 0)
{
    // Seconds since midnight: At(10, 30) is 37800.
    return (hour * 60 + minute) * 60 + second;
}

} // namespace

// Programs of one day (start and end as seconds of the day), a time bar's
// interval, and the rows and lane each program gets.
TEST(CalendarGeometry, TheRowsAndLanesOfADaysPrograms)
{
    // Four programs within 10:00 to 10:59 that never overlap in time, so any lanes they get come
    // from sharing rows.
    const QList<std::pair<int, int>> fourInOneHour = {
        {At(10, 0), At(10, 5)}, {At(10, 10), At(10, 15)}, {At(10, 20), At(10, 30)}, {At(10, 45), At(10, 50)}};
    // Each place gives a first row, an end row one past the last row, and a lane with its lane
    // count. The end is rounded up to a whole row and covers at least one row. Programs that share
    // a row get separate lanes even if their times do not overlap.
    struct Case {
        const char* name;
        int interval;
        QList<std::pair<int, int>> spans;
        QList<DayPlace> places;
    } cases[] = {
        {"under a minute, then a later program: a row, not the rest of the day",
         1,
         {{At(11, 0), At(11, 0, 36)}, {At(12, 0), At(12, 30)}},
         {{660, 661, {0, 1}}, {720, 750, {0, 1}}}},
        {"under a minute in the hour view",
         60,
         {{At(11, 0), At(11, 0, 36)}, {At(11, 30), At(12, 30)}},
         {{11, 12, {0, 2}}, {11, 13, {1, 2}}}},
        {"of no length", 5, {{At(10, 0), At(10, 0)}}, {{120, 121, {0, 1}}}},
        {"a started minute counts whole", 1, {{At(10, 0), At(10, 5, 30)}}, {{600, 606, {0, 1}}}},
        {"to the end of a row and no further",
         30,
         {{At(10, 0), At(10, 30)}, {At(10, 30), At(10, 31)}},
         {{20, 21, {0, 1}}, {21, 22, {0, 1}}}},
        {"four in one hour, hour view",
         60,
         fourInOneHour,
         {{10, 11, {0, 4}}, {10, 11, {1, 4}}, {10, 11, {2, 4}}, {10, 11, {3, 4}}}},
        {"four in one hour, half-hour view",
         30,
         fourInOneHour,
         {{20, 21, {0, 3}}, {20, 21, {1, 3}}, {20, 21, {2, 3}}, {21, 22, {0, 1}}}},
        {"four in one hour, five-minute view",
         5,
         fourInOneHour,
         {{120, 121, {0, 1}}, {122, 123, {0, 1}}, {124, 126, {0, 1}}, {129, 130, {0, 1}}}},
        {"past midnight: the rest of the day", 60, {{At(23, 30), At(0, 30)}}, {{23, 24, {0, 1}}}},
        {"ending on a later day", 1, {{At(22, 0), SecondsPerDay}}, {{1320, 1440, {0, 1}}}},
        {"a long one beside the short ones it spans",
         60,
         {{At(9, 0), At(12, 0)}, {At(10, 0), At(10, 1)}, {At(11, 0), At(11, 0, 10)}},
         {{9, 12, {0, 2}}, {10, 11, {1, 2}}, {11, 12, {1, 2}}}},
        {"none", 30, {}, {}},
    };
    for (const Case& c : cases) {
        // In the five-minute view, 10:20 to 10:30 is minutes 620 to 630, so rows 124 to 126. In
        // the half-hour view the first three programs share row 20 and take three lanes, while
        // 10:45 sits alone in row 21. An end before the start, past midnight, runs to row 24, the
        // end of the day.
        const QList<DayPlace> places = PlaceDayPrograms(c.spans, c.interval);
        ASSERT_EQ(places.size(), c.places.size()) << c.name;
        for (qsizetype i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].firstRow, c.places[i].firstRow) << c.name << " #" << i;
            EXPECT_EQ(places[i].endRow, c.places[i].endRow) << c.name << " #" << i;
            EXPECT_EQ(places[i].lane, c.places[i].lane)
                << c.name << " #" << i << " lane " << places[i].lane.lane << " of " << places[i].lane.lanes;
        }
    }
}

TEST(CalendarGeometry, OverlappingProgramsShareTheColumn)
{
    struct Case {
        const char* name;
        QList<std::pair<int, int>> spans;
        QList<Lane> lanes;
    } cases[] = {
        {"apart", {{0, 10}, {10, 20}}, {{0, 1}, {0, 1}}},
        {"two overlap", {{0, 30}, {10, 20}}, {{0, 2}, {1, 2}}},
        {"a chain shares one count", {{0, 30}, {20, 50}, {40, 60}}, {{0, 2}, {1, 2}, {0, 2}}},
        {"three at once", {{0, 30}, {0, 30}, {0, 30}, {40, 50}}, {{0, 3}, {1, 3}, {2, 3}, {0, 1}}},
        {"none", {}, {}},
    };
    // A program takes the lowest lane free among those it overlaps, and spans that only touch at
    // an end do not overlap. In the chain, the third span overlaps the second but not the first,
    // so it takes lane 0 again. All three share the chain's count, 2, the most that run at once.
    for (const Case& c : cases)
        EXPECT_EQ(AssignLanes(c.spans), c.lanes) << c.name;
}

TEST(CalendarGeometry, WhereADraggedProgramLands)
{
    struct Case {
        int pointer, grab, interval, start;
    } cases[] = {
        {630, 0, 5, 630},    {632, 0, 5, 630},   {633, 0, 5, 635},   {650, 20, 5, 630}, {10, 30, 5, 0},
        {1439, 0, 60, 1380}, {1439, 0, 1, 1439}, {645, 10, 30, 630}, {646, 0, 30, 660},
    };
    // The start is the pointer minus the grab offset, rounded to the nearest multiple of the
    // interval, never below 0 and never past the last row start. For example, 650 - 20 = 630; 633
    // rounds up to 635; 646 is 16 past 630, so it goes to 660. With 60-minute rows, 1439 stays at
    // 1380 instead of rounding to 1440.
    for (const Case& c : cases)
        EXPECT_EQ(DroppedStartMinute(c.pointer, c.grab, c.interval), c.start)
            << c.pointer << " " << c.grab << " " << c.interval;
}

TEST(CalendarGeometry, MonthCells)
{
    const MonthGrid grid{700, 600};
    // 700 by 600 splits into seven columns and six rows of 100-pixel cells, numbered row by row.
    // So (150, 120) is row 1, column 1, cell 8, and x = 700 lies outside the grid.
    EXPECT_EQ(grid.Cell(0), QRect(0, 0, 100, 100));
    EXPECT_EQ(grid.Cell(41), QRect(600, 500, 100, 100));
    EXPECT_EQ(grid.CellAt({650, 550}), 41);
    EXPECT_EQ(grid.CellAt({150, 120}), 8);
    EXPECT_EQ(grid.CellAt({700, 10}), -1);
}

TEST(CalendarGeometry, HowManyMonthsTheColumnShows)
{
    struct Case {
        int height, count;
    } cases[] = {{50, 1}, {149, 1}, {299, 1}, {300, 2}, {451, 3}, {602, 4}, {2000, 4}};
    // n months need n * 149 pixels plus 2 between each pair: 300 fits 2, 451 fits 3, 602 fits 4.
    // At least one month is shown and never more than four.
    for (const Case& c : cases)
        EXPECT_EQ(MonthsThatFit(c.height, 149, 2, 4), c.count) << c.height;
}

// The part of a program that lies on a day, as seconds of that day.
TEST(CalendarGeometry, ThePartOfAProgramOnEachDayItCovers)
{
    const QDate day(2026, 12, 13);
    auto wall = [](int dayOfMonth, int hour, int minute) {
        return QDateTime(QDate(2026, 12, dayOfMonth), QTime(hour, minute), Qt::UTC);
    };
    using Part = std::optional<std::pair<int, int>>;
    struct Case {
        const char* name;
        QDateTime start, end;
        Part part;
    } cases[] = {
        {"within the day", wall(13, 10, 0), wall(13, 10, 30), std::pair{At(10, 0), At(10, 30)}},
        {"crossing into the day from the night before", wall(12, 23, 50), wall(13, 0, 20), std::pair{0, At(0, 20)}},
        {"crossing out of the day into the next", wall(13, 23, 50), wall(14, 0, 20),
         std::pair{At(23, 50), SecondsPerDay}},
        {"over the whole day", wall(12, 22, 0), wall(14, 2, 0), std::pair{0, SecondsPerDay}},
        {"ending at the day's midnight", wall(12, 23, 0), wall(13, 0, 0), std::nullopt},
        {"starting at the next midnight", wall(14, 0, 0), wall(14, 1, 0), std::nullopt},
        {"of no length at the day's midnight", wall(13, 0, 0), wall(13, 0, 0), std::pair{0, 0}},
        {"of no length the day before", wall(12, 23, 59), wall(12, 23, 59), std::nullopt},
        {"ending before it starts: only its start", wall(13, 23, 0), wall(13, 22, 0), std::pair{At(23, 0), At(23, 0)}},
        {"without an end", wall(13, 8, 0), QDateTime(), std::pair{At(8, 0), At(8, 0)}},
        {"days before", wall(10, 9, 0), wall(10, 10, 0), std::nullopt},
    };
    // The program is clipped to the day, 0 to SecondsPerDay. One that only touches the day at a
    // midnight with positive length gives nothing. A zero-length one at the day's own midnight
    // gives (0, 0). An end before the start, or no end, counts as zero length at the start.
    for (const Case& c : cases)
        EXPECT_EQ(SecondsOnDay(c.start, c.end, day), c.part) << c.name;
}

// A day of the month view with its lines: what it lists and what its sign counts.
TEST(CalendarGeometry, AMonthDayListsWhatFitsAndCountsTheRest)
{
    struct Case {
        int programs, lines;
        MonthDayLines fit;
    } cases[] = {
        {0, 6, {0, 0}}, {6, 6, {6, 0}}, {7, 6, {5, 2}}, {20, 6, {5, 15}},
        {2, 1, {0, 2}}, {1, 1, {1, 0}}, {3, 0, {0, 3}}, {0, 0, {0, 0}},
    };
    // When every program fits, all are shown. Otherwise one line goes to the count sign: 7
    // programs in 6 lines show 5 and count 2, and 2 in 1 line show none and count both.
    for (const Case& c : cases) {
        EXPECT_EQ(FitMonthDay(c.programs, c.lines), c.fit) << c.programs << " programs in " << c.lines << " lines";
        EXPECT_EQ(c.fit.shown + c.fit.hidden, c.programs) << "every program is listed or counted";
    }
}

// What a box one line high shows, in a font of 6 pixels a letter (the
// ellipsis one letter too): never nothing.
TEST(CalendarGeometry, AProgramsBoxShowsItsLineItsNameOrItsFirstLetters)
{
    const auto advance = [](const QString& text) { return int(text.size()) * 6; };
    const QString line = "10:00 Weather";
    const QString subject = "Weather";
    const QString cut = QString(QChar(0x2026));
    struct Case {
        int width;
        ProgramBoxLine shown;
    } cases[] = {
        {200, {line, 3}},
        {84, {line, 3}},
        {83, {subject, 3}},
        {48, {subject, 3}},
        {47, {"Weath" + cut, 3}},
        {40, {"Weat" + cut, 3}},
        {39, {"Weath" + cut, 1}}, // a narrow box gives up its margin for a letter
        {20, {"We" + cut, 1}},
        {14, {"W" + cut, 1}},
        {13, {"W", 1}}, // a letter and the ellipsis do not fit: the letter alone
        {2, {"W", 1}},
        {0, {"W", 1}},
    };
    // Letters are 6 pixels each, with a margin of 3 on each side. The full line of 13 letters
    // needs 78 + 6 = 84, so at 83 only the name, 42 + 6 = 48, fits. At 47, 41 pixels hold six
    // glyphs: five letters and the ellipsis. From 39 down the margin drops to 1, and at 13 the
    // ellipsis no longer fits beside a letter.
    for (const Case& c : cases)
        EXPECT_EQ(OneLineOfProgramBox(line, subject, c.width, advance), c.shown) << c.width;
    // With no name, the time is cut like a name: "10" and the ellipsis fill 18 pixels.
    EXPECT_EQ(OneLineOfProgramBox("10:00 ", "", 20, advance).text, "10" + cut) << "without a name, its time";
}

// The month calendars' weekday header and the date fields in every language:
// each weekday by the language's own short name (Catalan's narrow names share
// their first letter), and the year whole.
TEST(CalendarGeometry, WeekdayNamesAndDateFieldsInEachLanguage)
{
    const std::pair<const char*, QStringList> headings[] = {
        {"bable", {"L", "M", "M", "X", "V", "S", "D"}},     {"catala", {"dl", "dt", "dc", "dj", "dv", "ds", "dg"}},
        {"english", {"M", "T", "W", "T", "F", "S", "S"}},   {"espanol", {"L", "M", "X", "J", "V", "S", "D"}},
        {"francais", {"L", "M", "M", "J", "V", "S", "D"}},  {"galego", {"L", "M", "M", "X", "V", "S", "D"}},
        {"portugues", {"S", "T", "Q", "Q", "S", "S", "D"}},
    };
    for (const auto& [language, names] : headings) {
        const QLocale locale = LanguageLocale(QString::fromLatin1(language));
        EXPECT_EQ(WeekdayHeadings(locale), names) << language;
        const QString written = locale.toString(QDate(2026, 12, 19), DateFieldFormat(locale));
        // Both the full year and the day must appear in the written date.
        EXPECT_TRUE(written.contains("2026") && written.contains("19")) << language << ": " << qPrintable(written);
        // One form for every date: 30 November and 10 January take as many figures.
        const QString november = locale.toString(QDate(2026, 11, 30), DateFieldFormat(locale));
        const QString january = locale.toString(QDate(2027, 1, 10), DateFieldFormat(locale));
        EXPECT_EQ(november.size(), january.size()) << language << ": " << qPrintable(november + " " + january);
        EXPECT_TRUE(january.contains("01")) << language << ": " << qPrintable(january);
    }
    // Spanish writes day, month and four-digit year with slashes, day and month padded to two
    // figures.
    EXPECT_EQ(LanguageLocale("espanol").toString(QDate(2027, 1, 10), DateFieldFormat(LanguageLocale("espanol"))),
              "10/01/2027");
}
