/*
 * Paints one folder-tab row by hand: the display name on the left and the duration in a right-hand
 * column, each filled opaquely in its own style, plus optional row and margin lines. The duration
 * column's width is measured in the folders font even though the info style draws it. The delegate
 * reads the file pointer from the model's FileRole and hands it to PaintFolderEntry. sizeHint
 * falls back to FolderEntryHeight when the option has no size.
 */
#include "library/FolderEntryDelegate.h"

#include "core/media/OFileData.h"
#include "core/uGeneralCommon.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "library/uTabFolder.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Colours of the lines, as 0x00BBGGRR values: a green row line, a red margin.
constexpr TColor RowLineColor = 0x8000;
constexpr TColor MarginLineColor = 0xFF;
constexpr int LineInset = 2;
constexpr int RowSpacing = 5;
const QString MarginLetter = QStringLiteral("k");

// The length's column: its text and a letter's width of margin, measured in
// the folders style whatever style draws it.
int DurationGap(const QString& durationText)
{
    const QFontMetrics metrics(StyleFont(SlotFolders).ToQFont());
    // For "03:25" the gap is the width of those five characters plus one "k".
    return metrics.horizontalAdvance(durationText) + metrics.horizontalAdvance(MarginLetter);
}

// Text filled opaquely on its rectangle and cut at it.
void DrawOpaque(QPainter& painter, const QRect& rect, int fontSlot, const QColor& background, const QString& text)
{
    // A zero or negative width, as when the duration column takes the whole row, draws nothing.
    if (rect.width() <= 0)
        return;
    const TStyleFont& font = StyleFont(fontSlot);
    // save and restore keep the clip, font and pen from reaching the lines drawn afterwards.
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, background);
    painter.setFont(font.ToQFont());
    painter.setPen(ColorToQColor(font.color));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace

QString FolderEntryDurationText(const TOFileData& file)
{
    // The factor 1000 turns the stored Duration into the unit MSecsToDateTime takes.
    return FormatDuration(MSecsToDateTime(file.Duration * 1000));
}

void PaintFolderEntry(QPainter& painter, const QRect& rect, const TOFileData& file, bool selected)
{
    const QString name = GetFileDisplayName(file, Options.UseThemeTags, Options.ShowExtensions);
    const QString duration = FolderEntryDurationText(file);
    // QRect::right() is left + width - 1, so right is one past the last pixel: a row at x 0 that
    // is 300 wide gives 300, and a gap of 60 puts the name in 0..239 and the duration in 240..299.
    const int right = rect.right() + 1;
    const int gap = DurationGap(duration);
    const int nameSlot = selected ? SlotFoldersSelected : SlotFolders;
    // qMax keeps the name's width from going negative when the duration column is wider than the
    // row.
    DrawOpaque(painter, QRect(rect.left(), rect.top(), qMax(0, right - gap - rect.left()), rect.height()), nameSlot,
               ColorToQColor(StyleColors[nameSlot]), name);
    DrawOpaque(painter, QRect(right - gap, rect.top(), gap, rect.height()), SlotFoldersInfo,
               ColorToQColor(StyleColors[SlotFoldersInfo]), duration);
    if (Options.DrawRowLines) {
        painter.setPen(ColorToQColor(RowLineColor));
        // rect.bottom() + 1 - 2 is the second pixel row from the bottom, inside the spacing that
        // FolderEntryHeight adds.
        const int y = rect.bottom() + 1 - LineInset;
        painter.drawLine(rect.left(), y, rect.right(), y);
    }
    if (Options.DrawMarginLine) {
        painter.setPen(ColorToQColor(MarginLineColor));
        const int x = right - LineInset;
        painter.drawLine(x, rect.top(), x, rect.bottom());
    }
}

int FolderEntryHeight()
{
    auto height = [](int slot) { return QFontMetrics(StyleFont(slot).ToQFont()).height(); };
    // Every style a row can be drawn in counts, so switching a row to cut, copied or selected
    // never needs more height.
    return MaxAbs5(height(SlotFolders), height(SlotFoldersCut), height(SlotFoldersCopied), height(SlotFoldersSelected),
                   height(SlotFoldersInfo))
           + RowSpacing;
}

void FolderEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model hands over the file as a raw pointer in FileRole; a row without one is left
    // unpainted.
    const auto* file = static_cast<const TOFileData*>(index.data(TTabFolder::FileRole).value<const void*>());
    if (!file)
        return;
    PaintFolderEntry(*painter, option.rect, *file, option.state.testFlag(QStyle::State_Selected));
}

QSize FolderEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // A valid size from the option is reused; otherwise the hint is 100 wide by the row height.
    return option.rect.size().isValid() ? option.rect.size() : QSize(100, FolderEntryHeight());
}
