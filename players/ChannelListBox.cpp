#include "players/ChannelListBox.h"

#include "players/ChannelDrops.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

ChannelListBox::ChannelListBox(int channelNumber, QWidget* parent) : QListView(parent), channelNumber_(channelNumber)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QList<int> ChannelListBox::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ChannelListBox::FocusedRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void ChannelListBox::SelectRows(const QList<int>& rows)
{
    if (!selectionModel() || !model())
        return;
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = model()->index(row, 0);
        selection.select(index, index);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty())
        selectionModel()->setCurrentIndex(model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

int ChannelListBox::DropRow(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (index.isValid())
        return index.row();
    return model() ? model()->rowCount() : 0;
}

// The entries travel by their rows; a drop never removes them from here, the
// channel moves them itself.
void ChannelListBox::startDrag(Qt::DropActions)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeChannelEntriesMime(channelNumber_, rows));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// A list takes its own entries (never another channel's: a channel receives
// entries from elsewhere only through the windows made for it), its own
// channel's buttons and files from the desktop.
bool ChannelListBox::Accepts(const QMimeData* mime) const
{
    if (!mime)
        return false;
    if (const auto entries = ReadChannelEntries(*mime))
        return entries->Channel == channelNumber_;
    if (const auto tag = ReadSpeedButtonTag(*mime))
        return SpeedButtonTagAccepted(channelNumber_, *tag);
    return HasDesktopFiles(*mime);
}

void ChannelListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ChannelListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ChannelListBox::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!Accepts(mime)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (const auto entries = ReadChannelEntries(*mime)) {
        emit EntriesDropped(entries->Rows, DropRow(event->position().toPoint()));
        return;
    }
    if (const auto tag = ReadSpeedButtonTag(*mime)) {
        emit SpeedButtonDropped(*tag);
        return;
    }
    emit FilesDropped(AcceptedDroppedFiles(*mime));
}
