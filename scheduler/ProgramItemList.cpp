/*
 * Keeps a program's item strings and their running length in step. Every adding method goes
 * through Append, which pushes one item and adds its seconds. DeleteRows takes off what each
 * removed item measures now. Load sets both sides from outside without checking them against each
 * other.
 */
#include "scheduler/ProgramItemList.h"

#include "core/media/OFileData.h"
#include "core/media/PlaylistItems.h"

#include <algorithm>

namespace {

// Parses trimmed decimal seconds; anything that is not a whole number, such as "12.5" or an empty
// string, counts 0 rather than failing the caller.
qint64 SecondsOf(const QString& decimal)
{
    bool ok = false;
    const qint64 seconds = decimal.trimmed().toLongLong(&ok);
    return ok ? seconds : 0;
}

} // namespace

void ProgramItemList::Load(const QStringList& items, qint64 total)
{
    items_ = items;
    total_ = total;
}

void ProgramItemList::Append(const QString& item, qint64 seconds)
{
    items_ << item;
    total_ += seconds;
}

void ProgramItemList::AddFiles(const QStringList& chosen)
{
    // Walks backwards so the last chosen file is appended first; each file goes in with whatever
    // length GetFileDuration reports for it.
    for (qsizetype i = chosen.size() - 1; i >= 0; --i)
        Append(chosen[i], GetFileDuration(chosen[i]));
}

void ProgramItemList::AddLineIn(const QString& item)
{
    Append(item, GetPlaylistLineDuration(item));
}

void ProgramItemList::AddLabel(const QString& text)
{
    if (!text.isEmpty())
        Append(MakeLabelLine(text), 0);
}

void ProgramItemList::AddURL(const QString& url, qint64 seconds)
{
    Append(MakeMusicUrlLine(url, seconds), seconds);
}

void ProgramItemList::ExpandCombination(const QStringList& files, const QStringList& durations)
{
    // A file beyond the end of durations counts 0 seconds, so three files with two durations still
    // all go in.
    for (qsizetype i = 0; i < files.size(); ++i)
        Append(files[i], i < durations.size() ? SecondsOf(durations[i]) : 0);
}

void ProgramItemList::AddCombination(const QString& name, const QStringList& durations)
{
    qint64 sum = 0;
    for (const QString& d : durations)
        sum += SecondsOf(d);
    Append(MakeCombLine(name, sum), sum);
}

void ProgramItemList::DeleteRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Sorting and dropping repeats first means a row given twice is subtracted only once; rows
    // outside the list are dropped before any item is looked up.
    rows.removeIf([this](int row) { return row < 0 || row >= items_.size(); });
    if (rows.isEmpty())
        return;
    for (int row : rows)
        total_ -= GetPlaylistLineDuration(items_[row]);
    // Removing from the highest row down keeps the lower indexes valid: rows 1 and 3 of five items
    // go as 3, then 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        items_.removeAt(*it);
    if (items_.isEmpty())
        total_ = 0;
}

void ProgramItemList::Clear()
{
    items_.clear();
    total_ = 0;
}
