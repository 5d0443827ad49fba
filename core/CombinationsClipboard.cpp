/*
 * Stores the clipboard's state; a kind and mode of -1 mean nothing is held.
 */
#include "core/CombinationsClipboard.h"

void TXClipboard::Clear()
{
    sourceKind_ = -1;
    mode_ = -1;
    items_.clear();
}

void TXClipboard::SetItems(qint32 sourceKind, qint32 mode, const QList<CombiNodeId>& items)
{
    sourceKind_ = sourceKind;
    mode_ = mode;
    items_ = items;
}
