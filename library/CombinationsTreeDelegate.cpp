/*
 * Sizes the combinations tree's rows and places the in-place name editor. When an edit ends, it
 * hands the text to a callback instead of writing the model.
 */
#include "library/CombinationsTreeDelegate.h"

#include "core/uStyleFonts.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace {

constexpr int RowPadding = 4;

} // namespace

CombinationsTreeDelegate::CombinationsTreeDelegate(const CombinationsTree& tree, EditEnded editEnded, QObject* parent)
    : QStyledItemDelegate(parent), tree_(tree), editEnded_(std::move(editEnded))
{}

// Rows are as tall as the taller of the tree's font and the node images.
QSize CombinationsTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int fontHeight = QFontMetrics(StyleFont(SlotCombinations).ToQFont()).height();
    // Padding is added to the taller of text and image: with a 15-pixel font and 16-pixel images,
    // rows are 20 high.
    size.setHeight(qMax(fontHeight, NodeImageSide) + RowPadding);
    return size;
}

void CombinationsTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    const auto* line = qobject_cast<QLineEdit*>(editor);
    // An editor that is not a line edit, or a missing callback, ends the edit with no effect.
    if (!line || !editEnded_)
        return;
    editEnded_(tree_.IdOf(index), line->text());
}

void CombinationsTreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const
{
    // Only the left edge moves, so the editor covers the text and leaves the button and image
    // visible.
    editor->setGeometry(option.rect.adjusted(TextOffset, 0, 0, 0));
}
