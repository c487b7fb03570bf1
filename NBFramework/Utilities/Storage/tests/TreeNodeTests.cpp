/*
 * Checks ownership in a tree of counted nodes. A parent keeps its children alive, while a child's
 * link back does not keep the parent, so dropping the root frees whatever nobody else holds.
 * Adding a node refuses cycles and takes the node from its former parent.
 */
#include "NBFramework/Utilities/Storage/TreeNode.h"
#include "NBFramework/Utilities/Storage/tests/Probe.h"

#include <gtest/gtest.h>

namespace NBTest
{

using Node = NB::LTreeNode<LProbe>;

TEST(TreeNodeTest, ReleasingTheRootFreesTheWholeTree)
{
    const int aliveBefore = LProbe::sAlive;
    {
        NB::RCPtr<Node> root = Node::Create(LProbe::Create(0));
        for (int i = 1; i <= 3; ++i)
        {
            NB::RCPtr<Node> child = Node::Create(LProbe::Create(i));
            ASSERT_EQ(root->AddChild(child), i);
            for (int j = 0; j < 2; ++j)
                child->AddChild(Node::Create(LProbe::Create(10 * i + j)));
        }
        // The internal count follows the number of attached children, here three.
        EXPECT_EQ(root->GetInternalRefCount(), 3);
        EXPECT_EQ(root->GetChild(2)->GetParent(), root);
        // One root value, three children and six grandchildren make 10.
        EXPECT_EQ(LProbe::sAlive, aliveBefore + 10);
    }
    EXPECT_EQ(LProbe::sAlive, aliveBefore);
}

TEST(TreeNodeTest, AChildHeldElsewhereSurvivesWithoutItsParent)
{
    NB::RCPtr<Node> kept;
    {
        NB::RCPtr<Node> root = Node::Create();
        kept = Node::Create(LProbe::Create(5));
        root->AddChild(kept);
        EXPECT_EQ(kept->GetParent(), root);
    }
    EXPECT_FALSE(kept->GetParent());
    EXPECT_EQ(kept->GetValue()->mID, 5);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

TEST(TreeNodeTest, RefusesCyclesAndMovesChildrenBetweenParents)
{
    NB::RCPtr<Node> a = Node::Create();
    NB::RCPtr<Node> b = Node::Create();
    NB::RCPtr<Node> c = Node::Create();
    a->AddChild(b);
    b->AddChild(c);
    EXPECT_EQ(c->AddChild(a), E_INVALIDARG);
    EXPECT_EQ(b->AddChild(b), E_INVALIDARG);
    EXPECT_EQ(a->AddChild(NB::RCPtr<Node>()), E_INVALIDARG);
    // The result is the new child count, b and c; b loses both the child and its internal
    // reference.
    EXPECT_EQ(a->AddChild(c), 2); // c leaves b
    EXPECT_EQ(b->GetChildCount(), 0);
    EXPECT_EQ(b->GetInternalRefCount(), 0);
    EXPECT_EQ(c->GetParent(), a);
    EXPECT_EQ(a->RemoveChild(0), 1);
    EXPECT_FALSE(b->GetParent());
    EXPECT_EQ(a->GetInternalRefCount(), 1);
}

} // namespace NBTest
