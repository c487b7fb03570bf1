/*
 * Checks rounding of two-coordinate points, both in floating point and on conversion to whole
 * numbers limited to the 32-bit range.
 */
#include "NBFramework/Utilities/Graphics/PointT.h"

#include <gtest/gtest.h>

#include <climits>

namespace NBTest
{

TEST(PointTTest, RoundGoesHalfAwayFromZero)
{
    EXPECT_EQ((NB::PointT<double>{3.5, -2.5}.Round()), (NB::PointT<double>{4, -3}));
    EXPECT_EQ((NB::PointT<double>{2.4999, -0.4}.Round()), (NB::PointT<double>{2, -0.0}));
}

TEST(PointTTest, ToLongRoundsAndSaturatesAtThe32BitLimits)
{
    struct Case
    {
        float mIn;
        long mExpected;
    };
    // 2147483520 is the largest float below 2^31, so it converts unchanged; the next float,
    // 2147483648, is already one above INT_MAX and must saturate.
    const Case cases[] = {
        {2.5f, 3},
        {-2.5f, -3},
        {1.49f, 1},
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
        {3e9f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {-3e9f, INT_MIN},
    };
    for (const Case& c : cases)
    {
        const NB::PointT<long> point = NB::PointT<float>{c.mIn, c.mIn}.ToLong();
        EXPECT_EQ(point, (NB::PointT<long>{c.mExpected, c.mExpected})) << c.mIn;
    }
    // Opposite signs show that each coordinate saturates on its own.
    EXPECT_EQ((NB::PointT<float>{-3e9f, 3e9f}.ToLong()), (NB::PointT<long>{INT_MIN, INT_MAX}));
}

} // namespace NBTest
