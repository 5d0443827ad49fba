/*
 * A list view set up for extended selection and copy-only drag and drop. A drag carries the owner
 * number and the sorted selected rows in the mime data built by MakeChannelEntriesMime. Both
 * drag-enter and drag-move defer to the subclass's AcceptsDrop. The helpers convert between
 * selections and row numbers and map a drop point to an insertion row.
 */
#include "players/EntryListBox.h"

#include "players/ChannelDrops.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <algorithm>

EntryListBox::EntryListBox(int owner, QWidget* parent) : QListView(parent), owner_(owner)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    // Item views receive drops through their viewport, so it must accept them as well.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QList<int> EntryListBox::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows follows the order of selection, so it is sorted into list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int EntryListBox::FocusedRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void EntryListBox::SelectRows(const QList<int>& rows)
{
    if (!selectionModel() || !model())
        return;
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = model()->index(row, 0);
        selection.select(index, index);
    }
    // ClearAndSelect replaces any earlier selection; an empty list just clears it. NoUpdate moves
    // the focus without altering the selection just made.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty())
        selectionModel()->setCurrentIndex(model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

int EntryListBox::DropRow(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (index.isValid())
        return index.row();
    // A point below the last row gives the row count, which means an append; with no model the
    // result is 0.
    return model() ? model()->rowCount() : 0;
}

// The entries travel by their rows; a drop never removes them from here, the
// list's owner moves them itself.
void EntryListBox::startDrag(Qt::DropActions)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeChannelEntriesMime(owner_, rows));
    // Only the copy action is offered, and exec returns when the drop ends.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void EntryListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AcceptsDrop(event)) {
        event->ignore();
        return;
    }
    // Both the enter and the move must accept, or the drop is refused at that point.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void EntryListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsDrop(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
