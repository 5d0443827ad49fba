/*
 * Paints channel-list rows in the channel style fonts and colours, all at one height. The delegate
 * reads title, length and current flag from the model and the selected flag from the view, packs
 * them into a ChannelRowLook, and PaintChannelRow splits the row at the width ChannelRowTitleWidth
 * gives, so painting and title cutting agree.
 */
#include "players/ChannelListDelegate.h"

#include "core/uGeneralCommon.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "players/ChannelListModel.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Colours of the row lines, as 0x00BBGGRR values: dark green rows, a red margin.
constexpr TColor RowLineColor = 32768;
constexpr TColor MarginLineColor = 255;
constexpr int LineInset = 2;
constexpr int RowSpacing = 5;

int RowSlot(const ChannelRowLook& look)
{
    // The current entry's style wins over selection, so a selected playing row shows as playing.
    if (look.Current)
        return SlotChannelsPlaying;
    if (look.Selected)
        return SlotChannelsSelected;
    return SlotChannels;
}

void DrawText(QPainter& painter, const QRect& rect, int slot, const QString& text)
{
    const TStyleFont& font = StyleFont(slot);
    // Each part fills its own background before drawing, so the title and length columns can
    // differ in colour.
    painter.fillRect(rect, ColorToQColor(StyleColors[slot]));
    painter.setFont(font.ToQFont());
    painter.setPen(ColorToQColor(font.color));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace

int ChannelRowTitleWidth(const ChannelRowLook& look, int rowWidth)
{
    // The length and a letter's width of space stand at the right; the title is cut before them.
    const QFontMetrics infoMetrics(StyleFont(SlotChannelsInfo).ToQFont());
    const int timeWidth = infoMetrics.horizontalAdvance(look.DurationText);
    const int gap = QFontMetrics(StyleFont(RowSlot(look)).ToQFont()).horizontalAdvance(QLatin1Char('k'));
    // A 300-pixel row, a length 40 pixels wide and a 'k' 7 pixels wide leave 253 for the title;
    // qMax keeps a very narrow row at 0 rather than negative.
    return qMax(0, rowWidth - timeWidth - gap);
}

QString ChannelRowTitleText(const ChannelRowLook& look, int rowWidth)
{
    const QFontMetrics metrics(StyleFont(RowSlot(look)).ToQFont());
    return metrics.elidedText(look.Title, Qt::ElideRight, ChannelRowTitleWidth(look, rowWidth));
}

void PaintChannelRow(QPainter& painter, const QRect& rect, const ChannelRowLook& look)
{
    // save and restore keep this row's clip, pen and font from carrying over to the next row
    // painted.
    painter.save();
    painter.setClipRect(rect);
    const int timeLeft = rect.left() + ChannelRowTitleWidth(look, rect.width());
    painter.fillRect(rect, ColorToQColor(StyleColors[RowSlot(look)]));
    DrawText(painter, QRect(rect.left(), rect.top(), timeLeft - rect.left(), rect.height()), RowSlot(look),
             ChannelRowTitleText(look, rect.width()));
    // QRect::right is one pixel inside the rect, so + 1 makes the length column reach the row's
    // real right edge.
    DrawText(painter, QRect(timeLeft, rect.top(), rect.right() + 1 - timeLeft, rect.height()), SlotChannelsInfo,
             look.DurationText);
    if (Options.DrawRowLines) {
        painter.setPen(ColorToQColor(RowLineColor));
        // Each row draws its line two pixels above its bottom; only row 0 also draws a top line,
        // as every later row follows a row that already has one below it.
        const int y = rect.bottom() + 1 - LineInset;
        painter.drawLine(rect.left(), y, rect.right(), y);
        if (look.Row == 0)
            painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    }
    if (Options.DrawMarginLine) {
        painter.setPen(ColorToQColor(MarginLineColor));
        const int x = rect.right() + 1 - LineInset;
        painter.drawLine(x, rect.top(), x, rect.bottom());
    }
    painter.restore();
}

int ChannelRowHeight()
{
    auto height = [](int slot) { return QFontMetrics(StyleFont(slot).ToQFont()).height(); };
    return MaxAbs5(height(SlotChannels), height(SlotChannelsPlaying), height(SlotChannelsSelected),
                   height(SlotChannelsInfo), 0)
           + RowSpacing;
}

void ChannelListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    ChannelRowLook look;
    look.Title = index.data(Qt::DisplayRole).toString();
    look.DurationText = index.data(ChannelListModel::DurationTextRole).toString();
    look.Row = index.row();
    look.Current = index.data(ChannelListModel::CurrentRole).toBool();
    look.Selected = option.state.testFlag(QStyle::State_Selected);
    PaintChannelRow(*painter, option.rect, look);
}

QSize ChannelListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the height is set here, so every row has the same height whatever its text.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), ChannelRowHeight());
}
