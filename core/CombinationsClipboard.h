#pragma once

#include "core/CombinationsTree.h"

#include <QList>

// The combinations editor's own clipboard: the nodes Copy or Cut took, in
// selection order, by their identities. It never owns or changes them; a node
// deleted or reloaded meanwhile is simply no longer found in the tree.
class TXClipboard {
public:
    static constexpr qint32 ModeCopy = 0;
    static constexpr qint32 ModeCut = 1;

    // Back to empty: no kind, no mode, no items.
    void Clear();
    // Holds items taken with Copy (ModeCopy) or Cut (ModeCut) from nodes of
    // sourceKind, replacing what it held.
    void SetItems(qint32 sourceKind, qint32 mode, const QList<CombiNodeId>& items);

    bool Contains(CombiNodeId node) const { return node != 0 && items_.contains(node); }
    bool IsEmpty() const { return items_.isEmpty(); }
    qint32 GetSourceKind() const { return sourceKind_; }
    qint32 GetMode() const { return mode_; }
    const QList<CombiNodeId>& Items() const { return items_; }

private:
    qint32 sourceKind_ = -1;
    qint32 mode_ = -1;
    QList<CombiNodeId> items_;
};
