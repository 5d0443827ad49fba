#pragma once

#include "players/EntryListBox.h"

// The list of a channel window. It shows the channel's entries, lets the
// operator select several, drag entries within the list and drop what a
// channel takes: its own entries (to reorder them), the add and block
// buttons of its own channel, and files from the desktop. What a drop does
// is the window's business; the list only says what arrived where.
class ChannelListBox : public EntryListBox {
    Q_OBJECT
public:
    ChannelListBox(int channelNumber, QWidget* parent = nullptr);

signals:
    void EntriesDropped(const QList<int>& rows, int position);
    void FilesDropped(const QStringList& files);
    void SpeedButtonDropped(int tag);

protected:
    bool AcceptsDrop(const QDropEvent* event) const override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(const QMimeData* mime) const;

    const int channelNumber_;
};
