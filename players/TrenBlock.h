#pragma once

#include "players/TemaData.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// One tren block: a small saved list of files that a channel keeps at hand
// for themes played together again and again (a block of commercials, a
// fixed sequence). Its list lives in a text file in the program folder named
// after the block ("A1.txt"), one full path per line. It is the item model the
// block's window shows.
//
// A block saves its file only when the operator changed its list, so a block
// nobody touched keeps its file as it was (also the lines of files that were
// missing when it was loaded); a block emptied by the operator is saved
// empty.
//
// Thread: main thread only.
class TrenBlock : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TrenBlock(QObject* parent = nullptr);

    // A letter "A" to "H" and the channel number.
    void SetBlockName(const QString& name) { blockName_ = name; }
    const QString& BlockName() const { return blockName_; }
    // The program folder's "<BlockName>.txt".
    QString BlockFileName() const;
    // The window the block's message boxes belong to.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // Appends each line of the block file (a missing or unreadable file gives an
    // empty block without a message; each line that cannot be read, one box).
    void LoadItems();
    // Writes the list when it changed since it was loaded or saved. False, with
    // the reason in LastError(), when the file could not be written: the old
    // file then stays as it was, and the list counts as changed still.
    bool SaveItems();
    const QString& LastError() const { return lastError_; }
    bool Changed() const { return changed_; }

    // A read file at the end; -1 (after "Error inserting file") when it cannot
    // be read, or when its path could not be kept in the block's file.
    int AddFile(const QString& path, bool keep);
    // What the combinations tree drags: a file goes in as AddFile, an empty
    // line is nothing, any other item is refused with "Invalid item" (0).
    int AddItem(const QString& item, bool keep);
    // Files of the file search or a folder page, each entry made from its file
    // information, in order.
    void DropFiles(const QStringList& paths);
    void DeleteEntries(const QList<int>& rows);
    // Moves the selected rows, keeping their order, before the row at position;
    // the rows they stand in afterwards.
    QList<int> MoveEntries(const QList<int>& rows, int position);

    const QList<TTemaData>& Entries() const { return entries_; }
    int Count() const { return int(entries_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Append(const TTemaData& entry);
    void Refused(const QString& text) const;

    QString blockName_;
    QList<TTemaData> entries_;
    QWidget* dialogParent_ = nullptr;
    bool changed_ = false;
    QString lastError_;
};
