#include "NBFramework/Renderer/RectRegion.h"

#include "NBFramework/Renderer/RectRegionNodePool.h"
#include "NBFramework/Utilities/Storage/PointRounding.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace NB
{

namespace
{

RectRegionNode* NewNode(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    RectRegionNode* node = RectRegionNodePool::Instance().AllocateNode();
    node->left = left;
    node->top = top;
    node->right = right;
    node->bottom = bottom;
    return node;
}

void FreeList(RectRegionNode* node)
{
    while (node != nullptr)
    {
        RectRegionNode* next = node->next;
        RectRegionNodePool::Instance().FreeNode(node);
        node = next;
    }
}

// Half-open spans [aLow, aHigh) and [bLow, bHigh) share a pixel; spans that only touch do not.
bool SpansOverlap(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh)
{
    return aLow < bLow ? bLow < aHigh : aLow < bHigh;
}

// A rectangle without area overlaps nothing. The span test alone would let an empty rectangle
// inside a node "overlap" it: SubtractRect would then split the node around it and hand out an
// empty node, and IntersectsRect would report pixels where there are none.
bool Overlaps(const RectRegionNode& n, const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    return SpansOverlap(n.left, n.right, r.left, r.right) && SpansOverlap(n.top, n.bottom, r.top, r.bottom);
}

// A list built by pushing at the front, kept with its last node so it can be spliced ahead of
// another list.
struct FrontList
{
    RectRegionNode* mHead = nullptr;
    RectRegionNode* mTail = nullptr;

    void PushFront(RectRegionNode* node)
    {
        node->next = mHead;
        mHead = node;
        if (mTail == nullptr)
            mTail = node;
    }
    // Puts this list ahead of *head.
    void SpliceBefore(RectRegionNode*& head)
    {
        if (mHead == nullptr)
            return;
        mTail->next = head;
        head = mHead;
    }
};

// One horizontal band while normalising: nodes that share top and bottom.
struct Band
{
    int32_t mTop = 0;
    int32_t mBottom = 0;
    std::vector<RectRegionNode*> mNodes;
};

std::vector<RectRegionNode*> ToVector(RectRegionNode* head)
{
    std::vector<RectRegionNode*> nodes;
    for (RectRegionNode* node = head; node != nullptr; node = node->next)
        nodes.push_back(node);
    return nodes;
}

// Splits every node at each top or bottom edge that lies strictly inside it, so that nodes which
// share any row share both top and bottom; returns the bands in ascending order.
std::vector<Band> SplitIntoBands(std::vector<RectRegionNode*> nodes)
{
    std::vector<int32_t> edges;
    for (const RectRegionNode* node : nodes)
    {
        edges.push_back(node->top);
        edges.push_back(node->bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    const size_t original = nodes.size();
    for (size_t index = 0; index < original; ++index)
    {
        RectRegionNode* node = nodes[index];
        auto edge = std::upper_bound(edges.begin(), edges.end(), node->top);
        for (; edge != edges.end() && *edge < node->bottom; ++edge)
        {
            nodes.push_back(NewNode(node->left, *edge, node->right, node->bottom));
            node->bottom = *edge;
            node = nodes.back();
        }
    }
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const RectRegionNode* a, const RectRegionNode* b) { return a->top < b->top; });

    std::vector<Band> bands;
    for (RectRegionNode* node : nodes)
    {
        if (bands.empty() || bands.back().mTop != node->top)
            bands.push_back({node->top, node->bottom, {}});
        bands.back().mNodes.push_back(node);
    }
    return bands;
}

// Orders a band by left and merges neighbours whose edges meet.
void MergeHorizontally(Band& band)
{
    std::sort(band.mNodes.begin(), band.mNodes.end(),
              [](const RectRegionNode* a, const RectRegionNode* b) { return a->left < b->left; });
    std::vector<RectRegionNode*> merged;
    for (RectRegionNode* node : band.mNodes)
    {
        if (!merged.empty() && merged.back()->right == node->left)
        {
            merged.back()->right = node->right;
            RectRegionNodePool::Instance().FreeNode(node);
            continue;
        }
        merged.push_back(node);
    }
    band.mNodes = std::move(merged);
}

// A node of the lower band with exactly the left and right of a node of the upper band, which it
// touches, takes over the upper node's top; the upper node is freed.
void MergeVertically(Band& upper, Band& lower)
{
    if (upper.mBottom != lower.mTop)
        return;
    for (RectRegionNode* node : lower.mNodes)
    {
        for (auto above = upper.mNodes.begin(); above != upper.mNodes.end(); ++above)
        {
            if ((*above)->left != node->left || (*above)->right != node->right)
                continue;
            node->top = (*above)->top;
            RectRegionNodePool::Instance().FreeNode(*above);
            upper.mNodes.erase(above);
            break;
        }
    }
}

} // namespace

RectRegion::RectRegion(const RectRegion& other) { AppendCopy(other); }

RectRegion::RectRegion(RectRegion&& other) noexcept : mHead(other.mHead) { other.mHead = nullptr; }

RectRegion& RectRegion::operator=(const RectRegion& other)
{
    if (this != &other)
    {
        RectRegion copy(other);
        std::swap(mHead, copy.mHead);
    }
    return *this;
}

RectRegion& RectRegion::operator=(RectRegion&& other) noexcept
{
    std::swap(mHead, other.mHead);
    return *this;
}

RectRegion::~RectRegion() { Clear(); }

void RectRegion::Clear()
{
    FreeList(mHead);
    mHead = nullptr;
}

void RectRegion::AddRect(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    SubtractRect(r);
    RectRegionNode* node = NewNode(r.left, r.top, r.right, r.bottom);
    node->next = mHead;
    mHead = node;
}

void RectRegion::SubtractRect(const RECT& r, RectRegion* removed)
{
    // The pieces left around each overlapped node go ahead of the walk once it is done, so the
    // walk never examines them again.
    FrontList pieces;
    RectRegionNode** link = &mHead;
    while (*link != nullptr)
    {
        RectRegionNode* n = *link;
        if (!Overlaps(*n, r))
        {
            link = &n->next;
            continue;
        }
        if (n->top < r.top)
        {
            pieces.PushFront(NewNode(n->left, n->top, n->right, r.top));
            n->top = r.top;
        }
        if (r.bottom < n->bottom)
        {
            pieces.PushFront(NewNode(n->left, r.bottom, n->right, n->bottom));
            n->bottom = r.bottom;
        }
        if (n->left < r.left)
        {
            pieces.PushFront(NewNode(n->left, n->top, r.left, n->bottom));
            n->left = r.left;
        }
        if (r.right < n->right)
        {
            pieces.PushFront(NewNode(r.right, n->top, n->right, n->bottom));
            n->right = r.right;
        }
        *link = n->next;
        if (removed != nullptr)
        {
            n->next = removed->mHead;
            removed->mHead = n;
        }
        else
        {
            RectRegionNodePool::Instance().FreeNode(n);
        }
    }
    pieces.SpliceBefore(mHead);
}

void RectRegion::Subtract(const RectRegion& other, RectRegion* removed)
{
    if (&other == this || &other == removed)
    {
        // Walking a list while it changes would read freed nodes: walk a copy instead.
        const RectRegion copy(other);
        Subtract(copy, removed);
        return;
    }
    for (const RectRegionNode* node = other.mHead; node != nullptr; node = node->next)
        SubtractRect(RECT{node->left, node->top, node->right, node->bottom}, removed);
}

void RectRegion::Intersect(const RectRegion& other)
{
    RectRegion overlapped;
    Subtract(other, &overlapped);
    std::swap(mHead, overlapped.mHead);
}

void RectRegion::AppendCopy(const RectRegion& other)
{
    RectRegionNode* head = nullptr;
    RectRegionNode** link = &head;
    for (const RectRegionNode* node = other.mHead; node != nullptr; node = node->next)
    {
        *link = NewNode(node->left, node->top, node->right, node->bottom);
        link = &(*link)->next;
    }
    *link = mHead;
    mHead = head;
}

void RectRegion::Translate(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (RectRegionNode* node = mHead; node != nullptr; node = node->next)
    {
        node->left += dx;
        node->right += dx;
        node->top += dy;
        node->bottom += dy;
    }
}

void RectRegion::Normalize()
{
    if (mHead == nullptr)
        return;
    std::vector<Band> bands = SplitIntoBands(ToVector(mHead));
    for (Band& band : bands)
        MergeHorizontally(band);
    for (size_t index = 0; index + 1 < bands.size(); ++index)
        MergeVertically(bands[index], bands[index + 1]);

    RectRegionNode** link = &mHead;
    for (const Band& band : bands)
    {
        for (RectRegionNode* node : band.mNodes)
        {
            *link = node;
            link = &node->next;
        }
    }
    *link = nullptr;
}

bool RectRegion::GetBounds(RECT& bounds) const
{
    bounds = RECT{0, 0, 0, 0};
    if (mHead == nullptr)
        return false;
    bounds = RECT{mHead->left, mHead->top, mHead->right, mHead->bottom};
    for (const RectRegionNode* node = mHead->next; node != nullptr; node = node->next)
    {
        bounds.left = std::min<LONG>(bounds.left, node->left);
        bounds.top = std::min<LONG>(bounds.top, node->top);
        bounds.right = std::max<LONG>(bounds.right, node->right);
        bounds.bottom = std::max<LONG>(bounds.bottom, node->bottom);
    }
    return true;
}

void RectRegion::GetRects(IArray<RectT<long>>& rects) const
{
    rects.SetCount(0);
    for (const RectRegionNode* node = mHead; node != nullptr; node = node->next)
        rects.Append(RectT<long>{node->left, node->top, node->right - node->left, node->bottom - node->top});
}

int RectRegion::GetCount() const
{
    int count = 0;
    for (const RectRegionNode* node = mHead; node != nullptr; node = node->next)
        ++count;
    return count;
}

bool RectRegion::IntersectsRect(const RECT& r) const
{
    for (const RectRegionNode* node = mHead; node != nullptr; node = node->next)
    {
        if (Overlaps(*node, r))
            return true;
    }
    return false;
}

bool RectRegion::IntersectsRectF(const RectT<double>& rect, const PointT<double>& offset) const
{
    constexpr double kHighest = 2147483647.0;
    double left = rect.x + offset.x;
    double top = rect.y + offset.y;
    double right = left + rect.width;
    double bottom = top + rect.height;
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, kHighest);
    bottom = std::min(bottom, kHighest);
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    if (right - left <= epsilon || bottom - top <= epsilon)
        return false;
    return IntersectsRect(RECT{RoundToInt32Saturated(left), RoundToInt32Saturated(top),
                               RoundToInt32Saturated(right), RoundToInt32Saturated(bottom)});
}

} // namespace NB
