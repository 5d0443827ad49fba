#pragma once

#include "core/media/FolderScans.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QList>
#include <QStringList>

// One tab of the folders window: its name, the media files found in its
// directories (in the order they were added, never sorted) and its directory
// entries. It is the list model of the tab's page and keeps the page's
// selection, so the jingles, the auto-programming and the sending of files
// work on it with or without a window. It owns its files: nobody keeps one
// beyond the call that hands it out. Main thread only.
class TTabFolder : public QAbstractListModel {
    Q_OBJECT
public:
    // The data role that gives an entry's file (a const TOFileData*).
    static constexpr int FileRole = Qt::UserRole + 1;

    TTabFolder(const QString& caption, int imageIndex, QObject* parent = nullptr);
    ~TTabFolder() override;

    const QString& Caption() const { return caption_; }
    int ImageIndex() const { return imageIndex_; }
    // False, and the caption kept, for a name that is empty (blanks around it
    // do not count; they are dropped).
    bool Rename(const QString& name);

    // The files: the tab takes them over. A batch goes in as one change.
    void AddFile(std::unique_ptr<TOFileData> file);
    void AddFiles(TFileDataList files);
    void ClearFiles();
    int FileCount() const { return int(files_.size()); }
    // The file at the index; null outside the list.
    const TOFileData* FileAt(int index) const;
    // Repaints the entries (a display option changed).
    void RefreshList();

    // The directory entries; entries differing only in letter case are one.
    bool AddDirectory(const QString& entry);
    bool RemoveDirectory(const QString& entry);
    int DirectoryCount() const { return int(directories_.size()); }
    QString DirectoryAt(int index) const { return directories_.value(index); }
    void SetDirectoryAt(int index, const QString& entry);
    const QStringList& Directories() const { return directories_; }

    // The selection of the page's list.
    QItemSelectionModel& Selection() { return selection_; }
    int SelectedCount() const;
    // The selected entries' indexes, ascending.
    QList<int> GetSelectedIndices() const;
    void SelectAll();

    // The scans that fill the tab count their turn by this number: a tab that
    // is emptied for a new scan moves it on, and results of older scans are dropped.
    quint64 Generation() const { return generation_; }
    quint64 NextGeneration() { return ++generation_; }

    // QAbstractListModel: the text of an entry is its file's name; a drag of
    // entries carries their full paths, in list order.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    void CaptionChanged(const QString& caption);
    void DirectoriesChanged();

private:
    QString caption_;
    int imageIndex_;
    TFileDataList files_;
    QStringList directories_;
    QItemSelectionModel selection_;
    quint64 generation_ = 0;
};
