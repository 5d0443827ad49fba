#pragma once

#include <QListView>

// The list of a channel window. It shows the channel's entries, lets the
// operator select several, drag entries within the list and drop what a
// channel takes: its own entries (to reorder them), the add and block
// buttons of its own channel, and files from the desktop. What a drop does
// is the window's business; the list only says what arrived where.
class ChannelListBox : public QListView {
    Q_OBJECT
public:
    ChannelListBox(int channelNumber, QWidget* parent = nullptr);

    // The selected rows in list order.
    QList<int> SelectedRows() const;
    // The row with the focus, -1 when none.
    int FocusedRow() const;
    // Selects exactly these rows; the focus goes to the first of them.
    void SelectRows(const QList<int>& rows);
    // The row a drop at this point of the viewport goes before: the row under
    // it, or the row count below the last row.
    int DropRow(const QPoint& viewportPoint) const;

signals:
    void EntriesDropped(const QList<int>& rows, int position);
    void FilesDropped(const QStringList& files);
    void SpeedButtonDropped(int tag);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(const QMimeData* mime) const;

    const int channelNumber_;
};
