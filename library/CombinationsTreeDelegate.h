#pragma once

#include "core/CombinationsTree.h"
#include "library/CombinationsDrawing.h"

#include <QStyledItemDelegate>
#include <functional>

// The in-place editing of a node's text in the combinations tree, and the
// height of its rows. An edit that ends goes to the editor, which decides
// what the node keeps (a renamed theme whose file is missing may keep its
// old path); the tree is never written by the edit itself.
class CombinationsTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using EditEnded = std::function<void(CombiNodeId node, const QString& text)>;

    CombinationsTreeDelegate(const CombinationsTree& tree, EditEnded editEnded, QObject* parent = nullptr);

    // Where a row's text begins after the node's button, its image and the room beside it.
    static constexpr int TextOffset = 5 + NodeImageSide + NodeImageToName;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    const CombinationsTree& tree_;
    EditEnded editEnded_;
};
