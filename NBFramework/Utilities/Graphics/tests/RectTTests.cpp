/*
 * Checks rectangles given as x, y, width and height: their overlap, and Normalize, which turns
 * negative sizes positive and moves floating-point values to whole numbers.
 */
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <gtest/gtest.h>

namespace NBTest
{

using RectD = NB::RectT<double>;

TEST(RectTTest, IntersectGivesTheOverlapAndWhetherItHasArea)
{
    struct Case
    {
        RectD mA;
        RectD mB;
        RectD mExpected;
        bool mOverlaps;
    };
    // First row: the overlap runs from the larger origin, 5, to the smaller far edge, min(10, 15)
    // = 10. Rectangles apart give 10 - 20 = -10 the same way.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, false},         // touching: no area
        {{0, 0, 10, 10}, {20, 30, 5, 5}, {20, 30, -10, -20}, false},   // apart: negative size
        {{0, 0, 10, 10}, {0, 0, 1e-17, 10}, {0, 0, 1e-17, 10}, false}, // not above 2^-52
    };
    for (const Case& c : cases)
    {
        RectD out;
        EXPECT_EQ(RectD::Intersect(out, c.mA, c.mB), c.mOverlaps);
        EXPECT_EQ(out, c.mExpected);
    }
}

TEST(RectTTest, IntersectMayWriteIntoAnInput)
{
    RectD a{0, 0, 10, 10};
    // Output and first input are one object, so the far edge must be worked out before x changes:
    // min(10, 22) - 2 = 8, not 12 - 2 = 10.
    EXPECT_TRUE(RectD::Intersect(a, a, RectD{2, 3, 20, 20}));
    EXPECT_EQ(a, (RectD{2, 3, 8, 7}));
}

TEST(RectTTest, NormalizeFlipsNegativeSizesAndSnapsToWholePixels)
{
    struct Case
    {
        RectD mIn;
        RectD mExpected;
    };
    // Origins round down, not toward zero: -0.5 becomes -1 and -2.5 becomes -3, while 20.6 becomes
    // 20.
    const Case cases[] = {
        {{10.4, 20.6, 100, 50}, {10, 20, 100, 50}},
        {{10, 10, -5, -5}, {5, 5, 5, 5}},
        {{-0.5, -0.5, 1, 1}, {-1, -1, 1, 1}},
        {{-2.5, 0, 0, 0}, {-3, 0, 0, 0}},
        {{-2, 0, 0, 0}, {-2, 0, 0, 0}},
        // A rounding error below a whole number counts as that number.
        {{0, 0, 2.9999999999999996, 0.1 + 0.2 + 0.7}, {0, 0, 3, 1}},
    };
    for (const Case& c : cases)
    {
        RectD rect = c.mIn;
        rect.Normalize();
        EXPECT_EQ(rect, c.mExpected) << c.mIn.x << "," << c.mIn.y << "," << c.mIn.width << ","
                                     << c.mIn.height;
    }
}

TEST(RectTTest, NormalizeOfWholePixelsOnlyFlips)
{
    NB::RectT<long> rect{10, 10, -4, 3};
    rect.Normalize();
    EXPECT_EQ(rect, (NB::RectT<long>{6, 10, 4, 3}));
}

} // namespace NBTest
