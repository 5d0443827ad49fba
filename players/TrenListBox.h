#pragma once

#include "core/LibraryDrag.h"
#include "players/EntryListBox.h"

// The list of a tren block's window. It lets the operator select several
// entries, drag them within the list and drop what a block takes: its own
// entries (to reorder them) and the media library's drags (the file search,
// folder pages, the combinations tree). Entries of channel lists and of other
// blocks are refused, and no channel takes a block's entries. What a drop does
// is the window's business.
class TrenListBox : public EntryListBox {
    Q_OBJECT
public:
    explicit TrenListBox(QWidget* parent = nullptr);

signals:
    void RowsDropped(const QList<int>& rows, int position);
    void LibraryItemsDropped(const LibraryDrag& drag);
    void DeletePressed();

protected:
    bool AcceptsDrop(const QDropEvent* event) const override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
