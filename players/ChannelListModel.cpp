/*
 * Shows a ChannelPlayer's entries as list rows without copying them: each data call reads the
 * channel's current list, and rows_ only remembers how many rows the views were last told about.
 * Dragging rows produces the channel-entries format tagged with this channel's number.
 */
#include "players/ChannelListModel.h"

#include "core/uGeneralCommon.h"
#include "players/ChannelDrops.h"
#include "players/ChannelPlayer.h"

#include <QMimeData>
#include <algorithm>

namespace {
// Entry lengths are in seconds; dividing by this turns them into the fraction of a day passed to
// FormatDuration, so 90 seconds becomes 90 / 86400.
constexpr double SecondsPerDay = 86400.0;
}

ChannelListModel::ChannelListModel(ChannelPlayer& channel, QObject* parent)
    : QAbstractListModel(parent), channel_(channel), rows_(channel.Count())
{
    connect(&channel_, &ChannelPlayer::ListChanged, this, &ChannelListModel::ChannelListChanged);
}

// The channel reports every change of entries and of its current index
// alike. While the number of rows stays, the rows only repaint, so the
// operator's selection survives a new entry starting.
void ChannelListModel::ChannelListChanged()
{
    if (channel_.Count() == rows_) {
        if (rows_ > 0)
            emit dataChanged(index(0), index(rows_ - 1));
        return;
    }
    beginResetModel();
    rows_ = channel_.Count();
    endResetModel();
}

int ChannelListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const
{
    // Checked against the channel's count rather than rows_, so a row past the channel's real list
    // yields nothing even before rows_ catches up.
    if (!index.isValid() || index.row() >= channel_.Count())
        return {};
    const TTemaData& entry = channel_.Entries().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.Title;
    case DurationTextRole:
        return FormatDuration(double(entry.Duration) / SecondsPerDay);
    case CurrentRole:
        return index.row() == channel_.CurrentIndex();
    default:
        return {};
    }
}

Qt::ItemFlags ChannelListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    // The root accepts drops so entries can land below the last row or on an empty list.
    if (!index.isValid())
        return base | Qt::ItemIsDropEnabled;
    return base | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList ChannelListModel::mimeTypes() const
{
    return {QStringLiteral("application/x-zelmar-channel-entries"), QStringLiteral("text/uri-list")};
}

QMimeData* ChannelListModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The channel number lets a ChannelListBox refuse entries dragged from another channel's list.
    return MakeChannelEntriesMime(channel_.ChannelNumber(), rows);
}

Qt::DropActions ChannelListModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
