#pragma once

#include "core/CombinationsTree.h"

#include <QList>
#include <QStringList>

// What the other windows and the tree's drawing ask of the combinations
// tree, as plain questions about it. "The root" is the tree's first node;
// the combinations are its children.

// The themes (paths, and lengths in seconds as text) that follow the first
// combination of that name (exact) in tree order, up to the first node that is
// no theme; false when no combination has the name.
bool CombinationFiles(const CombinationsTree& tree, const QString& name, QStringList& files, QStringList& durations);
// Whether a combination of that name exists, ASCII letters compared without regard to case.
bool HasCombinationNamed(const CombinationsTree& tree, const QString& name);
// Each combination's name and its place among all nodes in tree order (the root is 0).
void CombinationPlaces(const CombinationsTree& tree, QStringList& names, QStringList& indices);
// All nodes but the root and its children.
int ThemeCount(const CombinationsTree& tree);
// Seconds of a node's children; for no node, of every combination's children.
qint64 ChildrenSeconds(const CombinationsTree& tree, CombiNodeId node);
// What a channel or a tren block appends for these nodes: a theme's file, and
// for any other node the files of its themes.
QStringList ItemsOfNodes(const CombinationsTree& tree, const QList<CombiNodeId>& nodes);
