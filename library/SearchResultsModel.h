#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The file search's results, one full path a row. Selected rows drag out as
// a library drag from the search list, in row order.
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    const QStringList& Paths() const { return paths_; }
    void Append(const QStringList& paths);
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    QStringList paths_;
};
