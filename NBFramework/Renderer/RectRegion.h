#pragma once
// NB::RectRegion: a set of pixels kept as a singly linked list of non-overlapping integer
// rectangles. Regions record what must be redrawn: each control's invalid area, the root window's
// invalid area and each render context's dirty region.
//
// Rectangles are Win32 RECTs: left <= x < right, top <= y < bottom. AddRect, SubtractRect,
// Subtract, Intersect and Normalize keep the nodes of a region free of overlaps and never make an
// empty node; AppendCopy and Translate keep whatever the source nodes were. The order of the nodes
// means nothing except after Normalize, which leaves them in horizontal bands sorted by top.
//
// Nodes come from the process-wide RectRegionNodePool. Threads: a region has no lock; its owner
// serialises access (the pool has its own lock, so different regions may live on different
// threads).

#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/IArray.h"

#include <windows.h>

namespace NB
{

struct RectRegionNode;

class RectRegion
{
public:
    RectRegion() = default;
    // Copies the other region's nodes (AppendCopy).
    RectRegion(const RectRegion& other);
    RectRegion(RectRegion&& other) noexcept;
    RectRegion& operator=(const RectRegion& other);
    RectRegion& operator=(RectRegion&& other) noexcept;
    ~RectRegion();

    // Frees every node; the region becomes empty.
    void Clear();
    // Adds r's pixels. An empty r (right <= left or bottom <= top) changes nothing.
    void AddRect(const RECT& r);
    // Removes r's pixels (an empty r removes nothing). With an out region, the removed parts are put at the front of out's list
    // (without merging); otherwise they are freed.
    void SubtractRect(const RECT& r, RectRegion* removed = nullptr);
    // SubtractRect for every node of other, in other's list order.
    void Subtract(const RectRegion& other, RectRegion* removed = nullptr);
    // Keeps only the pixels that both regions cover.
    void Intersect(const RectRegion& other);
    // Puts copies of the other region's nodes at the front of this list, without merging or
    // removing overlaps (the caller knows the regions are disjoint, or Normalizes afterwards).
    void AppendCopy(const RectRegion& other);
    // Moves every node by (dx, dy).
    void Translate(int32_t dx, int32_t dy);
    // Re-arranges the nodes into horizontal bands sorted by top and merges neighbours that share
    // an edge; the covered pixels stay the same.
    void Normalize();

    // The bounding rectangle; false (and 0, 0, 0, 0) for an empty region.
    bool GetBounds(RECT& bounds) const;
    // Clears rects, then appends every node in list order as x, y, width, height.
    void GetRects(IArray<RectT<long>>& rects) const;
    int GetCount() const;
    bool IsEmpty() const { return mHead == nullptr; }
    // Whether any node overlaps r (rectangles that only touch do not; an empty r overlaps nothing).
    bool IntersectsRect(const RECT& r) const;
    // Whether any node overlaps rect moved by offset. The rectangle is first limited to 0 ..
    // 2147483647 on each axis (so one at negative coordinates only never intersects) and then
    // rounded half away from zero.
    bool IntersectsRectF(const RectT<double>& rect, const PointT<double>& offset) const;

private:
    RectRegionNode* mHead = nullptr;
};

} // namespace NB
