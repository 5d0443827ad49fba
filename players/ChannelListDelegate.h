#pragma once

#include <QStyledItemDelegate>

class QPainter;

// How one row of a channel list looks: the row in the style of the channel
// lists (the current entry, a selected entry or any other), the title cut
// before the length at the right, and the row and margin lines.
struct ChannelRowLook {
    QString Title;
    QString DurationText;
    int Row = 0;
    bool Current = false;
    bool Selected = false;
};

void PaintChannelRow(QPainter& painter, const QRect& rect, const ChannelRowLook& look);
// Where a row of this width shows its title: from the left up to the length's
// column and a letter's width of space before it.
int ChannelRowTitleWidth(const ChannelRowLook& look, int rowWidth);
// The title as the row shows it: whole when it fits, else cut with an
// ellipsis so it never runs into the length's column.
QString ChannelRowTitleText(const ChannelRowLook& look, int rowWidth);

// The height of every row: the tallest of the four channel-list fonts plus 5 pixels.
int ChannelRowHeight();

class ChannelListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
