#include "players/ChannelListBox.h"

#include "players/ChannelDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

ChannelListBox::ChannelListBox(int channelNumber, QWidget* parent)
    : EntryListBox(channelNumber, parent), channelNumber_(channelNumber)
{}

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

bool ChannelListBox::AcceptsDrop(const QDropEvent* event) const
{
    return Accepts(event->mimeData());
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
