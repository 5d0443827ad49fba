/*
 * A flat list model over full paths: Append adds rows with insert notifications so views keep
 * their state, Clear resets, and dragging packs the selected paths into a library drag.
 */
#include "library/SearchResultsModel.h"

#include "core/LibraryDrag.h"

#include <QMimeData>
#include <algorithm>
#include <memory>

void SearchResultsModel::Append(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Ten rows plus three paths announce rows 10 to 12.
    beginInsertRows({}, int(paths_.size()), int(paths_.size() + paths.size() - 1));
    paths_ += paths;
    endInsertRows();
}

void SearchResultsModel::Clear()
{
    beginResetModel();
    paths_.clear();
    endResetModel();
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows; items have no children.
    return parent.isValid() ? 0 : int(paths_.size());
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= paths_.size() || role != Qt::DisplayRole)
        return {};
    return paths_[index.row()];
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList SearchResultsModel::mimeTypes() const
{
    // The formats come from an empty drag, so they always match what mimeData produces.
    const std::unique_ptr<QMimeData> sample(MakeLibraryDragMime({}));
    return sample->formats();
}

QMimeData* SearchResultsModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < paths_.size())
            rows << index.row();
    // Indexes can arrive in selection order; sorting puts the dragged paths in row order.
    std::sort(rows.begin(), rows.end());
    LibraryDrag drag{LibraryDragSource::SearchList, {}};
    for (int row : rows)
        drag.Items << paths_[row];
    return MakeLibraryDragMime(drag);
}
