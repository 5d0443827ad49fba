#include "players/TrenListBox.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

namespace {

const QString TrenRowsType = QStringLiteral("application/x-zelmar-tren-rows");

QMimeData* MakeRowsMime(const QList<int>& rows)
{
    QStringList parts;
    for (int row : rows)
        parts << QString::number(row);
    auto* mime = new QMimeData;
    mime->setData(TrenRowsType, parts.join(QLatin1Char(' ')).toLatin1());
    return mime;
}

QList<int> ReadRows(const QMimeData& mime)
{
    QList<int> rows;
    for (const QString& part :
         QString::fromLatin1(mime.data(TrenRowsType)).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int row = part.toInt(&ok);
        if (ok)
            rows << row;
    }
    return rows;
}

} // namespace

TrenListBox::TrenListBox(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QList<int> TrenListBox::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TrenListBox::DropRow(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (index.isValid())
        return index.row();
    return model() ? model()->rowCount() : 0;
}

// The rows travel only within this list: no other list takes them.
void TrenListBox::startDrag(Qt::DropActions)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeRowsMime(rows));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool TrenListBox::Accepts(const QDropEvent* event) const
{
    const QMimeData* mime = event->mimeData();
    if (!mime)
        return false;
    if (mime->hasFormat(TrenRowsType))
        return event->source() == this;
    return ReadLibraryDrag(*mime).has_value();
}

void TrenListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TrenListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TrenListBox::dropEvent(QDropEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QMimeData& mime = *event->mimeData();
    if (mime.hasFormat(TrenRowsType)) {
        emit RowsDropped(ReadRows(mime), DropRow(event->position().toPoint()));
        return;
    }
    emit LibraryItemsDropped(*ReadLibraryDrag(mime));
}

void TrenListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit DeletePressed();
        return;
    }
    QListView::keyPressEvent(event);
}
