#pragma once

#include "core/LibraryDrag.h"

#include <QListView>

// The list of a tren block's window. It lets the operator select several
// entries, drag them within the list and drop what a block takes: its own
// entries (to reorder them) and the media library's drags (the file search,
// folder pages, the combinations tree). Entries of channel lists and of other
// blocks are refused. What a drop does is the window's business.
class TrenListBox : public QListView {
    Q_OBJECT
public:
    explicit TrenListBox(QWidget* parent = nullptr);

    // The selected rows in list order.
    QList<int> SelectedRows() const;
    // The row a drop at this point of the viewport goes before.
    int DropRow(const QPoint& viewportPoint) const;

signals:
    void RowsDropped(const QList<int>& rows, int position);
    void LibraryItemsDropped(const LibraryDrag& drag);
    void DeletePressed();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Accepts(const QDropEvent* event) const;
};
