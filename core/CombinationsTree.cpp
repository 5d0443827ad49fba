/*
 * A Qt item model over a tree of Node objects that the rest of the program addresses by
 * CombiNodeId. Each node is owned through unique_ptr by its parent's children vector, under an
 * invisible top_ node that maps to the invalid QModelIndex. nodes_ is a flat map from id to
 * pointer: MakeNode fills it, and Forget, Clear and Replace empty it. It must match the owned tree
 * for every lookup to work. Each change wraps its edit in the matching begin/end model calls, then
 * calls Changed(). Model indexes carry the raw Node pointer as their internal pointer.
 */
#include "core/CombinationsTree.h"

#include <algorithm>

namespace {

// Put before the top copy's text, and written into its data.Name, when CopyTreeNode runs with mode
// 1.
const QString CopyPrefix = QStringLiteral("Copia de ");

} // namespace

// imageIndex is the node's own image, kept apart from data.ImageIndex; parent is a plain back
// pointer, while ownership runs downward through children.
struct CombinationsTree::Node {
    CombiNodeId id = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    QString text;
    int imageIndex = 0;
    bool expanded = false;
    TCombiData data;

    // Searches the siblings linearly for this exact pointer; the top node, which has no parent,
    // gives -1.
    int Row() const
    {
        if (!parent)
            return -1;
        const auto& siblings = parent->children;
        const auto it =
            std::find_if(siblings.begin(), siblings.end(), [this](const auto& child) { return child.get() == this; });
        return int(it - siblings.begin());
    }
};

CombinationsTree::CombinationsTree(QObject* parent) : QAbstractItemModel(parent), top_(std::make_unique<Node>())
{}

CombinationsTree::~CombinationsTree() = default;

// ---- Lookups ------------------------------------------------------------------------------

CombinationsTree::Node* CombinationsTree::Find(CombiNodeId node) const
{
    // Any id not in nodes_ gives nullptr; top_ is never inserted, so it cannot be found by id.
    return nodes_.value(node, nullptr);
}

CombinationsTree::Node* CombinationsTree::ContainerOf(CombiNodeId parent) const
{
    // Id 0 stands for the invisible top, so 0 as a parent means the top level.
    return parent == 0 ? top_.get() : Find(parent);
}

QModelIndex CombinationsTree::IndexOfNode(const Node* node) const
{
    // Null and the top both give the invalid index, which Qt reads as the root.
    if (!node || node == top_.get())
        return QModelIndex();
    return createIndex(node->Row(), 0, const_cast<Node*>(node));
}

CombiNodeId CombinationsTree::First() const
{
    return top_->children.empty() ? 0 : top_->children.front()->id;
}

int CombinationsTree::TopLevelCount() const
{
    return int(top_->children.size());
}

CombiNodeId CombinationsTree::Parent(CombiNodeId node) const
{
    const Node* n = Find(node);
    return n && n->parent ? n->parent->id : 0;
}

QList<CombiNodeId> CombinationsTree::Children(CombiNodeId parent) const
{
    QList<CombiNodeId> ids;
    if (const Node* n = ContainerOf(parent)) {
        for (const auto& child : n->children)
            ids << child->id;
    }
    return ids;
}

int CombinationsTree::ChildCount(CombiNodeId parent) const
{
    const Node* n = ContainerOf(parent);
    return n ? int(n->children.size()) : 0;
}

CombiNodeId CombinationsTree::NextSibling(CombiNodeId node) const
{
    const Node* n = Find(node);
    if (!n)
        return 0;
    const size_t row = size_t(n->Row()) + 1;
    // Every node in nodes_ has a parent, at least the top, so n->parent is never null here.
    return row < n->parent->children.size() ? n->parent->children[row]->id : 0;
}

int CombinationsTree::Level(CombiNodeId node) const
{
    const Node* n = Find(node);
    if (!n)
        return -1;
    int level = 0;
    // Counts ancestors below the top: a top-level node is level 0 and its child is level 1.
    for (const Node* p = n->parent; p && p != top_.get(); p = p->parent)
        ++level;
    return level;
}

int CombinationsTree::Row(CombiNodeId node) const
{
    const Node* n = Find(node);
    return n ? n->Row() : -1;
}

CombiNodeId CombinationsTree::NextInTree(CombiNodeId node) const
{
    const Node* n = Find(node);
    if (!n)
        return 0;
    // One pre-order step: the first child if there is one, else the next sibling of the node or of
    // its nearest ancestor that has one; 0 after the last node.
    if (!n->children.empty())
        return n->children.front()->id;
    for (; n && n != top_.get(); n = n->parent) {
        if (const CombiNodeId next = NextSibling(n->id))
            return next;
    }
    return 0;
}

QList<CombiNodeId> CombinationsTree::PreOrder() const
{
    QList<CombiNodeId> order;
    order.reserve(nodes_.size());
    // Each step calls NextSibling, which searches sibling rows linearly, so a walk costs more than
    // one visit per node.
    for (CombiNodeId n = First(); n; n = NextInTree(n))
        order << n;
    return order;
}

std::vector<CombiNodeRecord> CombinationsTree::Records() const
{
    std::vector<CombiNodeRecord> records;
    records.reserve(size_t(nodes_.size()));
    for (CombiNodeId id : PreOrder()) {
        const Node* n = Find(id);
        // Pre-order with each node's depth is the form Replace and the file reader rebuild the
        // tree from.
        records.push_back({Level(id), n->text, n->imageIndex, n->expanded, n->data});
    }
    return records;
}

const TCombiData& CombinationsTree::Data(CombiNodeId node) const
{
    // A static empty value keeps the returned reference valid for unknown ids.
    static const TCombiData none;
    const Node* n = Find(node);
    return n ? n->data : none;
}

QString CombinationsTree::Text(CombiNodeId node) const
{
    const Node* n = Find(node);
    return n ? n->text : QString();
}

int CombinationsTree::ImageIndex(CombiNodeId node) const
{
    const Node* n = Find(node);
    return n ? n->imageIndex : 0;
}

bool CombinationsTree::Expanded(CombiNodeId node) const
{
    const Node* n = Find(node);
    return n && n->expanded;
}

bool CombinationsTree::IsNodeInSubtree(CombiNodeId root, CombiNodeId node) const
{
    const Node* r = Find(root);
    if (!r)
        return false;
    for (const Node* n = Find(node); n; n = n->parent) {
        if (n == r)
            return true;
    }
    return false;
}

// ---- Changes ------------------------------------------------------------------------------

CombinationsTree::Node* CombinationsTree::MakeNode(const QString& text, const TCombiData& data)
{
    auto* node = new Node;
    // nextId_ only ever grows, and neither Clear nor Replace resets it, so this tree never hands
    // out a deleted node's id again.
    node->id = nextId_++;
    node->text = text;
    node->imageIndex = data.ImageIndex;
    node->data = data;
    nodes_.insert(node->id, node);
    return node;
}

void CombinationsTree::Forget(Node* node)
{
    // The ids of the whole subtree leave nodes_ before their owners are destroyed; otherwise
    // nodes_ would keep pointers to freed nodes.
    for (const auto& child : node->children)
        Forget(child.get());
    nodes_.remove(node->id);
}

CombiNodeId CombinationsTree::AddNode(CombiNodeId parent, const QString& text, const TCombiData& data, int row)
{
    Node* container = ContainerOf(parent);
    if (!container)
        return 0;
    const int count = int(container->children.size());
    // An out-of-range row, such as -1, appends the node.
    if (row < 0 || row > count)
        row = count;
    beginInsertRows(IndexOfNode(container), row, row);
    Node* node = MakeNode(text, data);
    node->parent = container;
    container->children.insert(container->children.begin() + row, std::unique_ptr<Node>(node));
    endInsertRows();
    Changed();
    return node->id;
}

void CombinationsTree::NodeChanged(const Node* node)
{
    const QModelIndex index = IndexOfNode(node);
    emit dataChanged(index, index);
    Changed();
}

void CombinationsTree::SetText(CombiNodeId node, const QString& text)
{
    Node* n = Find(node);
    // An unchanged value returns early, with no dataChanged and no Changed().
    if (!n || n->text == text)
        return;
    n->text = text;
    NodeChanged(n);
}

void CombinationsTree::SetData(CombiNodeId node, const TCombiData& data)
{
    Node* n = Find(node);
    if (!n || n->data == data)
        return;
    n->data = data;
    NodeChanged(n);
}

void CombinationsTree::SetExpanded(CombiNodeId node, bool expanded)
{
    Node* n = Find(node);
    if (!n || n->expanded == expanded)
        return;
    n->expanded = expanded;
    // Only ExpansionChanged is emitted; neither dataChanged nor Changed() is called.
    emit ExpansionChanged(node, expanded);
}

void CombinationsTree::Delete(CombiNodeId node)
{
    Node* n = Find(node);
    if (!n)
        return;
    Node* parent = n->parent;
    const int row = n->Row();
    // Any node that Find returns has a parent, so parent is valid here; erasing the unique_ptr
    // destroys the whole subtree.
    beginRemoveRows(IndexOfNode(parent), row, row);
    Forget(n);
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
    Changed();
}

void CombinationsTree::Clear()
{
    beginResetModel();
    // Clearing the children destroys every node, so nodes_ must be emptied in the same reset.
    top_->children.clear();
    nodes_.clear();
    endResetModel();
    Changed();
}

void CombinationsTree::Replace(const std::vector<CombiNodeRecord>& records)
{
    beginResetModel();
    top_->children.clear();
    nodes_.clear();
    // The last node placed on each level; a record goes under the one above it.
    std::vector<Node*> lastOnLevel{top_.get()};
    for (const CombiNodeRecord& record : records) {
        // The level is clamped to what exists: after a node on level 1, lastOnLevel holds three
        // entries, so a record with level 5 becomes level 2, a child of that node; negative levels
        // go under the top.
        const size_t level = size_t(std::clamp(record.Level, 0, int(lastOnLevel.size()) - 1));
        Node* parent = lastOnLevel[level];
        Node* node = MakeNode(record.Text, record.Data);
        node->imageIndex = record.ImageIndex;
        node->expanded = record.Expanded;
        node->parent = parent;
        parent->children.emplace_back(node);
        // Deeper entries are cut, so a later record cannot attach under a node from an earlier
        // branch.
        lastOnLevel.resize(level + 1);
        lastOnLevel.push_back(node);
    }
    endResetModel();
    Changed();
}

bool CombinationsTree::Move(CombiNodeId node, CombiNodeId newParent, int row)
{
    Node* n = Find(node);
    Node* destination = ContainerOf(newParent);
    // A move into the node itself or one of its descendants is refused, since it would cut the
    // subtree off from the top; a move to the top level (0) needs no such check.
    if (!n || !destination || (newParent != 0 && IsNodeInSubtree(node, newParent)))
        return false;
    Node* source = n->parent;
    const int sourceRow = n->Row();
    const int count = int(destination->children.size());
    if (row < 0 || row > count)
        row = count;
    // Rows count before removal, so both row and sourceRow+1 mean the node's current place; the
    // move would change nothing.
    if (source == destination && (row == sourceRow || row == sourceRow + 1))
        return true; // already there
    beginMoveRows(IndexOfNode(source), sourceRow, sourceRow, IndexOfNode(destination), row);
    std::unique_ptr<Node> taken = std::move(source->children[size_t(sourceRow)]);
    source->children.erase(source->children.begin() + sourceRow);
    // Within one parent, moving row 1 to row 4 inserts at index 3 once row 1 has been erased.
    if (source == destination && row > sourceRow)
        --row;
    taken->parent = destination;
    destination->children.insert(destination->children.begin() + row, std::move(taken));
    endMoveRows();
    Changed();
    return true;
}

bool CombinationsTree::MoveBefore(CombiNodeId node, CombiNodeId target)
{
    if (node == target)
        return Exists(node);
    const Node* t = Find(target);
    if (!t)
        return false;
    // Taking the target's row in the target's parent puts node just before it; Move corrects the
    // row when node sat above the target.
    return Move(node, t->parent->id, t->Row());
}

bool CombinationsTree::MoveToFirstChild(CombiNodeId node, CombiNodeId parent)
{
    // Parent 0 is refused, so this never moves a node to the top level.
    return parent != 0 && Move(node, parent, 0);
}

CombinationsTree::Node* CombinationsTree::CopySubtree(const Node* source, Node* newParent, const QString& topText,
                                                      bool renameTop)
{
    TCombiData data = source->data;
    // Only the top copy is renamed; children keep their data and text. expanded is not copied, so
    // every copy starts collapsed.
    if (renameTop)
        data.Name = topText;
    Node* copy = MakeNode(topText, data);
    copy->imageIndex = source->imageIndex;
    copy->parent = newParent;
    for (const auto& child : source->children)
        copy->children.emplace_back(CopySubtree(child.get(), copy, child->text, false));
    return copy;
}

CombiNodeId CombinationsTree::CopyTreeNode(CombiNodeId node, CombiNodeId newParent, int mode)
{
    const Node* source = Find(node);
    Node* destination = Find(newParent);
    // The destination must be a real node, so a copy to the top level gives 0; copying into the
    // node's own subtree, or onto itself, gives 0 as well.
    if (!source || !destination || IsNodeInSubtree(node, newParent))
        return 0;
    const bool renameTop = mode == 1;
    const QString text = renameTop ? CopyPrefix + source->text : source->text;
    // Only the top copy becomes a new row of destination, so one insert covers the whole copied
    // subtree; it is always appended last.
    const int row = int(destination->children.size());
    beginInsertRows(IndexOfNode(destination), row, row);
    Node* copy = CopySubtree(source, destination, text, renameTop);
    destination->children.emplace_back(copy);
    endInsertRows();
    Changed();
    return copy->id;
}

// A stand-in keeps B's place while B moves before A and A takes the place.
void CombinationsTree::SwapTreeNodes(CombiNodeId a, CombiNodeId b)
{
    // An ancestor and its descendant are never swapped.
    if (a == b || !Exists(a) || !Exists(b) || IsNodeInSubtree(a, b) || IsNodeInSubtree(b, a))
        return;
    const CombiNodeId standIn = AddNode(0, QString(), TCombiData());
    MoveBefore(standIn, b);
    MoveBefore(b, a);
    MoveBefore(a, standIn);
    Delete(standIn);
}

// ---- The item model -----------------------------------------------------------------------

CombiNodeId CombinationsTree::IdOf(const QModelIndex& index) const
{
    // An index from another model gives 0, as an unknown node does.
    if (!index.isValid() || index.model() != this)
        return 0;
    return static_cast<const Node*>(index.internalPointer())->id;
}

QModelIndex CombinationsTree::IndexOf(CombiNodeId node) const
{
    return IndexOfNode(Find(node));
}

QModelIndex CombinationsTree::index(int row, int column, const QModelIndex& parent) const
{
    const Node* container = parent.isValid() ? static_cast<const Node*>(parent.internalPointer()) : top_.get();
    // Only column 0 exists; any other column or row gives the invalid index.
    if (column != 0 || row < 0 || row >= int(container->children.size()))
        return QModelIndex();
    return createIndex(row, 0, container->children[size_t(row)].get());
}

QModelIndex CombinationsTree::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return IndexOfNode(static_cast<const Node*>(child.internalPointer())->parent);
}

int CombinationsTree::rowCount(const QModelIndex& parent) const
{
    // By Qt convention, only items in column 0 have children.
    if (parent.column() > 0)
        return 0;
    const Node* container = parent.isValid() ? static_cast<const Node*>(parent.internalPointer()) : top_.get();
    return int(container->children.size());
}

int CombinationsTree::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CombinationsTree::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return static_cast<const Node*>(index.internalPointer())->text;
}

// Combinations and themes are renamed in place; the first node, the root, is
// neither edited nor dragged.
Qt::ItemFlags CombinationsTree::flags(const QModelIndex& index) const
{
    // Drops on the empty area outside any item are allowed.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Node* n = static_cast<const Node*>(index.internalPointer());
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (n->data.Kind == ckCombination || n->data.Kind == ckTheme)
        f |= Qt::ItemIsEditable;
    // First() is the first top-level node, the root the comment above names; it never gets the
    // drag flag.
    if (n->id != First())
        f |= Qt::ItemIsDragEnabled;
    return f;
}
