/*
 * Shows the combinations tree as a QTreeView over the tree model and draws each row itself. Every
 * action the operator starts (rename, delete, drag, drop, selection) is passed on to the
 * CombinationsEditor, which in turn asks the view to select nodes or to repaint. The view keeps
 * its own list of selected nodes in the order they were chosen, limited to children of one parent.
 * It mirrors each node's expansion both ways with the tree. During a drag it asks the editor,
 * point by point, whether the node under the pointer takes the drop.
 */
#include "library/CombinationsTreeView.h"

#include "core/LibraryDrag.h"
#include "core/uStyleFonts.h"
#include "library/CombinationsDrawing.h"
#include "library/CombinationsEditor.h"
#include "library/CombinationsQueries.h"
#include "library/CombinationsTreeDelegate.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

const QColor LineColor(255, 0, 0);

} // namespace

CombinationsTreeView::CombinationsTreeView(CombinationsEditor& editor, QWidget* parent)
    : QTreeView(parent), editor_(editor), tree_(editor.Tree())
{
    // The tree itself is the model, so view indices and node ids convert through IndexOf and IdOf.
    setModel(&tree_);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setIndentation(Indentation);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only from the edit key or a click on an already selected row; the delegate
    // sends the new text to the editor.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The drop target is always the node under the pointer (NodeAt), so Qt's drop indicator is
    // turned off.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new CombinationsTreeDelegate(
        tree_, [this](CombiNodeId node, const QString& text) { editor_.Renamed(node, text); }, this));

    QStyle* s = QApplication::style();
    // The icons are ordered to match ImageIndex values 0, 1 and 2.
    images_ = {s->standardIcon(QStyle::SP_DriveHDIcon), s->standardIcon(QStyle::SP_DirIcon),
               s->standardIcon(QStyle::SP_FileIcon)};

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CombinationsTreeView::TrackSelection);
    // A change of focus alone, with no change of selection, still tells the editor which node is
    // current.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { editor_.SetSelection(selectionOrder_, tree_.IdOf(currentIndex())); });
    connect(&editor_, &CombinationsEditor::SelectionRequested, this, &CombinationsTreeView::SelectNodes);
    connect(&editor_, &CombinationsEditor::RepaintRequested, viewport(), qOverload<>(&QWidget::update));
    // The tree keeps each node's expansion (the file stores it); the view shows it.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { tree_.SetExpanded(tree_.IdOf(i), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { tree_.SetExpanded(tree_.IdOf(i), false); });
    connect(&tree_, &CombinationsTree::ExpansionChanged, this, &CombinationsTreeView::ShowExpansion);
    connect(&tree_, &QAbstractItemModel::modelReset, this, &CombinationsTreeView::ShowAllExpansions);
    // Counts and lengths of the parents change with their children.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&tree_, signal, viewport(), qOverload<>(&QWidget::update));
    // rowsMoved has a different signature from the two signals above, so it is connected on its
    // own.
    connect(&tree_, &QAbstractItemModel::rowsMoved, viewport(), qOverload<>(&QWidget::update));
}

// ---- Selection ----------------------------------------------------------------------------

void CombinationsTreeView::TrackSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Deselected nodes leave the order first, so a node that is selected again goes to the end.
    for (const QModelIndex& index : deselected.indexes())
        selectionOrder_.removeAll(tree_.IdOf(index));
    QModelIndexList added = selected.indexes();
    // Rows of one range arrive in no set order. Sorting by row adds a Shift range from top to
    // bottom. Rows are compared within their parent, which is enough because only siblings stay
    // selected.
    std::sort(added.begin(), added.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : added) {
        const CombiNodeId node = tree_.IdOf(index);
        if (!selectionOrder_.contains(node))
            selectionOrder_ << node;
    }
    // Removes nodes that were deleted from the tree but may still sit in the order.
    selectionOrder_.removeIf([this](CombiNodeId node) { return !tree_.Exists(node); });
    // A selection that the editor set is taken whole, even across parents.
    if (!selectingNodes_)
        KeepSiblingsOnly();
    editor_.SetSelection(selectionOrder_, tree_.IdOf(currentIndex()));
    viewport()->update();
}

// Only siblings are selected together: the nodes under another parent than
// the one just chosen are let go.
void CombinationsTreeView::KeepSiblingsOnly()
{
    if (selectionOrder_.isEmpty())
        return;
    // The current node, or else the last one chosen, decides which parent's children stay
    // selected.
    const CombiNodeId chosen = currentIndex().isValid() ? tree_.IdOf(currentIndex()) : selectionOrder_.last();
    const CombiNodeId parent = tree_.Parent(chosen);
    QItemSelection others;
    for (CombiNodeId node : std::as_const(selectionOrder_)) {
        if (tree_.Parent(node) != parent) {
            const QModelIndex index = tree_.IndexOf(node);
            others.select(index, index);
        }
    }
    if (!others.isEmpty())
        selectionModel()->select(others, QItemSelectionModel::Deselect);
}

void CombinationsTreeView::SelectNodes(const QList<CombiNodeId>& nodes)
{
    // The flag keeps TrackSelection from pruning the nodes to siblings while they are selected one
    // by one.
    selectingNodes_ = true;
    selectionModel()->clearSelection();
    selectionOrder_.clear();
    if (!nodes.isEmpty())
        selectionModel()->setCurrentIndex(tree_.IndexOf(nodes.last()), QItemSelectionModel::NoUpdate);
    for (CombiNodeId node : nodes) {
        const QModelIndex index = tree_.IndexOf(node);
        if (index.isValid())
            selectionModel()->select(index, QItemSelectionModel::Select);
    }
    selectingNodes_ = false;
    // The order is replaced by the list as given, and the editor is then told once about the whole
    // selection.
    selectionOrder_ = nodes;
    editor_.SetSelection(selectionOrder_, nodes.isEmpty() ? 0 : nodes.last());
}

CombiNodeId CombinationsTreeView::NodeAt(const QPoint& viewportPoint) const
{
    return tree_.IdOf(indexAt(viewportPoint));
}

// A right click selects the node under it (keeping a selection it belongs to).
void CombinationsTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        // A click on an unselected node replaces the selection; a click on a selected one only
        // makes it current, so a multiple selection stays whole.
        if (index.isValid() && !selectionModel()->isSelected(index))
            SelectNodes({tree_.IdOf(index)});
        else if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CombinationsTreeView::keyPressEvent(QKeyEvent* event)
{
    // While a name is being edited, Delete goes to the line edit instead of deleting nodes.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        editor_.DeleteSelectedNodes();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// ---- Expansion ----------------------------------------------------------------------------

void CombinationsTreeView::ShowExpansion(CombiNodeId node, bool expanded)
{
    const QModelIndex index = tree_.IndexOf(node);
    // Skipping a state the view already shows keeps expanded and collapsed from writing back to
    // the tree needlessly.
    if (index.isValid() && isExpanded(index) != expanded)
        setExpanded(index, expanded);
}

void CombinationsTreeView::ShowAllExpansions()
{
    // A reset replaces every node, so the old order is dropped and each node's stored expansion is
    // shown again from the top down.
    selectionOrder_.clear();
    for (CombiNodeId node : tree_.PreOrder())
        ShowExpansion(node, tree_.Expanded(node));
}

// ---- Drag and drop ------------------------------------------------------------------------

// The drag carries what a channel or a tren block appends; within the tree the
// drop takes the selection itself.
void CombinationsTreeView::startDrag(Qt::DropActions)
{
    if (!editor_.CanDragSelection())
        return;
    auto* drag = new QDrag(this);
    // The mime data lists what a channel or tren block would append; a drop back on this view
    // ignores it and moves the selection instead.
    drag->setMimeData(MakeLibraryDragMime({LibraryDragSource::CombinationsTree, editor_.DraggedItems()}));
    // Copy is the default action when the drop target asks for no other.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

bool CombinationsTreeView::AcceptsDrop(const QDropEvent* event) const
{
    const CombiNodeId target = NodeAt(event->position().toPoint());
    // A drag from this view is judged by the tree-drop rule. Anything else must be a library drag
    // from a source other than a combinations tree, and then the files rule applies.
    if (event->source() == this)
        return editor_.AcceptsTreeDropOn(target);
    const QMimeData* mime = event->mimeData();
    const std::optional<LibraryDrag> drag = mime ? ReadLibraryDrag(*mime) : std::nullopt;
    if (!drag || drag->Source == LibraryDragSource::CombinationsTree)
        return false;
    return editor_.AcceptsFilesOn(target);
}

void CombinationsTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Whether a point takes the drop is decided as the drag moves over the nodes.
    const QMimeData* mime = event->mimeData();
    // Entry is accepted for any library drag so that dragMoveEvent gets to judge each point; other
    // data is refused here.
    if (event->source() == this || (mime && ReadLibraryDrag(*mime))) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void CombinationsTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CombinationsTreeView::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrop(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const CombiNodeId target = NodeAt(event->position().toPoint());
    if (event->source() == this) {
        editor_.DropSelection(target);
        return;
    }
    // AcceptsDrop has already confirmed that a foreign drop reads as a library drag, so this read
    // has a value.
    editor_.DropFiles(ReadLibraryDrag(*event->mimeData())->Items, target);
}

// ---- Drawing ------------------------------------------------------------------------------

QString CombinationsTreeView::InfoText(CombiNodeId node) const
{
    const TCombiData& data = tree_.Data(node);
    switch (data.Kind) {
    case ckRoot:
        // The root shows its combinations, all themes and the summed length of every theme; a
        // combination shows its children and their length; any other node shows only its own
        // duration.
        return NodeInfoText(ckRoot, tree_.ChildCount(node), ThemeCount(tree_), ChildrenSeconds(tree_, 0));
    case ckCombination:
        return NodeInfoText(ckCombination, tree_.ChildCount(node), 0, ChildrenSeconds(tree_, node));
    default:
        return NodeInfoText(data.Kind, 0, 0, data.Duration);
    }
}

void CombinationsTreeView::PaintLines(QPainter& painter, const QModelIndex& index, const QRect& row, int left) const
{
    const CombiNodeId node = tree_.IdOf(index);
    TreeLinesInput in;
    in.left = left;
    in.top = row.top();
    in.bottom = row.top() + row.height();
    in.indentation = Indentation;
    in.buttonRadius = ButtonRadius;
    in.hasChildren = tree_.ChildCount(node) > 0;
    in.expanded = isExpanded(index);
    const QModelIndex below = indexBelow(index);
    // True when the next visible row is on the same level, for example a sibling shown right after
    // a collapsed node.
    in.nextVisibleOnSameLevel = below.isValid() && tree_.Level(tree_.IdOf(below)) == tree_.Level(node);
    in.hasNextSibling = tree_.NextSibling(node) != 0;
    // Collected from the nearest parent outward. A node whose parent has a next sibling and whose
    // grandparent has none gets true, then false.
    for (CombiNodeId parent = tree_.Parent(node); parent; parent = tree_.Parent(parent))
        in.ancestorsHaveNextSibling << (tree_.NextSibling(parent) != 0);
    const TreeLines lines = TreeLinesFor(in);
    painter.setPen(LineColor);
    painter.drawLines(lines.lines);
    if (lines.button) {
        painter.drawEllipse(lines.buttonCircle);
        painter.drawLines(lines.buttonSign);
    }
}

void CombinationsTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const CombiNodeId node = tree_.IdOf(index);
    const QRect row = option.rect;
    const TXClipboard& clipboard = editor_.Clipboard();
    // The look, and with it the style slot for colours and font, depends on whether the node is in
    // the clipboard, whether the clipboard is cutting, and whether the row is selected.
    const NodeLook look = NodeLookOf(clipboard.Contains(node), clipboard.GetMode() == TXClipboard::ModeCut,
                                     selectionModel()->isSelected(index));
    const int slot = NodeLookSlot(look);
    const QColor background = ColorToQColor(StyleColors[size_t(slot)]);
    painter->save();
    painter->fillRect(row, background);

    int left = row.left() + tree_.Level(node) * Indentation;
    painter->setBrush(background);
    PaintLines(*painter, index, row, left);

    // The image sits past one more indentation and the button's radius, 25 pixels further on.
    left += Indentation + ButtonRadius;
    const int image = tree_.Data(node).ImageIndex;
    // An ImageIndex outside the three icons draws no image.
    if (image >= 0 && image < int(images_.size()))
        images_[size_t(image)].paint(
            painter, QRect(left, row.top() + row.height() / 2 - NodeImageSide / 2, NodeImageSide, NodeImageSide));

    const TStyleFont& textFont = StyleFont(slot);
    const QFont nameFont = textFont.ToQFont();
    const QString name = tree_.Text(node);
    // An empty name has no first character, so a bearing of 0 is used.
    left = NodeNameLeft(left, name.isEmpty() ? 0 : QFontMetrics(nameFont).leftBearing(name.front()));
    painter->setFont(nameFont);
    painter->setPen(ColorToQColor(textFont.color));
    // The width is clamped at 0 for rows too narrow to reach the start of the text.
    const QRect textRect(left, row.top(), qMax(0, row.right() - left), row.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);

    const QString info = InfoText(node);
    if (!info.isEmpty()) {
        const TStyleFont& infoFont = StyleFont(SlotCombinationsInfo);
        const QFont font = infoFont.ToQFont();
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(info);
        // The info sits at the right edge with the width of one 'k' as room after it. A row right
        // edge of 299, info 60 wide and a 'k' 7 wide give infoLeft 233.
        const int infoLeft = row.right() + 1 - width - metrics.horizontalAdvance(QLatin1Char('k'));
        const QRect infoRect(infoLeft, row.top(), row.right() + 1 - infoLeft, row.height());
        // Only the text's own width gets the info background; the gap after it keeps the row's
        // colour.
        painter->fillRect(QRect(infoLeft, row.top(), width, row.height()),
                          ColorToQColor(StyleColors[SlotCombinationsInfo]));
        painter->setFont(font);
        painter->setPen(ColorToQColor(infoFont.color));
        painter->drawText(infoRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, info);
    }
    // Restores the pen, brush and font changed above before the next row is drawn.
    painter->restore();
}
