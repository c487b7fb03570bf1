/*
 * Checks region arithmetic on lists of non-overlapping rectangles. The helpers read a region's
 * nodes back and paint them into a bitmap, which is compared with one painted directly from the
 * input, so a result may be split into nodes in whatever way covers the right pixels. Fixed cases
 * pin down edges, empty input, merging order and rounding. The last test applies random operations
 * to a region and to its bitmap side by side. Edges are half-open throughout: right and bottom are
 * not covered.
 */
#include "NBFramework/Renderer/RectRegion.h"

#include "NBFramework/Utilities/Storage/ArrayBuffer.h"

#include <gtest/gtest.h>

#include <bitset>
#include <initializer_list>
#include <random>
#include <vector>

namespace NBTest
{

namespace
{

// Every rectangle of these tests lies inside this square, so a bitmap of it is the reference.
constexpr int kLow = -4;
constexpr int kHigh = 32;
// The side is 36, so the bitmap has 1296 bits, from pixel (-4, -4) at bit 0 to (31, 31) at bit
// 1295.
constexpr int kSide = kHigh - kLow;
using Bitmap = std::bitset<kSide * kSide>;

// Returns the nodes in list order, turning position and size back into edges. Tests that index the
// result rely on that order.
std::vector<RECT> NodesOf(const NB::RectRegion& region)
{
    NB::ArrayBuffer<NB::RectT<long>> rects;
    region.GetRects(rects);
    std::vector<RECT> nodes;
    for (const NB::RectT<long>& r : rects)
        nodes.push_back(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
    return nodes;
}

// An empty or inverted rectangle never enters the loops and gives no pixels, which is how the
// region is expected to treat it. Coordinates must stay inside the square: x = 32 would land on
// the first pixel of the next row.
Bitmap BitmapOf(const RECT& r)
{
    Bitmap bits;
    for (int y = r.top; y < r.bottom; ++y)
    {
        for (int x = r.left; x < r.right; ++x)
            bits.set((y - kLow) * kSide + (x - kLow));
    }
    return bits;
}

// The pixels a region covers; fails the test when a pixel is covered twice or a node is empty.
Bitmap CoverageOf(const NB::RectRegion& region)
{
    Bitmap covered;
    for (const RECT& node : NodesOf(region))
    {
        // EXPECT rather than ASSERT, since the fatal form returns from the function and cannot be
        // used in one that returns a value.
        EXPECT_LT(node.left, node.right);
        EXPECT_LT(node.top, node.bottom);
        const Bitmap bits = BitmapOf(node);
        // Tested before the node is merged in; afterwards its own bits would count as an overlap.
        EXPECT_TRUE((covered & bits).none()) << "nodes overlap at " << node.left << "," << node.top;
        covered |= bits;
    }
    return covered;
}

// Sums the node areas without removing overlaps, so a result above the bitmap's count means that a
// pixel is covered twice.
long PixelCount(const NB::RectRegion& region)
{
    long count = 0;
    for (const RECT& node : NodesOf(region))
        count += (node.right - node.left) * (node.bottom - node.top);
    return count;
}

NB::RectRegion RegionOf(std::initializer_list<RECT> rects)
{
    NB::RectRegion region;
    for (const RECT& r : rects)
        region.AddRect(r);
    return region;
}

// RECT is a plain Windows structure without an equality operator.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Small rectangles inside the reference square, empty ones included.
RECT RandomRect(std::mt19937& random)
{
    // Left and top run from -2 to 21 and the size from 0 to 8, so the far edges reach at most 29.
    // A size of 0 gives the empty rectangles.
    const LONG left = static_cast<LONG>(random() % 24) - 2;
    const LONG top = static_cast<LONG>(random() % 24) - 2;
    return RECT{left, top, left + static_cast<LONG>(random() % 9), top + static_cast<LONG>(random() % 9)};
}

// Builds a region of one to four rectangles and paints the same ones into the bitmap, which is
// cleared first so that the caller's old content does not matter.
NB::RectRegion RandomRegion(std::mt19937& random, Bitmap& reference)
{
    NB::RectRegion region;
    reference.reset();
    const int count = 1 + static_cast<int>(random() % 4);
    for (int index = 0; index < count; ++index)
    {
        const RECT r = RandomRect(random);
        region.AddRect(r);
        reference |= BitmapOf(r);
    }
    return region;
}

} // namespace

TEST(RectRegionTest, AddingOverlappingRectsCoversTheirUnionOnce)
{
    const NB::RectRegion region = RegionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    // Two squares of 100 pixels share 25, which leaves 175; equal results from both counts show
    // that the shared part is stored once.
    EXPECT_EQ(CoverageOf(region).count(), 175u);
    EXPECT_EQ(PixelCount(region), 175);
    RECT bounds{};
    EXPECT_TRUE(region.GetBounds(bounds));
    EXPECT_TRUE(SameRect(bounds, RECT{0, 0, 15, 15}));
}

TEST(RectRegionTest, EmptyRectsAndTouchingSubtractionsChangeNothing)
{
    NB::RectRegion region;
    region.AddRect(RECT{0, 0, 10, 10});
    region.AddRect(RECT{20, 0, 20, 10}); // right = left
    region.AddRect(RECT{20, 10, 30, 5}); // bottom above top
    // Shares only the line x = 10 with the node. With half-open edges that is no pixel, so the
    // node must not be split.
    region.SubtractRect(RECT{10, 0, 20, 10});
    region.SubtractRect(RECT{0, 10, 10, 20});
    ASSERT_EQ(NodesOf(region).size(), 1u);
    EXPECT_TRUE(SameRect(NodesOf(region)[0], RECT{0, 0, 10, 10}));
}

TEST(RectRegionTest, AnEmptyRectInsideANodeNeitherSplitsNorIntersectsIt)
{
    NB::RectRegion region;
    region.AddRect(RECT{0, 0, 10, 10});
    NB::RectRegion removed;
    // Cutting at x = 5 without checking for emptiness would leave two nodes with the same
    // coverage, so the test looks at the node count as well.
    region.SubtractRect(RECT{5, 2, 5, 8}, &removed);
    EXPECT_TRUE(removed.IsEmpty());
    ASSERT_EQ(region.GetCount(), 1);
    EXPECT_TRUE(SameRect(NodesOf(region)[0], RECT{0, 0, 10, 10}));
    EXPECT_FALSE(region.IntersectsRect(RECT{5, 2, 5, 8}));
    EXPECT_FALSE(region.IntersectsRect(RECT{2, 5, 8, 5}));
}

TEST(RectRegionTest, AnEmptyRegionHasNoBounds)
{
    NB::RectRegion region;
    // Filled with other values to show that a failed call still overwrites the bounds with zeros.
    RECT bounds{1, 2, 3, 4};
    EXPECT_FALSE(region.GetBounds(bounds));
    EXPECT_TRUE(SameRect(bounds, RECT{0, 0, 0, 0}));
    EXPECT_EQ(region.GetCount(), 0);
}

TEST(RectRegionTest, IntersectingWithADisjointRegionEmptiesIt)
{
    NB::RectRegion region = RegionOf({{0, 0, 10, 10}});
    // The two squares meet only at the corner (10, 10), which belongs to the second alone.
    region.Intersect(RegionOf({{10, 10, 20, 20}}));
    EXPECT_TRUE(region.IsEmpty());
}

TEST(RectRegionTest, SubtractRectHandsTheRemovedPartsToTheOutRegion)
{
    NB::RectRegion region;
    region.AddRect(RECT{0, 0, 10, 10});
    NB::RectRegion removed;
    // The rectangle reaches down to 20 but the node ends at 10, so the removed part is cut off
    // there.
    region.SubtractRect(RECT{2, 3, 5, 20}, &removed);
    EXPECT_EQ(CoverageOf(removed), BitmapOf(RECT{2, 3, 5, 10}));
    EXPECT_EQ(CoverageOf(region), BitmapOf(RECT{0, 0, 10, 10}) & ~BitmapOf(RECT{2, 3, 5, 10}));
}

TEST(RectRegionTest, NormalizeMergesNeighboursThatShareAnEdge)
{
    struct Case
    {
        std::vector<RECT> mAdded;
        std::vector<RECT> mExpected;
    };
    // The merged nodes are compared in order, by top. In the L shape, (0, 0, 5, 10) is cut at y =
    // 5; its upper half joins (5, 0, 10, 5) into (0, 0, 10, 5), and (0, 5, 5, 10) remains.
    const Case cases[] = {
        {{{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {{{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
        {{{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 20, 10, 30}}, {{0, 0, 10, 30}}},
        // An L shape: the tall part is split at the short part's bottom, and the top band merges.
        {{{0, 0, 5, 10}, {5, 0, 10, 5}}, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        // Apart: nothing to merge, sorted by top.
        {{{0, 20, 5, 25}, {0, 0, 5, 5}}, {{0, 0, 5, 5}, {0, 20, 5, 25}}},
    };
    for (const Case& c : cases)
    {
        NB::RectRegion region;
        for (const RECT& r : c.mAdded)
            region.AddRect(r);
        region.Normalize();
        const std::vector<RECT> nodes = NodesOf(region);
        // Fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ(nodes.size(), c.mExpected.size());
        for (size_t index = 0; index < nodes.size(); ++index)
            EXPECT_TRUE(SameRect(nodes[index], c.mExpected[index])) << "node " << index;
    }
}

TEST(RectRegionTest, AppendCopyAndTranslateKeepTheNodesAsTheyAre)
{
    NB::RectRegion region = RegionOf({{0, 0, 10, 10}});
    const NB::RectRegion other = RegionOf({{5, 5, 15, 15}});
    // Appending does not resolve overlaps: these squares share pixels and both nodes stay whole.
    // CoverageOf would fail on such a region, so the nodes are compared directly.
    region.AppendCopy(other);
    EXPECT_EQ(region.GetCount(), 2);
    // The appended node comes before the one that was already there.
    EXPECT_TRUE(SameRect(NodesOf(region)[0], RECT{5, 5, 15, 15}));
    region.Translate(-5, 3);
    // (5, 5, 15, 15) moved by (-5, 3) becomes (0, 8, 10, 18).
    EXPECT_TRUE(SameRect(NodesOf(region)[0], RECT{0, 8, 10, 18}));
    EXPECT_TRUE(SameRect(NodesOf(region)[1], RECT{-5, 3, 5, 13}));
    // The source keeps its node, so the append copied it rather than moving it.
    EXPECT_EQ(other.GetCount(), 1);
}

TEST(RectRegionTest, CopiesAreIndependent)
{
    NB::RectRegion region;
    region.AddRect(RECT{0, 0, 10, 10});
    NB::RectRegion copy(region);
    // If the copy shared nodes with the original, this cut would also shrink the original.
    copy.SubtractRect(RECT{0, 0, 5, 10});
    EXPECT_EQ(PixelCount(region), 100);
    EXPECT_EQ(PixelCount(copy), 50);
    region = copy;
    EXPECT_EQ(PixelCount(region), 50);
}

TEST(RectRegionTest, ARegionSubtractedFromOrIntersectedWithItself)
{
    NB::RectRegion region = RegionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    NB::RectRegion same(region);
    // The argument is the object being changed, so its nodes must still be readable while the
    // result is built.
    same.Intersect(same);
    EXPECT_EQ(CoverageOf(same), CoverageOf(region));
    // Removing the first node from the list being walked must not end the walk early; the region
    // has to end up empty.
    region.Subtract(region);
    EXPECT_TRUE(region.IsEmpty());
}

TEST(RectRegionTest, IntersectsRectFClampsToPositiveCoordinatesAndRounds)
{
    NB::RectRegion region;
    region.AddRect(RECT{0, 0, 10, 10});
    struct Case
    {
        NB::RectT<double> mRect;
        NB::PointT<double> mOffset;
        bool mExpected;
    };
    // The offset is added before clamping and rounding: 20 - 15 gives 5, inside the node. A width
    // of 1e-17 is lost when added to 5 in double precision, so left equals right. 3e9 is above the
    // largest LONG, 2147483647.
    const Case cases[] = {
        {{-20, -20, 10, 10}, {0, 0}, false}, // entirely at negative coordinates
        {{-20, -20, 25, 25}, {0, 0}, true},  // clamped to (0, 0, 5, 5)
        {{9.6, 0, 5, 5}, {0, 0}, false},     // rounds to 10: only touches
        {{9.4, 0, 5, 5}, {0, 0}, true},      // rounds to 9
        {{20, 20, 5, 5}, {-15, -15}, true},  // moved by the offset
        {{5, 5, 0.5, 5}, {0, 0}, true},      // (5..5.5) rounds to 5..6
        {{5, 5, 1e-17, 5}, {0, 0}, false},   // no width
        {{3e9, 0, 5, 5}, {0, 0}, false},     // right limited below left
    };
    for (const Case& c : cases)
        EXPECT_EQ(region.IntersectsRectF(c.mRect, c.mOffset), c.mExpected)
            << c.mRect.x << "," << c.mRect.width;
}

// Random sequences of the operations over small rectangles: after each step the covered pixels
// equal a reference bitmap and no two nodes overlap; Normalize keeps the coverage, and leaves no
// two nodes of a band touching.
TEST(RectRegionTest, RandomOperationsMatchAReferenceBitmap)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator's sequence is fixed by the standard, so a seed named in a failure repeats
        // the same steps.
        std::mt19937 random(seed);
        NB::RectRegion region;
        Bitmap reference;
        for (int step = 0; step < 30; ++step)
        {
            // Values 0 and 1 both add, so that the removing operations do not keep the region
            // empty; 5 normalizes.
            const unsigned operation = random() % 6;
            const RECT r = RandomRect(random);
            if (operation == 0 || operation == 1)
            {
                region.AddRect(r);
                reference |= BitmapOf(r);
            }
            else if (operation == 2)
            {
                NB::RectRegion removed;
                region.SubtractRect(r, &removed);
                // Compared before the next line clears those pixels from the reference.
                EXPECT_EQ(CoverageOf(removed), reference & BitmapOf(r));
                reference &= ~BitmapOf(r);
            }
            else if (operation == 3)
            {
                Bitmap otherBits;
                const NB::RectRegion other = RandomRegion(random, otherBits);
                // The other region usually has several nodes, so this subtracts each of them from
                // what the earlier ones left.
                region.Subtract(other);
                reference &= ~otherBits;
            }
            else if (operation == 4)
            {
                Bitmap otherBits;
                const NB::RectRegion other = RandomRegion(random, otherBits);
                region.Intersect(other);
                reference &= otherBits;
            }
            else
            {
                // The reference stays as it is, because merging may change the nodes but not the
                // pixels.
                region.Normalize();
                for (const RECT& a : NodesOf(region))
                {
                    for (const RECT& b : NodesOf(region))
                        EXPECT_FALSE(a.top == b.top && a.bottom == b.bottom && a.right == b.left);
                }
            }
            // Stops at the first mismatch, since later steps would start from a region that
            // already differs.
            ASSERT_EQ(CoverageOf(region), reference) << "step " << step << " operation " << operation;

            RECT bounds{};
            // Bounds exist exactly when a pixel is covered.
            EXPECT_EQ(region.GetBounds(bounds), reference.any());
            const RECT probe = RandomRect(random);
            // The probe may be empty; its bitmap then has no bits and the answer must be false.
            EXPECT_EQ(region.IntersectsRect(probe), (reference & BitmapOf(probe)).any());
        }
        region.Normalize();
        EXPECT_EQ(CoverageOf(region), reference);
    }
}

} // namespace NBTest
