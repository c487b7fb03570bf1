/*
 * Checks the rounding of a floating-point pair into a Windows POINT by running a table of inputs
 * through one call. The two coordinates round independently, are clamped to the ends of the 32-bit
 * LONG range, and become the lowest LONG when they are NaN.
 */
#include "NBFramework/Utilities/Storage/PointRounding.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <limits>

namespace NBTest
{

struct DoublePoint
{
    double x;
    double y;
};

TEST(PointRoundingTest, RoundsHalfAwayFromZeroAndSaturates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        DoublePoint in;
        LONG x;
        LONG y;
    };
    const Case cases[] = {
        {{2.5, -2.5}, 3, -3},
        {{2.4999, -2.4999}, 2, -2},
        {{-0.4, 0.4}, 0, 0},
        {{1e12, -1e12}, 2147483647, -2147483647 - 1},
        {{2147483647.0, -2147483648.0}, 2147483647, -2147483647 - 1},
        {{2147483646.6, -2147483647.6}, 2147483647, -2147483647 - 1},
        {{nan, 7.5}, -2147483647 - 1, 8},
        {{-7.5, nan}, -8, -2147483647 - 1},
        {{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
         2147483647,
         -2147483647 - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "(" << c.in.x << ", " << c.in.y << ")");
        // The start values make a coordinate that was left unwritten show up, since no row expects
        // 123 or 456.
        POINT out = {123, 456};
        POINT& result = NB::RoundToIntPoint(c.in, out);
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
    }
}

} // namespace NBTest
