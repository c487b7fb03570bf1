#pragma once
// The one process-wide pool of rectangle nodes that every NB::RectRegion takes its nodes from.
//
// Invalidation makes and drops many small rectangles on every paint, so the first 512 live nodes
// come from one block with a ring of free slot indexes: constant time and no heap call. Beyond
// that, nodes come from the heap and go back to it.
//
// Threads: any; every operation takes the pool's lock once.

#include "NBFramework/Utilities/Threads/Mutex.h"

#include <cstdint>

namespace NB
{

// One rectangle of a region: left <= x < right, top <= y < bottom.
struct RectRegionNode
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    RectRegionNode* next = nullptr;
};

class RectRegionNodePool
{
public:
    static constexpr uint32_t kBlockSlots = 512;

    struct Stats
    {
        uint32_t inUse = 0;
        uint32_t highestInUse = 0;
        uint32_t freeSlots = 0;
    };

    // The process's pool, made on first use and never destroyed: regions that live in static
    // objects may still free their nodes while the process exits.
    static RectRegionNodePool& Instance();

    // A node with all edges 0 and no next. The block is allocated on the first request.
    RectRegionNode* AllocateNode();
    // Returns a block node to the ring, any other node to the heap. Null is ignored.
    void FreeNode(RectRegionNode* node);

    Stats GetStats();
    // Whether the node is one of the block's slots (false for heap nodes).
    bool IsInBlock(const RectRegionNode* node);

    RectRegionNodePool(const RectRegionNodePool&) = delete;
    RectRegionNodePool& operator=(const RectRegionNodePool&) = delete;

private:
    RectRegionNodePool() = default;
    ~RectRegionNodePool() = default;

    // A block slot; the ring's entry at the slot's position trails the node, so the ring needs no
    // memory of its own.
    struct Slot
    {
        RectRegionNode mNode;
        uint32_t mRingEntry = 0;
    };

    bool IsInBlockLocked(const RectRegionNode* node) const;

    Mutex mLock;
    Slot* mBlock = nullptr;     // guarded by mLock
    uint32_t mRingHead = 0;     // guarded by mLock
    uint32_t mFreeSlots = 0;    // guarded by mLock
    uint32_t mInUse = 0;        // guarded by mLock
    uint32_t mHighestInUse = 0; // guarded by mLock
};

} // namespace NB
