// Searches a generated tree of 100,000 file names for a word with the file
// search window (offscreen), on a warm cache, and prints the time to the full
// result list and the longest stall of the event loop meanwhile. Goals: the
// list in under 1 s, no stall over 50 ms. A second run lists every name, the
// heaviest the list can get.
//
// Run by hand: build/bench/search_files_bench [file count]

#include "library/FileSearch.h"
#include "library/uFSearchFiles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int FilesPerFolder = 100;
constexpr int FoldersPerArtist = 10;

// Artists, albums and tracks; every tenth track carries the word searched for.
bool MakeTree(const QString& root, int fileCount)
{
    int made = 0;
    for (int artist = 0; made < fileCount; ++artist) {
        for (int album = 0; album < FoldersPerArtist && made < fileCount; ++album) {
            const QString folder =
                QStringLiteral("%1/artist%2/album%3").arg(root).arg(artist, 4, 10, QLatin1Char('0')).arg(album);
            if (!QDir().mkpath(folder))
                return false;
            for (int track = 0; track < FilesPerFolder && made < fileCount; ++track, ++made) {
                const QString name =
                    track % 10 == 0 ? QStringLiteral("%1/%2 station jingle.mp3") : QStringLiteral("%1/%2 song.mp3");
                QFile file(name.arg(folder).arg(track, 3, 10, QLatin1Char('0')));
                if (!file.open(QIODevice::WriteOnly))
                    return false;
            }
        }
    }
    return true;
}

struct Figures {
    qint64 elapsedMs = 0;
    qint64 longestStallMs = 0;
    int found = 0;
};

// The event loop's stall: the longest gap between the ticks of a 1 ms timer.
Figures Search(TFSearchFiles& window, const QString& root, const QString& mask)
{
    window.findChild<QLineEdit*>(QStringLiteral("EInitialPath"))->setText(root);
    window.findChild<QLineEdit*>(QStringLiteral("EFileMask"))->setText(mask);
    QElapsedTimer clock;
    qint64 lastTick = 0;
    Figures figures;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        figures.longestStallMs = std::max(figures.longestStallMs, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticks.start();
    window.findChild<QPushButton*>(QStringLiteral("BSearch"))->click();
    while (window.Search().Busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    figures.elapsedMs = clock.elapsed();
    ticks.stop();
    figures.found = window.Search().FoundCount();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int fileCount = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir root;
    std::printf("Making %d files...\n", fileCount);
    if (!root.isValid() || !MakeTree(root.path(), fileCount)) {
        std::fprintf(stderr, "cannot make the tree\n");
        return 1;
    }
    // A warm cache: the tree walked once before the figures.
    int entries = 0;
    for (QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++entries;

    TFSearchFiles window;
    window.show();
    Search(window, root.path(), QStringLiteral("*.none")); // and once through the search's own listing
    std::printf("%-28s %10s %12s %16s\n", "search", "found", "time (ms)", "longest stall");
    const struct {
        const char* label;
        const char* mask;
    } runs[] = {{"a word (*jingle*)", "*jingle*"}, {"every name (*)", "*"}};
    for (const auto& run : runs) {
        const Figures f = Search(window, root.path(), QString::fromLatin1(run.mask));
        std::printf("%-28s %10d %12lld %13lld ms\n", run.label, f.found, static_cast<long long>(f.elapsedMs),
                    static_cast<long long>(f.longestStallMs));
    }
    std::printf("(%d entries in the tree; goals: under 1000 ms, no stall over 50 ms)\n", entries);
    return 0;
}
