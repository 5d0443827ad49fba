// An hour of a broadcast day, with every part of the program that runs a day:
// the three channels, the folders' jingles, the combinations, the scheduler,
// the clock's hour signals and an operator at the desk, on the
// test-driven sound device. The full day runs as a benchmark
// (bench/broadcast_day_bench); this hour keeps the whole in the test run.

#include "tests/support/day/BroadcastDay.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(BroadcastDayTest, AnHourWithTheOperatorAtTheDeskHasNoDeadAirAndLosesNothing)
{
    day::DaySettings settings;
    settings.seed = 20260310;
    settings.lengthMs = 3600 * 1000;
    settings.memoryReferenceMs = 600 * 1000;
    // The hour crosses a full hour, where programs and hour signals gather.
    settings.start = QDateTime(QDate(2026, 3, 10), QTime(7, 58), QTimeZone("Europe/Madrid"));
    const day::DayReport report = day::BroadcastDay(settings).Run();

    for (const QString& failure : report.FailureLines())
        ADD_FAILURE() << failure.toStdString();
    for (const QString& figure : report.FigureLines())
        std::cout << figure.toStdString() << '\n';
    // The hour did what a station's hour does, so the checks above had something to check.
    const day::DayFigures& f = report.figures;
    EXPECT_GE(f.filesStarted, 100);
    EXPECT_GE(f.crossfades, 10);
    EXPECT_GE(f.ends, 10);
    EXPECT_GE(f.operatorActions, 100);
    EXPECT_GE(f.programsDue, 5);
    EXPECT_EQ(f.programsSent, f.programsDue);
    EXPECT_GE(f.lineInEvents, 1);
    EXPECT_GE(f.streamEntries, 1);
    EXPECT_GE(f.hoursDue, 1);
}
