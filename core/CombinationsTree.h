#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// The record behind every node of the combinations tree.
enum TCombiKind : qint32 {
    ckRoot = 0,
    ckCombination = 1,
    ckTheme = 2,
};

struct TCombiData {
    // Root: "COMBINACIONES"; a combination: its name; a theme: the full path of
    // its audio file. Every lookup, emission and confirmation uses it.
    QString Name;
    qint32 Kind = ckRoot;
    qint32 ImageIndex = 0; // 0 root, 1 combination, 2 theme
    qint64 Duration = 0;   // whole seconds: a theme's length; 0 otherwise

    bool operator==(const TCombiData&) const = default;
};

// A node as the tree file holds it: its level (0 for the top), its own text,
// image and expansion, and its record. The file keeps text and record name
// apart, and so does the tree.
struct CombiNodeRecord {
    int Level = 0;
    QString Text;
    qint32 ImageIndex = 0;
    bool Expanded = false;
    TCombiData Data;

    bool operator==(const CombiNodeRecord&) const = default;
};

// A node's identity: stable for the node's whole life and never given to
// another node, so the clipboard and the selection can hold nodes that a
// reload or a delete has freed and simply find them gone. 0 is no node.
using CombiNodeId = quint64;

// The combinations tree: a root "COMBINACIONES", the combinations below it
// and their themes below them (the tree itself takes any shape a file gives).
// It is the item model the combinations window shows, and every change goes
// through it, so the view follows every change.
//
// Thread: main thread only.
class CombinationsTree : public QAbstractItemModel {
    Q_OBJECT
public:
    // How deep nodes may nest. The program itself makes three levels; a file
    // that nests deeper is refused rather than built into a tree that every
    // walk through it would have to follow.
    static constexpr int MaxLevel = 63;

    explicit CombinationsTree(QObject* parent = nullptr);
    ~CombinationsTree() override;

    // ---- Reading ----------------------------------------------------------------------------
    bool Exists(CombiNodeId node) const { return nodes_.contains(node); }
    // The first node of the tree, which the editor treats as the root; 0 when empty.
    CombiNodeId First() const;
    int TopLevelCount() const;
    int Count() const { return int(nodes_.size()); }
    // Parent 0: the top level.
    CombiNodeId Parent(CombiNodeId node) const;
    QList<CombiNodeId> Children(CombiNodeId parent) const;
    int ChildCount(CombiNodeId parent) const;
    CombiNodeId NextSibling(CombiNodeId node) const;
    int Level(CombiNodeId node) const;
    // Position among its siblings; -1 for no node.
    int Row(CombiNodeId node) const;
    // The node after this one in pre-order (children first, then the next
    // sibling, then an ancestor's next sibling); 0 at the end.
    CombiNodeId NextInTree(CombiNodeId node) const;
    // Every node in pre-order.
    QList<CombiNodeId> PreOrder() const;
    // The nodes as the tree file lists them, in pre-order.
    std::vector<CombiNodeRecord> Records() const;

    const TCombiData& Data(CombiNodeId node) const;
    QString Text(CombiNodeId node) const;
    int ImageIndex(CombiNodeId node) const;
    bool Expanded(CombiNodeId node) const;

    // True when node is root or one of root's descendants.
    bool IsNodeInSubtree(CombiNodeId root, CombiNodeId node) const;

    // A number that changes with every change of the tree's nodes, texts and
    // records (not with their expansion).
    quint64 Revision() const { return revision_; }

    // ---- Changing ---------------------------------------------------------------------------
    // A new node under parent (0: the top level) at row (-1: the end).
    CombiNodeId AddNode(CombiNodeId parent, const QString& text, const TCombiData& data, int row = -1);
    void SetText(CombiNodeId node, const QString& text);
    void SetData(CombiNodeId node, const TCombiData& data);
    void SetExpanded(CombiNodeId node, bool expanded);
    // Deletes the node with its whole subtree.
    void Delete(CombiNodeId node);
    void Clear();
    // Replaces the whole tree by the nodes of a file, each placed under the
    // last node of the level above it. Records must come with levels a file
    // read gives (the first at 0, none more than one below the one before).
    void Replace(const std::vector<CombiNodeRecord>& records);

    // Moves the node with its subtree to row of newParent (0: the top level).
    // Refused (false) when newParent is the node or lies inside its subtree.
    bool Move(CombiNodeId node, CombiNodeId newParent, int row);
    bool MoveBefore(CombiNodeId node, CombiNodeId target);
    bool MoveToFirstChild(CombiNodeId node, CombiNodeId parent);

    // Copies node and its subtree as the last child of newParent. Mode 1 names
    // the top copy (text and record) "Copia de " + its text; any other mode keeps
    // the names. Returns the new top node; 0 when a node is missing or newParent
    // lies inside node's subtree (a copy into itself would never end).
    CombiNodeId CopyTreeNode(CombiNodeId node, CombiNodeId newParent, int mode);
    // Exchanges the places of two nodes, also under different parents. Nothing
    // when they are the same node or one holds the other.
    void SwapTreeNodes(CombiNodeId a, CombiNodeId b);

    // ---- The item model ---------------------------------------------------------------------
    CombiNodeId IdOf(const QModelIndex& index) const;
    QModelIndex IndexOf(CombiNodeId node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The expansion a view should show for the node (the tree keeps it, since
    // the file stores it).
    void ExpansionChanged(CombiNodeId node, bool expanded);

private:
    struct Node;

    Node* Find(CombiNodeId node) const;
    Node* ContainerOf(CombiNodeId parent) const;
    Node* MakeNode(const QString& text, const TCombiData& data);
    void Forget(Node* node);
    QModelIndex IndexOfNode(const Node* node) const;
    Node* CopySubtree(const Node* source, Node* newParent, const QString& topText, bool renameTop);
    void NodeChanged(const Node* node);
    void Changed() { ++revision_; }

    std::unique_ptr<Node> top_; // holds the top-level nodes; no node of its own
    QHash<CombiNodeId, Node*> nodes_;
    CombiNodeId nextId_ = 1;
    quint64 revision_ = 0;
};
