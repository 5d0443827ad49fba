#pragma once

#include <QListView>

// A list of entries in which the operator selects several and drags them:
// the selected rows travel as entries of the list's owner (a channel's
// number; 0 for a tren block, which no channel list takes). What a list
// accepts and what a drop does are the list's own.
class EntryListBox : public QListView {
    Q_OBJECT
public:
    explicit EntryListBox(int owner, QWidget* parent = nullptr);

    // The selected rows in list order.
    QList<int> SelectedRows() const;
    // The row with the focus, -1 when none.
    int FocusedRow() const;
    // Selects exactly these rows; the focus goes to the first of them.
    void SelectRows(const QList<int>& rows);
    // The row a drop at this point of the viewport goes before: the row under
    // it, or the row count below the last row.
    int DropRow(const QPoint& viewportPoint) const;

protected:
    virtual bool AcceptsDrop(const QDropEvent* event) const = 0;

    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

    const int owner_;
};
