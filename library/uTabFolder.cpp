/*
 * Keeps one folder tab's caption, directory entries and owned file list, and shows the files to
 * views as a flat list model with a selection model built over itself. Files are only appended
 * (AddFile, AddFiles) or all dropped (ClearFiles), each wrapped in the model's notifications;
 * directory and caption edits emit their own signals instead.
 */
#include "library/uTabFolder.h"

#include "core/LibraryDrag.h"
#include "library/FolderRules.h"

#include <QMimeData>
#include <algorithm>

TTabFolder::TTabFolder(const QString& caption, int imageIndex, QObject* parent)
    : QAbstractListModel(parent), caption_(caption), imageIndex_(imageIndex), selection_(this)
{}

TTabFolder::~TTabFolder() = default;

bool TTabFolder::Rename(const QString& name)
{
    const QString clean = CleanFolderName(name);
    if (clean.isEmpty())
        return false;
    caption_ = clean;
    emit CaptionChanged(caption_);
    return true;
}

void TTabFolder::AddFile(std::unique_ptr<TOFileData> file)
{
    TFileDataList one;
    one.push_back(std::move(file));
    AddFiles(std::move(one));
}

void TTabFolder::AddFiles(TFileDataList files)
{
    // An empty batch must return here: beginInsertRows with a last row below the first would be an
    // invalid range.
    if (files.empty())
        return;
    const int first = FileCount();
    // New rows go at the end: with 3 files already held, a batch of 2 is announced as rows 3 to 4.
    beginInsertRows(QModelIndex(), first, first + int(files.size()) - 1);
    files_.reserve(files_.size() + files.size());
    for (auto& file : files)
        files_.push_back(std::move(file));
    endInsertRows();
}

void TTabFolder::ClearFiles()
{
    // A reset rather than a row removal, so views drop every row at once; pointers handed out by
    // FileAt or FileRole end here.
    beginResetModel();
    files_.clear();
    endResetModel();
}

const TOFileData* TTabFolder::FileAt(int index) const
{
    if (index < 0 || index >= FileCount())
        return nullptr;
    return files_[size_t(index)].get();
}

void TTabFolder::RefreshList()
{
    // Nothing to repaint on an empty list, and index(0) would then be invalid.
    if (FileCount() > 0)
        emit dataChanged(index(0), index(FileCount() - 1));
}

bool TTabFolder::AddDirectory(const QString& entry)
{
    if (directories_.contains(entry, Qt::CaseInsensitive))
        return false;
    directories_.append(entry);
    emit DirectoriesChanged();
    return true;
}

bool TTabFolder::RemoveDirectory(const QString& entry)
{
    // Only the first case-insensitive match is removed.
    for (qsizetype i = 0; i < directories_.size(); ++i) {
        if (directories_[i].compare(entry, Qt::CaseInsensitive) == 0) {
            directories_.removeAt(i);
            emit DirectoriesChanged();
            return true;
        }
    }
    return false;
}

void TTabFolder::SetDirectoryAt(int index, const QString& entry)
{
    if (index < 0 || index >= DirectoryCount())
        return;
    // Unlike AddDirectory, this does not check the new entry against the others.
    directories_[index] = entry;
    emit DirectoriesChanged();
}

int TTabFolder::SelectedCount() const
{
    return int(selection_.selectedRows().size());
}

QList<int> TTabFolder::GetSelectedIndices() const
{
    QList<int> indices;
    for (const QModelIndex& index : selection_.selectedRows())
        indices.append(index.row());
    // selectedRows need not list rows in row order, so they are sorted here.
    std::sort(indices.begin(), indices.end());
    return indices;
}

void TTabFolder::SelectAll()
{
    if (FileCount() == 0)
        return;
    selection_.select(QItemSelection(index(0), index(FileCount() - 1)), QItemSelectionModel::Select);
}

int TTabFolder::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FileCount();
}

QVariant TTabFolder::data(const QModelIndex& index, int role) const
{
    const TOFileData* file = FileAt(index.row());
    if (!index.isValid() || !file)
        return {};
    if (role == Qt::DisplayRole)
        return file->Name;
    if (role == FileRole)
        return QVariant::fromValue(static_cast<const void*>(file));
    return {};
}

Qt::ItemFlags TTabFolder::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TTabFolder::mimeTypes() const
{
    return {LibraryDragMimeType()};
}

QMimeData* TTabFolder::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    // Sorting and removing duplicates puts the dragged paths in list order, each once, whatever
    // order the view passes the indexes in.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    LibraryDrag drag{LibraryDragSource::FolderPage, {}};
    for (int row : std::as_const(rows)) {
        if (const TOFileData* file = FileAt(row))
            drag.Items.append(file->FullPath);
    }
    return MakeLibraryDragMime(drag);
}

Qt::DropActions TTabFolder::supportedDragActions() const
{
    // Copy only: the dragged files stay in the tab.
    return Qt::CopyAction;
}
