#pragma once

#include <QList>
#include <QStringList>

// What a program sends, as the program editor builds it: its item strings in
// order and its length, a running total in seconds that follows every change.
// The total is kept, not summed afresh: deleting an item takes off the length
// the item has now, so a file that changed since it was added can leave the
// total apart from the sum of the rest (it goes back to 0 when the list empties).
class ProgramItemList {
public:
    const QStringList& Items() const { return items_; }
    qint64 Total() const { return total_; }
    void Load(const QStringList& items, qint64 total);

    // Files chosen together go in from the last chosen to the first; a file
    // that cannot be read counts 0 seconds and goes in all the same.
    void AddFiles(const QStringList& chosen);
    // A line-in item ("[LINEIN 90 News ]") with its length.
    void AddLineIn(const QString& item);
    // A label adds no length; an empty text adds nothing.
    void AddLabel(const QString& text);
    void AddURL(const QString& url, qint64 seconds);
    // A combination's files one by one, or one item for the whole combination;
    // durations are decimal seconds, one per file (a bad one counts 0).
    void ExpandCombination(const QStringList& files, const QStringList& durations);
    void AddCombination(const QString& name, const QStringList& durations);
    // Removes the items at the rows given (any order, repeats ignored).
    void DeleteRows(QList<int> rows);
    void Clear();

private:
    void Append(const QString& item, qint64 seconds);

    QStringList items_;
    qint64 total_ = 0;
};
