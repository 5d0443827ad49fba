/*
 * Stateless helpers for the folder tabs. Entries are parsed and built as a path with an optional
 * leading "*". They are also captioned and checked for storage, tab names are cleaned, the
 * caller's jingle counter is stepped and auto-programming counts are rounded.
 */
#include "library/FolderRules.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const QChar SubfoldersMark = QLatin1Char('*');
// Compared case-sensitively, so "jingles" is not protected.
const QStringList ProtectedNames = {QStringLiteral("JINGLES"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("3"),       QStringLiteral("4"), QStringLiteral("5"),
                                    QStringLiteral("6")};
constexpr int WholeWeight = 100;

} // namespace

DirectoryEntry ParseDirectoryEntry(const QString& entry)
{
    if (entry.startsWith(SubfoldersMark))
        return {entry.mid(1), true};
    return {entry, false};
}

QString MakeDirectoryEntry(const QString& path, bool withSubfolders)
{
    return withSubfolders ? SubfoldersMark + path : path;
}

QString AbsoluteDirectoryEntry(const QString& entry, const QString& programFolder)
{
    const DirectoryEntry parsed = ParseDirectoryEntry(entry);
    if (parsed.Path.isEmpty() || QDir::isAbsolutePath(parsed.Path))
        return entry;
    return MakeDirectoryEntry(programFolder + parsed.Path, parsed.WithSubfolders);
}

QString DirectoryEntryCaption(const QString& entry)
{
    QString path = ParseDirectoryEntry(entry).Path;
    // Trailing slashes go but a single "/" stays: "/a/b//" gives the caption "b", and "/" has no
    // file name so "/" itself is the caption.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

bool DirectoryEntryStorable(const QString& entry)
{
    return !entry.isEmpty() && entry == entry.trimmed() && !entry.contains(QLatin1Char('='))
           && !entry.contains(QLatin1Char('\n')) && !entry.contains(QLatin1Char('\r'));
}

QString CleanFolderName(const QString& name)
{
    QString clean = name;
    // Line breaks become spaces before trimming: "A\nB " gives "A B".
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean.trimmed();
}

bool IsProtectedFolderName(const QString& caption)
{
    return ProtectedNames.contains(caption, Qt::CaseSensitive);
}

int PickJinglePosition(int& counter, int count, bool random, QRandomGenerator& generator)
{
    if (count <= 0)
        return -1;
    // Example with count 3: a counter of 5 is clamped to 2 and returned as 1; a counter of 0 steps
    // to -1 and wraps to 2. The counter steps even when the pick is random.
    if (counter > count - 1)
        counter = count - 1;
    --counter;
    if (counter < 0)
        counter = count - 1;
    return random ? int(generator.bounded(quint32(count))) : counter;
}

int AutoProgramPickCount(int weight, int fileCount)
{
    if (fileCount <= 0 || weight <= 0)
        return 0;
    if (weight >= WholeWeight)
        return fileCount;
    // weight / 100 x count in whole numbers, so halves are exact.
    const qint64 scaled = qint64(weight) * fileCount;
    const qint64 whole = scaled / WholeWeight;
    const qint64 rest = scaled % WholeWeight;
    if (rest * 2 > WholeWeight || (rest * 2 == WholeWeight && whole % 2 == 1))
        return int(whole + 1);
    return int(whole);
}
