// A whole broadcast day (or several) on the test-driven sound device: the three channels, the scheduler and an
// operator acting at random moments of a seed's own, checked all day long (see tests/support/day/BroadcastDay.h).
// Prints the wall time per simulated day, the peak memory, the largest transition error in frames, and each
// failure with the seed and the simulated time that reproduce it. Exits 1 when a day had failures.
//
// Run by hand: build/bench/broadcast_day_bench [--seed N] [--days D] [--hours H] [--trace 1]
//   --hours runs a shorter day and --trace prints every operator action and log line, to follow a fault to its
//   cause.

#include "tests/support/day/BroadcastDay.h"

#include <QApplication>
#include <QTimeZone>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quint32 seed = 1;
    int days = 1;
    double hours = 24;
    bool trace = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0)
            seed = quint32(std::strtoul(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--days") == 0)
            days = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--hours") == 0)
            hours = std::max(0.1, std::atof(argv[i + 1]));
        else if (std::strcmp(argv[i], "--trace") == 0)
            trace = std::atoi(argv[i + 1]) != 0;
    }
    bool clean = true;
    for (int d = 0; d < days; ++d) {
        day::DaySettings settings;
        settings.seed = seed + quint32(d);
        settings.lengthMs = qint64(hours * 3600.0 * 1000.0);
        // The lowest heap of the hour after the first (a sixth of a shorter run) against that of the last one.
        settings.memoryReferenceMs = std::min<qint64>(3600 * 1000, settings.lengthMs / 6);
        settings.start = QDateTime(QDate(2026, 3, 10).addDays(d), QTime(0, 0), QTimeZone("Europe/Madrid"));
        if (trace)
            settings.trace = [](const QString& line) { std::printf("%s\n", qPrintable(line)); };
        const day::DayReport report = day::BroadcastDay(settings).Run();
        for (const QString& line : report.FigureLines())
            std::printf("%s\n", qPrintable(line));
        for (const QString& line : report.FailureLines())
            std::printf("FAILURE %s\n", qPrintable(line));
        std::printf("%s\n", report.Clean() ? "clean" : "FAILED");
        std::fflush(stdout);
        clean = clean && report.Clean();
    }
    return clean ? 0 : 1;
}
