/*
 * Hands out region nodes from one lazily allocated block and falls back to the heap when the block
 * has no free slot. The free slot indexes form a queue inside the block itself: allocation takes
 * from its head, and freeing appends behind its tail. Both paths run under the one lock and keep
 * the usage counts that GetStats reports.
 */
#include "NBFramework/Renderer/RectRegionNodePool.h"

#include <functional>

namespace NB
{

RectRegionNodePool& RectRegionNodePool::Instance()
{
    static RectRegionNodePool* pool = new RectRegionNodePool;
    return *pool;
}

RectRegionNode* RectRegionNodePool::AllocateNode()
{
    MutexLock lock(mLock);
    if (mBlock == nullptr)
    {
        mBlock = new Slot[kBlockSlots];
        for (uint32_t index = 0; index < kBlockSlots; ++index)
            mBlock[index].mRingEntry = index;
        mRingHead = 0;
        mFreeSlots = kBlockSlots;
    }
    ++mInUse;
    if (mInUse > mHighestInUse)
        mHighestInUse = mInUse;
    RectRegionNode* node = nullptr;
    if (mFreeSlots > 0)
    {
        // The ring position and the slot it names are independent: the entry at mRingHead may name
        // any slot of the block.
        node = &mBlock[mBlock[mRingHead].mRingEntry].mNode;
        mRingHead = (mRingHead + 1) % kBlockSlots;
        --mFreeSlots;
    }
    else
    {
        node = new RectRegionNode;
    }
    *node = RectRegionNode();
    return node;
}

void RectRegionNodePool::FreeNode(RectRegionNode* node)
{
    if (node == nullptr)
        return;
    MutexLock lock(mLock);
    --mInUse;
    // mInUse counts heap nodes too, so the address decides where a node goes back.
    if (mFreeSlots < kBlockSlots && IsInBlockLocked(node))
    {
        // The cast relies on mNode being the first member of Slot.
        const uint32_t slot = static_cast<uint32_t>(reinterpret_cast<Slot*>(node) - mBlock);
        // The free entries occupy mFreeSlots positions from mRingHead, wrapping at the end. With
        // head 510 and 3 free, positions 510, 511 and 0 are taken, so the slot goes to (510 + 3) %
        // 512 = 1.
        mBlock[(mRingHead + mFreeSlots) % kBlockSlots].mRingEntry = slot;
        ++mFreeSlots;
        return;
    }
    delete node;
}

RectRegionNodePool::Stats RectRegionNodePool::GetStats()
{
    MutexLock lock(mLock);
    return {mInUse, mHighestInUse, mFreeSlots};
}

bool RectRegionNodePool::IsInBlock(const RectRegionNode* node)
{
    MutexLock lock(mLock);
    return IsInBlockLocked(node);
}

bool RectRegionNodePool::IsInBlockLocked(const RectRegionNode* node) const
{
    if (mBlock == nullptr || node == nullptr)
        return false;
    // std::less gives a total order over unrelated pointers, which the built-in < does not.
    const std::less<const void*> before;
    const void* first = mBlock;
    const void* end = mBlock + kBlockSlots;
    return !before(node, first) && before(node, end);
}

} // namespace NB
