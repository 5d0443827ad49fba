/*
 * List view of a block that decides which drags it takes and turns accepted drops and the Delete
 * key into signals, leaving every change of the list to the window.
 */
#include "players/TrenListBox.h"

#include "players/ChannelDrops.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace {

// A block's entries belong to no channel.
constexpr int BlockOwner = 0;

} // namespace

TrenListBox::TrenListBox(QWidget* parent) : EntryListBox(BlockOwner, parent)
{}

bool TrenListBox::AcceptsDrop(const QDropEvent* event) const
{
    const QMimeData* mime = event->mimeData();
    if (!mime)
        return false;
    // A channel-entry drag counts only when its source is this very list.
    if (ReadChannelEntries(*mime))
        return event->source() == this;
    return ReadLibraryDrag(*mime).has_value();
}

void TrenListBox::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrop(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QMimeData& mime = *event->mimeData();
    if (const auto entries = ReadChannelEntries(mime)) {
        emit RowsDropped(entries->Rows, DropRow(event->position().toPoint()));
        return;
    }
    emit LibraryItemsDropped(*ReadLibraryDrag(mime));
}

void TrenListBox::keyPressEvent(QKeyEvent* event)
{
    // Delete is consumed here and never reaches the base list's key handling.
    if (event->key() == Qt::Key_Delete) {
        emit DeletePressed();
        return;
    }
    EntryListBox::keyPressEvent(event);
}
