#pragma once

#include "core/CombinationsTree.h"

#include <QIcon>
#include <QTreeView>
#include <array>

class CombinationsEditor;

// The combinations tree as the operator sees it (TVCombinaciones): every row
// drawn in the combinations styles with red tree lines, a round expand
// button, the node's image, its text and at the right its counts and
// lengths; several sibling nodes selected with Ctrl and Shift; a right click
// selects; Delete deletes; nodes dragged within the tree, out to the
// channels and the tren blocks, and files of the file search and the folder
// pages dropped on combinations. Everything it decides, the editor decides.
class CombinationsTreeView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int Indentation = 20;
    static constexpr int ButtonRadius = 5;

    explicit CombinationsTreeView(CombinationsEditor& editor, QWidget* parent = nullptr);

    // Selects these nodes, and only these, the last one focused.
    void SelectNodes(const QList<CombiNodeId>& nodes);
    // The node under a point of the viewport; 0 for none.
    CombiNodeId NodeAt(const QPoint& viewportPoint) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void TrackSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void KeepSiblingsOnly();
    void ShowExpansion(CombiNodeId node, bool expanded);
    void ShowAllExpansions();
    bool AcceptsDrop(const QDropEvent* event) const;
    QString InfoText(CombiNodeId node) const;
    void PaintLines(QPainter& painter, const QModelIndex& index, const QRect& row, int left) const;

    CombinationsEditor& editor_;
    CombinationsTree& tree_;
    // The selected nodes in the order the operator selected them.
    QList<CombiNodeId> selectionOrder_;
    // The editor is choosing the selection: it is taken as it comes.
    bool selectingNodes_ = false;
    // INodos: 0 root, 1 combination, 2 theme.
    std::array<QIcon, 3> images_;
};
