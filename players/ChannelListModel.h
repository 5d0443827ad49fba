#pragma once

#include <QAbstractListModel>

class ChannelPlayer;

// The entries of a channel as rows of the channel window's list: the title
// as the row's text, plus the entry's length and whether it is the channel's
// current entry for the drawing. Rows follow the channel's ListChanged.
class ChannelListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role : int {
        DurationTextRole = Qt::UserRole + 1, // the entry's length as the list shows it
        CurrentRole,                         // true for the channel's current entry
    };

    explicit ChannelListModel(ChannelPlayer& channel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    void ChannelListChanged();

    ChannelPlayer& channel_;
    int rows_ = 0;
};
