/*
 * FolderFileList is a drag-only, wrapping list whose grid cell is recomputed from its column count
 * and item height on every change and resize. TabFolderPage puts one list in a margin-free layout
 * with the tab as its model and the tab's selection model, and ApplyStyle gives it the folders
 * slot's font, background and entry height.
 */
#include "library/TabFolderPage.h"

#include "core/uStyleFonts.h"
#include "library/FolderEntryDelegate.h"
#include "library/uTabFolder.h"

#include <QVBoxLayout>

namespace {

constexpr int MinimumColumns = 1;

} // namespace

FolderFileList::FolderFileList(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("FileList"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns of entries side by side: the list flows down, then across.
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    // Thousands of entries are laid out in steps, so the window keeps running.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    setItemDelegate(new FolderEntryDelegate(this));
    setContextMenuPolicy(Qt::CustomContextMenu);
    LayOutColumns();
}

void FolderFileList::SetColumns(int count)
{
    // At least one column, which also keeps the division below from being by zero.
    columns_ = qMax(MinimumColumns, count);
    LayOutColumns();
}

void FolderFileList::SetItemHeight(int height)
{
    itemHeight_ = qMax(1, height);
    LayOutColumns();
}

void FolderFileList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    LayOutColumns();
}

// Each column takes an equal share of the list's width.
void FolderFileList::LayOutColumns()
{
    // A 600-pixel viewport with 3 columns gives 200-pixel cells; a cell is never narrower than 1
    // pixel.
    const int width = qMax(1, viewport()->width() / columns_);
    const QSize grid(width, itemHeight_);
    // Set only on change, as this runs on every resize.
    if (gridSize() != grid)
        setGridSize(grid);
}

TabFolderPage::TabFolderPage(TTabFolder& tab, QWidget* parent)
    : QWidget(parent), tab_(&tab), fileList_(new FolderFileList(this))
{
    setObjectName(QStringLiteral("TTabFolder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fileList_);
    fileList_->setModel(&tab);
    // The tab's own selection model, which belongs to the model set just above.
    fileList_->setSelectionModel(&tab.Selection());
    // Black with lime until the folders style is applied.
    fileList_->setStyleSheet(QStringLiteral("QListView { background-color: black; }"));
}

void TabFolderPage::ApplyStyle()
{
    fileList_->setFont(StyleFont(SlotFolders).ToQFont());
    const QColor background = ColorToQColor(StyleColors[SlotFolders]);
    // The colour is written as its "#rrggbb" name.
    fileList_->setStyleSheet(QStringLiteral("QListView { background-color: %1; }").arg(background.name()));
    fileList_->SetItemHeight(FolderEntryHeight());
    fileList_->viewport()->update();
}
