/*
 * Checks the node pool that regions draw from: a fixed block of slots handed out through a ring,
 * with the heap as overflow. The first test works on the pool directly and the second through
 * regions. Both read the counters of the one shared instance, so nodes left alive elsewhere would
 * disturb the numbers.
 */
#include "NBFramework/Renderer/RectRegionNodePool.h"

#include "NBFramework/Renderer/RectRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace NBTest
{

TEST(RectRegionNodePoolTest, The513thLiveNodeComesFromTheHeapAndGoesBackToIt)
{
    NB::RectRegionNodePool& pool = NB::RectRegionNodePool::Instance();
    // The exact counts below hold only if the whole block is free at the start.
    ASSERT_EQ(pool.GetStats().inUse, 0u) << "another test left nodes alive";

    std::vector<NB::RectRegionNode*> nodes;
    for (uint32_t index = 0; index < NB::RectRegionNodePool::kBlockSlots; ++index)
    {
        nodes.push_back(pool.AllocateNode());
        ASSERT_TRUE(pool.IsInBlock(nodes.back())) << index;
    }
    EXPECT_EQ(pool.GetStats().freeSlots, 0u);

    NB::RectRegionNode* fromHeap = pool.AllocateNode();
    EXPECT_FALSE(pool.IsInBlock(fromHeap));
    EXPECT_EQ(fromHeap->right, 0);
    EXPECT_EQ(fromHeap->next, nullptr);
    EXPECT_EQ(pool.GetStats().inUse, 513u);
    // The peak covers the whole life of the pool, so an earlier test may have pushed it beyond
    // 513.
    EXPECT_GE(pool.GetStats().highestInUse, 513u);

    pool.FreeNode(fromHeap);
    EXPECT_EQ(pool.GetStats().freeSlots, 0u) << "a heap node must not enter the ring";
    EXPECT_EQ(pool.GetStats().inUse, 512u);

    for (NB::RectRegionNode* node : nodes)
        pool.FreeNode(node);
    EXPECT_EQ(pool.GetStats().freeSlots, NB::RectRegionNodePool::kBlockSlots);
    EXPECT_EQ(pool.GetStats().inUse, 0u);

    // The ring hands the freed slots out again: the next node is a block node.
    NB::RectRegionNode* again = pool.AllocateNode();
    EXPECT_TRUE(pool.IsInBlock(again));
    pool.FreeNode(again);
}

TEST(RectRegionNodePoolTest, RegionsGiveEveryNodeBack)
{
    NB::RectRegionNodePool& pool = NB::RectRegionNodePool::Instance();
    const uint32_t before = pool.GetStats().inUse;
    {
        NB::RectRegion region;
        // The one-pixel gaps keep the rectangles apart, giving 600 nodes; that exceeds the 512
        // block slots, so heap nodes are returned here too.
        for (LONG x = 0; x < 600; ++x)
            region.AddRect(RECT{2 * x, 0, 2 * x + 1, 1});
        EXPECT_EQ(pool.GetStats().inUse, before + 600);
        region.Normalize();
        NB::RectRegion copy(region);
        copy.Intersect(region);
    }
    EXPECT_EQ(pool.GetStats().inUse, before);
}

} // namespace NBTest
