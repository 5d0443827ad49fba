// The combinations tree as an item model: copies, swaps, moves and deletes
// keep the model consistent for a view, nodes keep their identity, and no
// node can be copied or moved into itself.

#include "core/CombinationsTree.h"
#include "core/CombinationsClipboard.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// Builds the data of a node; the one kind fills both of the kind fields, and the length in seconds
// is 0 unless given.
TCombiData Data(const QString& name, qint32 kind, qint64 seconds = 0)
{
    return {name, kind, kind, seconds};
}

class CombinationsTreeTest : public ::testing::Test {
protected:
    CombinationsTree tree;
    // Declared after tree so it is built after the tree and destroyed before it; in Fatal mode it
    // stops the test at the first model signal or answer a view could not follow, so every
    // operation below is also checked as an item model.
    QAbstractItemModelTester tester{&tree, QAbstractItemModelTester::FailureReportingMode::Fatal};
    CombiNodeId root = 0;
    CombiNodeId rock = 0;
    CombiNodeId jazz = 0;
    QList<CombiNodeId> rockThemes;

    // The tree is a root with Rock and Jazz under it, and three 60-second themes under Rock; 0 as
    // the parent puts the root at the top.
    void SetUp() override
    {
        root = tree.AddNode(0, "COMBINACIONES", Data("COMBINACIONES", ckRoot));
        rock = tree.AddNode(root, "Rock", Data("Rock", ckCombination));
        jazz = tree.AddNode(root, "Jazz", Data("Jazz", ckCombination));
        for (const char* name : {"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"})
            rockThemes << tree.AddNode(rock, name, Data(name, ckTheme, 60));
    }

    // Child texts in their order, so a single comparison checks both membership and order after an
    // operation.
    QStringList Texts(CombiNodeId parent) const
    {
        QStringList texts;
        for (CombiNodeId child : tree.Children(parent))
            texts << tree.Text(child);
        return texts;
    }
};

} // namespace

TEST_F(CombinationsTreeTest, CopyOfACombinationIsNamedCopiaDeWithItsThemesInOrder)
{
    // The copy lands after Jazz, the last child of the root. Only the copied node gets the "Copia
    // de" prefix, in both its text and its data name. Its themes are new nodes with equal data but
    // new identities.
    const CombiNodeId copy = tree.CopyTreeNode(rock, root, 1);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(Texts(root), (QStringList{"Rock", "Jazz", "Copia de Rock"}));
    EXPECT_EQ(tree.Data(copy).Name, "Copia de Rock");
    EXPECT_EQ(tree.Data(copy).Kind, ckCombination);
    EXPECT_EQ(tree.Data(rock).Name, "Rock");
    EXPECT_EQ(Texts(copy), Texts(rock));
    EXPECT_EQ(tree.Data(tree.Children(copy)[1]), tree.Data(rockThemes[1]));
    EXPECT_NE(tree.Children(copy)[1], rockThemes[1]);

    // A copied theme keeps its own name; Jazz had no children, so the copy is its only one.
    const CombiNodeId themeCopy = tree.CopyTreeNode(rockThemes[0], jazz, 2);
    EXPECT_EQ(Texts(jazz), QStringList{"/m/1.mp3"});
    EXPECT_EQ(tree.Data(themeCopy).Name, "/m/1.mp3");
}

// A copy into its own subtree would copy its own copy for ever.
TEST_F(CombinationsTreeTest, NothingIsCopiedOrMovedIntoItself)
{
    const int count = tree.Count();
    // A copy into the node itself, or into a node it holds, returns 0. The moves below return
    // false, and the node count and order stay as they were.
    EXPECT_EQ(tree.CopyTreeNode(rock, rock, 1), 0u);
    EXPECT_EQ(tree.CopyTreeNode(root, rock, 1), 0u);
    EXPECT_FALSE(tree.MoveToFirstChild(rock, rockThemes[2]));
    EXPECT_FALSE(tree.MoveBefore(root, rockThemes[0]));
    EXPECT_EQ(tree.Count(), count);
    EXPECT_EQ(Texts(root), (QStringList{"Rock", "Jazz"}));
}

TEST_F(CombinationsTreeTest, SwapExchangesExactlyTwoNodes)
{
    tree.SwapTreeNodes(rockThemes[0], rockThemes[2]);
    EXPECT_EQ(Texts(rock), (QStringList{"/m/3.mp3", "/m/2.mp3", "/m/1.mp3"}));

    const CombiNodeId jazzTheme = tree.AddNode(jazz, "/m/j.mp3", Data("/m/j.mp3", ckTheme));
    tree.SwapTreeNodes(rockThemes[1], jazzTheme);
    EXPECT_EQ(Texts(rock), (QStringList{"/m/3.mp3", "/m/j.mp3", "/m/1.mp3"}));
    EXPECT_EQ(Texts(jazz), QStringList{"/m/2.mp3"});

    const int count = tree.Count();
    // Swapping a node with one inside it, or with itself, changes nothing.
    tree.SwapTreeNodes(rock, rockThemes[0]); // a node and one it holds
    tree.SwapTreeNodes(jazz, jazz);
    EXPECT_EQ(Texts(root), (QStringList{"Rock", "Jazz"}));
    EXPECT_EQ(tree.Count(), count);
}

TEST_F(CombinationsTreeTest, SubtreeAndTreeOrder)
{
    EXPECT_TRUE(tree.IsNodeInSubtree(rock, rockThemes[1]));
    // A node counts as inside its own subtree, while 0 is in none.
    EXPECT_TRUE(tree.IsNodeInSubtree(rock, rock));
    EXPECT_FALSE(tree.IsNodeInSubtree(rockThemes[1], rock));
    EXPECT_FALSE(tree.IsNodeInSubtree(jazz, rockThemes[1]));
    EXPECT_FALSE(tree.IsNodeInSubtree(rock, 0));
    // Pre-order lists a parent before its children, in child order; NextInTree follows this order
    // and gives 0 after the last node.
    EXPECT_EQ(tree.PreOrder(), (QList<CombiNodeId>{root, rock, rockThemes[0], rockThemes[1], rockThemes[2], jazz}));
    EXPECT_EQ(tree.Level(rockThemes[2]), 2);
    EXPECT_EQ(tree.NextInTree(rockThemes[2]), jazz);
    EXPECT_EQ(tree.NextInTree(jazz), 0u);
}

TEST_F(CombinationsTreeTest, MovesPlaceNodesBeforeOrUnderOthers)
{
    EXPECT_TRUE(tree.MoveToFirstChild(rockThemes[2], jazz));
    // Theme 3 is now Jazz's first child, so theme 1 goes in front of it there, leaving Rock with
    // theme 2 alone.
    EXPECT_TRUE(tree.MoveBefore(rockThemes[0], rockThemes[2]));
    EXPECT_EQ(Texts(rock), QStringList{"/m/2.mp3"});
    EXPECT_EQ(Texts(jazz), (QStringList{"/m/1.mp3", "/m/3.mp3"}));
    EXPECT_TRUE(tree.MoveBefore(jazz, rock));
    EXPECT_EQ(Texts(root), (QStringList{"Jazz", "Rock"}));
    // An index of -1 appends the node after the last child.
    EXPECT_TRUE(tree.Move(jazz, root, -1)); // to the end
    EXPECT_EQ(Texts(root), (QStringList{"Rock", "Jazz"}));
}

// Identities outlive their nodes: a deleted or reloaded node is gone, and its
// identity never names another node, so a clipboard holding it finds nothing.
TEST_F(CombinationsTreeTest, DeletedAndReplacedNodesAreGoneForGood)
{
    TXClipboard clipboard;
    clipboard.SetItems(ckTheme, TXClipboard::ModeCut, {rockThemes[0], rockThemes[1]});
    tree.Delete(rock);
    EXPECT_FALSE(tree.Exists(rock));
    EXPECT_FALSE(tree.Exists(rockThemes[0]));
    // The clipboard keeps the identities it was given even after the tree has deleted their nodes.
    EXPECT_TRUE(clipboard.Contains(rockThemes[0]));

    const std::vector<CombiNodeRecord> records = tree.Records();
    // Reloading the tree's own records gives every node a new identity: the records compare equal,
    // yet the old root is gone and no new node is in the clipboard.
    tree.Replace(records);
    EXPECT_FALSE(tree.Exists(root));
    EXPECT_EQ(tree.Records(), records);
    for (CombiNodeId node : tree.PreOrder())
        EXPECT_FALSE(clipboard.Contains(node));

    // Clear puts the mode and the source kind back to -1.
    clipboard.Clear();
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.GetMode(), -1);
    EXPECT_EQ(clipboard.GetSourceKind(), -1);
}
