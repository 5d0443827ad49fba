#pragma once

#include <QStyledItemDelegate>

class QPainter;
class TOFileData;

// Draws one entry of a folder tab: the file's title (its name, or its tags
// with "Use theme tags") in the folders style, selected entries in the
// selected style, and its length at the right in the info style; under it
// the row line and at the right edge the margin line when the options ask.
void PaintFolderEntry(QPainter& painter, const QRect& rect, const TOFileData& file, bool selected);
// The height of an entry: the tallest of the folder styles' fonts, plus 5.
int FolderEntryHeight();
// The length of a file as an entry shows it ("03:25", "1:02:05").
QString FolderEntryDurationText(const TOFileData& file);

class FolderEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
