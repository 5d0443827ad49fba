/*
 * Answers read-only questions about the combinations tree by walking the root's children (the
 * combinations) and the themes below them. Every function takes the tree by const reference and
 * keeps no state between calls.
 */
#include "library/CombinationsQueries.h"

namespace {

// Compares ASCII letters without regard to case and every other character exactly.
bool SameNameIgnoringAsciiCase(const QString& a, const QString& b)
{
    // Different lengths never match. The loop then compares position by position and lowers only A
    // to Z, so 'Ä' and 'ä' differ.
    if (a.size() != b.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a.at(i).unicode()) != lower(b.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

bool CombinationFiles(const CombinationsTree& tree, const QString& name, QStringList& files, QStringList& durations)
{
    // The lists are cleared first, so a false answer leaves both of them empty.
    files.clear();
    durations.clear();
    for (CombiNodeId combination : tree.Children(tree.First())) {
        const TCombiData& data = tree.Data(combination);
        if (data.Kind != ckCombination || data.Name != name)
            continue;
        // Walks forward in tree order from the combination while the nodes are themes; the next
        // combination, or the end of the tree, stops it.
        for (CombiNodeId node = tree.NextInTree(combination); node && tree.Data(node).Kind == ckTheme;
             node = tree.NextInTree(node)) {
            files << tree.Data(node).Name;
            durations << QString::number(tree.Data(node).Duration);
        }
        return true;
    }
    return false;
}

bool HasCombinationNamed(const CombinationsTree& tree, const QString& name)
{
    for (CombiNodeId combination : tree.Children(tree.First())) {
        if (SameNameIgnoringAsciiCase(tree.Data(combination).Name, name))
            return true;
    }
    return false;
}

void CombinationPlaces(const CombinationsTree& tree, QStringList& names, QStringList& indices)
{
    names.clear();
    indices.clear();
    const QList<CombiNodeId> order = tree.PreOrder();
    for (CombiNodeId combination : tree.Children(tree.First())) {
        names << tree.Data(combination).Name;
        // The place is the node's index in the pre-order list. For a root, a combination A with
        // two themes and a combination B, B gets 4.
        indices << QString::number(order.indexOf(combination));
    }
}

int ThemeCount(const CombinationsTree& tree)
{
    // Counts every node but the root and the combinations: 10 nodes with 3 combinations give 6.
    return tree.Count() - tree.ChildCount(tree.First()) - 1;
}

qint64 ChildrenSeconds(const CombinationsTree& tree, CombiNodeId node)
{
    qint64 seconds = 0;
    // Node 0 stands for all combinations, so the root's info sums the lengths of every
    // combination's children.
    const QList<CombiNodeId> parents = node ? QList<CombiNodeId>{node} : tree.Children(tree.First());
    for (CombiNodeId parent : parents) {
        for (CombiNodeId child : tree.Children(parent))
            seconds += tree.Data(child).Duration;
    }
    return seconds;
}

QStringList ItemsOfNodes(const CombinationsTree& tree, const QList<CombiNodeId>& nodes)
{
    QStringList items;
    for (CombiNodeId node : nodes) {
        if (tree.Data(node).Kind == ckTheme) {
            items << tree.Data(node).Name;
            continue;
        }
        // Only direct children of kind theme are taken; deeper nodes are not reached.
        for (CombiNodeId child : tree.Children(node)) {
            if (tree.Data(child).Kind == ckTheme)
                items << tree.Data(child).Name;
        }
    }
    return items;
}
